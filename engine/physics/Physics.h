#pragma once
// The physics world of the runtime: ray casts, bodies, and tap delivery.
//
// Made on first use (the first collider or body that awakes). Hooks:
// Phase::Taps delivers onTap to the components of a tapped collider's object,
// Phase::Physics steps the bodies by the game's frame time and writes their
// poses back to the transforms.
#include <memory>
#include <optional>

#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"

namespace cf {

class Collider;
class RigidBody;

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
  /// Inactive objects, disabled colliders and objects marked for destruction are not hit.
  std::optional<RaycastHit> raycast(const Ray& ray, float maxDistance, unsigned layerMask = ~0u);
  Vec3 gravity{0, -9.81f, 0};
  /// Length of the ray that looks for tapped colliders.
  float tapDistance = 1000;

  /// Brings the world up to date with the scene (poses, shapes, activity, layers).
  void sync();

  // called by the components
  void addCollider(Collider& c);
  void removeCollider(Collider& c);
  void addBody(RigidBody& b);
  void removeBody(RigidBody& b);

  struct Impl;
  Impl& impl() { return *impl_; }

 private:
  void deliverTaps();
  void tap(Collider& c);
  std::optional<RaycastHit> pointerHit();
  void stepWorld();
  std::unique_ptr<Impl> impl_;
  Runtime& rt_;
};

}  // namespace cf
