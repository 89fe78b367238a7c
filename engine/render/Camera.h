#pragma once
// Perspective camera component. The main camera is the first active, enabled
// camera marked `isMain` (each level template carries its own).
#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace cf {

struct Ray {
  Vec3 origin{0};
  Vec3 direction{0, 0, 1};
};

class Camera : public Component {
 public:
  /// Vertical field of view in degrees.
  float fieldOfView = 60;
  float nearClip = 0.1f;
  float farClip = 200;
  bool isMain = true;

  /// The main camera of the scene, or nullptr.
  static Camera* main();

  /// World to view; mirrored in x so that +x shows on the right (see the source).
  Mat4 viewMatrix() const;
  Mat4 projectionMatrix(float aspect) const;
  /// Ray from the camera through a screen pixel (origin bottom left) of the current screen.
  Ray screenPointToRay(Vec2 pixel) const;
  /// Pixel position (origin bottom left) and depth in front of the camera (z).
  Vec3 worldToScreenPoint(const Vec3& world) const;

  /// worldToScreenPoint for many points in one frame: the matrices are taken once.
  struct Projector {
    Mat4 view, projection;
    float width, height;
    Vec3 operator()(const Vec3& world) const;
  };
  Projector projector() const;
};

}  // namespace cf
