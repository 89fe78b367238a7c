#pragma once
// Colliders on Bullet. An object's layer (GameObject::layer) decides which ray
// casts see it; a press and release over the same collider is a tap.
#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace cf {

class Collider : public Component {
 public:
  /// Offset of the shape from the object's origin, in its own space.
  Vec3 center{0};
  /// The world has been told about this collider (shape, pose).
  bool isRegistered() const { return handle_ != nullptr; }
  void awake() override;
  void onDestroy() override;
  void onDisable() override;
  /// Rebuilds the physics shape after a change of size (also picks up scale changes).
  void refresh();

  void* handle_ = nullptr;  // the physics world's object
};

class BoxCollider : public Collider {
 public:
  Vec3 size{1};
  /// Sets size and center from the bounds of the object's mesh (run-time add).
  void fitToMesh();
};

class SphereCollider : public Collider {
 public:
  float radius = 0.5f;
};

/// A dynamic body for the object; needs a collider on the same object.
class RigidBody : public Component {
 public:
  float mass = 1;
  bool useGravity = true;
  bool isKinematic = false;

  void awake() override;
  void onDestroy() override;
  void setUseGravity(bool on);
  /// An impulse in world axes (units of mass * velocity).
  void addImpulse(const Vec3& impulse);
  Vec3 velocity() const;

  void* handle_ = nullptr;
};

}  // namespace cf
