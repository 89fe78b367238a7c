#pragma once
// Per-scene render state: the sky material and the light.
#include <memory>

#include "engine/core/Runtime.h"
#include "engine/render/Material.h"

namespace cf {

class RenderSettings : public Service {
 public:
  explicit RenderSettings(Runtime&) {}
  std::shared_ptr<Material> sky;
  Vec3 lightDirection = glm::normalize(Vec3(-0.4f, -1.0f, -0.5f));
  Color lightColour{1, 0.97f, 0.92f, 1};
  Color ambient{0.55f, 0.58f, 0.65f, 1};

  static RenderSettings& get() { return Runtime::current().service<RenderSettings>(); }
};

}  // namespace cf
