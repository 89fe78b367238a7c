#pragma once
// The six clip planes of a view-projection, for skipping what the camera cannot see.
#include <array>

#include "engine/math/Math.h"
#include "engine/render/Mesh.h"

namespace cf {

/// A mesh's bounds placed in the world, as a sphere.
struct WorldSphere {
  Vec3 centre{0.0f};
  float radius = 0.0f;   // encloses the whole box
  float extent = 0.0f;   // the largest half-extent, scaled: how big it looks
};

WorldSphere worldSphereOf(const Bounds& bounds, const Mat4& model);

class Frustum {
 public:
  /// Planes of an OpenGL-style clip volume (-w..w on every axis).
  explicit Frustum(const Mat4& viewProjection);
  /// False only when the sphere lies wholly outside one plane.
  bool sees(const Vec3& centre, float radius) const;

 private:
  std::array<Vec4, 6> planes_{};  // xyz inward normal (unit), w offset
};

}  // namespace cf
