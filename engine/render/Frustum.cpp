#include "engine/render/Frustum.h"

#include <algorithm>
#include <cmath>

namespace cf {

WorldSphere worldSphereOf(const Bounds& bounds, const Mat4& model) {
  const float scale = std::max({glm::length(Vec3(model[0])), glm::length(Vec3(model[1])), glm::length(Vec3(model[2]))});
  const Vec3 half = bounds.size() * 0.5f;
  return {Vec3(model * Vec4(bounds.centre(), 1.0f)), glm::length(half) * scale,
          std::max({half.x, half.y, half.z}) * scale};
}

Frustum::Frustum(const Mat4& m) {
  const auto row = [&](int i) { return Vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
  const Vec4 w = row(3);
  for (int axis = 0; axis < 3; ++axis) {
    planes_[std::size_t(axis * 2)] = w + row(axis);
    planes_[std::size_t(axis * 2 + 1)] = w - row(axis);
  }
  for (Vec4& p : planes_) {
    const float length = glm::length(Vec3(p));
    if (length > 0.0f) p /= length;
  }
}

bool Frustum::sees(const Vec3& centre, float radius) const {
  return std::all_of(planes_.begin(), planes_.end(),
                     [&](const Vec4& p) { return glm::dot(Vec3(p), centre) + p.w >= -radius; });
}

}  // namespace cf
