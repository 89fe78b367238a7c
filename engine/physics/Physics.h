#pragma once
// The physics world of the runtime: ray casts, bodies, and tap delivery.
#include <optional>

#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"

namespace cf {

class Collider;

struct RaycastHit {
  Collider* collider = nullptr;
  GameObject* gameObject = nullptr;
  Vec3 point{0};
  Vec3 normal{0};
  float distance = 0;
};

class Physics : public Service {
 public:
  explicit Physics(Runtime& rt);
  ~Physics() override;

  static Physics& get() { return Runtime::current().service<Physics>(); }

  /// First collider hit within `maxDistance` on a layer in `layerMask` (bit per layer index).
  std::optional<RaycastHit> raycast(const Ray& ray, float maxDistance, unsigned layerMask = ~0u);
  Vec3 gravity{0, -9.81f, 0};

  struct Impl;
  Impl& impl() { return *impl_; }

 private:
  void deliverTaps();
  void stepWorld();
  std::unique_ptr<Impl> impl_;
  Runtime& rt_;
};

}  // namespace cf
