#include "engine/render/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Reflect.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"

namespace cf {

CF_COMPONENT(Camera) {
  t.field("fieldOfView", &Camera::fieldOfView).above(0).below(180)
      .field("nearClip", &Camera::nearClip).above(0)
      .field("farClip", &Camera::farClip).above(0)
      .field("isMain", &Camera::isMain);
}

Camera* Camera::main() {
  return scene().findFirst<Camera>([](const Camera& c) { return c.isMain && c.enabled; });
}

Mat4 Camera::viewMatrix() const {
  // The world is y up with +z forward and +x to the right of a camera looking
  // along +z (the conventions level data is written in). GL's view looks down
  // -z with x = forward x up, which would put +x on the left, so the view is
  // mirrored in x; the renderer flips its front-face winding to match.
  const Transform& t = transform();
  const Vec3 eye = t.position();
  return glm::scale(Mat4(1), Vec3(-1, 1, 1)) * glm::lookAt(eye, eye + t.forward(), t.up());
}

Mat4 Camera::projectionMatrix(float aspect) const {
  return glm::perspective(glm::radians(fieldOfView), aspect, nearClip, farClip);
}

Ray Camera::screenPointToRay(Vec2 pixel) const {
  const Screen& s = Runtime::current().screen();
  const float aspect = float(s.width) / float(std::max(1, s.height));
  const Vec2 ndc{2.0f * pixel.x / float(s.width) - 1.0f, 2.0f * pixel.y / float(s.height) - 1.0f};
  const Mat4 inv = glm::inverse(projectionMatrix(aspect) * viewMatrix());
  Vec4 nearP = inv * Vec4(ndc, -1, 1);
  Vec4 farP = inv * Vec4(ndc, 1, 1);
  nearP /= nearP.w;
  farP /= farP.w;
  return {transform().position(), glm::normalize(Vec3(farP) - Vec3(nearP))};
}

Vec3 Camera::worldToScreenPoint(const Vec3& world) const { return projector()(world); }

Camera::Projector Camera::projector() const {
  const Screen& s = Runtime::current().screen();
  const float aspect = float(s.width) / float(std::max(1, s.height));
  return {viewMatrix(), projectionMatrix(aspect), float(s.width), float(s.height)};
}

Vec3 Camera::Projector::operator()(const Vec3& world) const {
  const Vec4 v = view * Vec4(world, 1);
  Vec4 clip = projection * v;
  if (std::abs(clip.w) < 1e-6f) clip.w = 1e-6f;
  const Vec3 ndc = Vec3(clip) / clip.w;
  return {(ndc.x + 1) * 0.5f * width, (ndc.y + 1) * 0.5f * height, -v.z};
}

}  // namespace cf
