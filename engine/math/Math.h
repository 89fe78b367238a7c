#pragma once
// glm aliases and the engine's axis conventions: y up, forward +z, Euler angles in
// degrees applied as yaw (y), then pitch (x), then roll (z).
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace cf {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;
using Color = glm::vec4;

inline constexpr Vec3 kUp{0, 1, 0};
inline constexpr Vec3 kForward{0, 0, 1};
inline constexpr Vec3 kRight{1, 0, 0};

/// Rotation from Euler angles in degrees (yaw y, pitch x, roll z).
Quat quatFromEuler(const Vec3& degrees);
/// Euler angles in degrees, each in [0, 360).
Vec3 eulerFromQuat(const Quat& q);
/// Rotation whose forward (+z) points along `direction` with `up` as up.
Quat lookRotation(const Vec3& direction, const Vec3& up = kUp);
/// An angle in degrees brought into [0, 360).
float wrapDegrees(float degrees);
/// A transform with a negative scale turns faces inside out: their winding flips.
inline bool mirrors(const Mat4& model) { return glm::determinant(glm::mat3(model)) < 0.0f; }

}  // namespace cf
