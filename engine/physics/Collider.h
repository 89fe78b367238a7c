#pragma once
// Colliders on Bullet. An object's layer (GameObject::layer) decides which ray
// casts see it; a press and release over the same collider is a tap.
//
// Colliders and bodies follow their transforms: the world picks up moves,
// scale, size changes, (de)activation and layer changes before every ray cast,
// tap check and physics step, so game code never tells it anything.
#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace cf {

class Collider : public Component {
 public:
  ~Collider() override;
  /// Offset of the shape from the object's origin, in its own space.
  Vec3 center{0};
  /// The world has been told about this collider (shape, pose).
  bool isRegistered() const { return handle_ != nullptr; }
  void awake() override;
  void onDestroy() override;
  void onDisable() override;
  /// Rebuilds the physics shape after a change of size (also picks up scale changes).
  void refresh();

  void* handle_ = nullptr;  // the physics world's entry for this collider
};

class BoxCollider : public Collider {
 public:
  Vec3 size{1};
  /// Sets size and center from the bounds of the object's mesh (run-time add).
  /// Without a mesh on the object itself, the meshes of its children are used;
  /// with none at all the collider keeps its size and a warning is logged.
  void fitToMesh();
  /// Adds a box collider to `go` fitted to its mesh bounds.
  static BoxCollider& addFitted(GameObject& go);
};

class SphereCollider : public Collider {
 public:
  float radius = 0.5f;
};

/// A dynamic body for the object; takes its shape from the first active collider
/// on the same object (a body without one falls but touches nothing).
class RigidBody : public Component {
 public:
  ~RigidBody() override;
  float mass = 1;
  bool useGravity = true;
  /// Follows its transform instead of being moved by the simulation.
  bool isKinematic = false;

  void awake() override;
  void onDestroy() override;
  void setUseGravity(bool on);
  /// An impulse in world axes (units of mass * velocity).
  void addImpulse(const Vec3& impulse);
  Vec3 velocity() const;
  void setVelocity(const Vec3& v);

  void* handle_ = nullptr;  // the physics world's entry for this body
};

}  // namespace cf
