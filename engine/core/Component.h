#pragma once
// Behaviour attached to a GameObject, driven by the runtime's lifecycle calls.
#include <cstdint>
#include <string>

#include "engine/async/Async.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace cf {

class GameObject;
class Transform;
struct ComponentType;

class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  /// A disabled component gets no start or update.
  bool enabled = true;

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;
  /// Enabled and on an object active in the hierarchy.
  bool isActiveAndEnabled() const;
  /// The registered type, or nullptr for a type that was never registered.
  const ComponentType* type() const;
  std::string typeName() const;

  template <class T> T* getComponent() const;
  template <class T> T* getComponentInParent() const;
  template <class T> T* getComponentInChildren(bool includeInactive = true) const;

  /// On creation; for an object created inactive, at its first activation.
  virtual void awake() {}
  /// Before the first update, in the frame after creation.
  virtual void start() {}
  virtual void update() {}
  virtual void onApplicationQuit() {}
  /// Focus lost or sent to the background: the OS may kill the app without a quit.
  virtual void onApplicationPause() {}
  /// A press and release on this object's collider.
  virtual void onTap() {}
  /// Before the component is freed.
  virtual void onDestroy() {}
  /// The owner became inactive in the hierarchy.
  virtual void onDisable() {}

  bool hasAwoken() const { return awoken_; }
  bool hasStarted() const { return started_; }
  /// Marked by a destroy of itself or of its object; gone at the end of the frame.
  bool isMarked() const;

  /// Starts a frame routine owned by this component: it stops when the component
  /// is destroyed or its object deactivated. Nothing starts on an inactive object.
  RoutineHandle startRoutine(Routine routine);
  void stopRoutine(RoutineHandle handle);
  /// Stops every routine this component owns (its Async sequences go on).
  void stopAllRoutines();

 private:
  friend class GameObject;
  friend class Scene;
  friend class Runtime;
  GameObject* owner_ = nullptr;
  uint64_t createdFrame_ = 0;
  bool awoken_ = false;
  bool started_ = false;
  bool marked_ = false;
};

}  // namespace cf

#include "engine/core/GameObject.h"

namespace cf {
template <class T> T* Component::getComponent() const { return owner_->getComponent<T>(); }
template <class T> T* Component::getComponentInParent() const { return owner_->getComponentInParent<T>(); }
template <class T> T* Component::getComponentInChildren(bool inc) const { return owner_->getComponentInChildren<T>(inc); }
}  // namespace cf
