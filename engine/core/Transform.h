#pragma once
// Position, rotation and scale of a GameObject, relative to its parent.
#include "engine/core/Object.h"
#include "engine/math/Math.h"

namespace cf {

class GameObject;

class Transform : public Object {
 public:
  explicit Transform(GameObject& owner) : Object(ObjectKind::Transform), owner_(&owner) {}

  GameObject& gameObject() const { return *owner_; }
  /// Parent's transform, or nullptr at the root.
  Transform* parent() const;
  /// Re-parents the owner; with keepWorld the world pose is kept.
  void setParent(Transform* parent, bool keepWorld = true);

  Vec3 localPosition{0};
  Quat localRotation{1, 0, 0, 0};
  Vec3 localScale{1};

  Mat4 localMatrix() const;
  Mat4 worldMatrix() const;

  Vec3 position() const;
  void setPosition(const Vec3& p);
  Quat rotation() const;
  void setRotation(const Quat& q);
  /// World Euler angles in degrees.
  Vec3 eulerAngles() const { return eulerFromQuat(rotation()); }
  void setEulerAngles(const Vec3& d) { setRotation(quatFromEuler(d)); }
  Vec3 localEulerAngles() const { return eulerFromQuat(localRotation); }
  void setLocalEulerAngles(const Vec3& d) { localRotation = quatFromEuler(d); }
  /// World scale along the axes, ignoring skew.
  Vec3 lossyScale() const;

  Vec3 forward() const { return rotation() * kForward; }
  Vec3 up() const { return rotation() * kUp; }
  Vec3 right() const { return rotation() * kRight; }

  /// Turns so that forward points at `target` (no turn when it is at `target`).
  void lookAt(const Vec3& target, const Vec3& worldUp = kUp);
  /// Rotates about an axis of its own space by degrees.
  void rotateLocal(const Vec3& axis, float degrees);
  Vec3 transformPoint(const Vec3& local) const;
  Vec3 inverseTransformPoint(const Vec3& world) const;

  /// Child transforms in order.
  size_t childCount() const;
  Transform& child(size_t i) const;
  bool isChildOf(const Transform& ancestor) const;

 private:
  // World matrix and rotation as last computed, with the local pose and parent
  // state they came from. The local fields are public and change at any time,
  // so a read compares them (bit for bit: the same inputs, the same result);
  // each recomputation takes a new stamp so that children see the change.
  struct Local {
    Vec3 position;
    Quat rotation;
    Vec3 scale;
  };
  bool sameLocal(const Local& l) const;
  Local local() const { return {localPosition, localRotation, localScale}; }
  const Mat4& cachedWorld() const;
  const Quat& cachedRotation() const;

  GameObject* owner_;
  mutable Mat4 world_{1};
  mutable Local worldFrom_{};
  mutable const Transform* worldParent_ = nullptr;
  mutable uint64_t worldParentStamp_ = 0, worldStamp_ = 0;
  mutable Quat rotation_{1, 0, 0, 0};
  mutable Quat rotationFrom_{1, 0, 0, 0};
  mutable const Transform* rotationParent_ = nullptr;
  mutable uint64_t rotationParentStamp_ = 0, rotationStamp_ = 0;
};

}  // namespace cf
