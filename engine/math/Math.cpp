#include "engine/math/Math.h"

#include <cmath>

namespace cf {

Quat quatFromEuler(const Vec3& d) {
  const Vec3 r = glm::radians(d);
  return glm::angleAxis(r.y, kUp) * glm::angleAxis(r.x, kRight) * glm::angleAxis(r.z, kForward);
}

float wrapDegrees(float degrees) {
  float w = std::fmod(degrees, 360.0f);
  if (w < 0) w += 360.0f;
  if (w >= 360.0f) w -= 360.0f;
  return w;
}

Vec3 eulerFromQuat(const Quat& q) {
  const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  // m[col][row]; for R = Ry * Rx * Rz: row 1 is (cos x sin z, cos x cos z, -sin x).
  const float sx = -m[2][1];
  const float cx = std::sqrt(m[0][1] * m[0][1] + m[1][1] * m[1][1]);
  const float x = std::atan2(sx, cx);
  float y, z;
  if (cx > 1e-4f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Straight up or down: yaw and roll turn about the same axis; keep it all in yaw.
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0;
  }
  // Rounding noise just below 0 reads as 0, not as 359.9999 (a full-angle tween
  // from there would make a whole extra turn).
  auto angle = [](float radians) {
    const float w = wrapDegrees(glm::degrees(radians));
    return w > 360.0f - 1e-3f ? 0.0f : w;
  };
  return {angle(x), angle(y), angle(z)};
}

Quat lookRotation(const Vec3& direction, const Vec3& up) {
  if (glm::length(direction) < 1e-6f) return Quat(1, 0, 0, 0);
  const Vec3 f = glm::normalize(direction);
  Vec3 r = glm::cross(up, f);
  if (glm::length(r) < 1e-6f) r = glm::cross(Vec3(0, 0, 1), f);
  if (glm::length(r) < 1e-6f) r = Vec3(1, 0, 0);
  r = glm::normalize(r);
  const Vec3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);  // columns: right, up, forward
  return glm::normalize(glm::quat_cast(m));
}

}  // namespace cf
