#pragma once
// Behaviour attached to a GameObject, driven by the runtime's lifecycle calls.
#include <array>
#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/async/Async.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace cf {

class GameObject;
namespace detail {
/// Slots for component types (slot 0 is never given out).
constexpr size_t kTypeSlots = 512;
/// Per type slot: the type was seen to have no update of its own.
inline std::array<bool, kTypeSlots> noUpdate{};
/// How many types noUpdate holds: lists filtered by it are stale when it grows.
inline uint64_t noUpdateCount = 0;
}  // namespace detail
class Transform;
struct ComponentType;

class Component : public Object {
 public:
  Component() : Object(ObjectKind::Component) {}
  ~Component() override;

  /// A disabled component gets no start or update.
  bool enabled = true;

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;
  /// Its object's path from the root ("Level/Hero/Model"), for messages.
  std::string objectPath() const;
  /// Its object is active, and so is every ancestor.
  bool activeInHierarchy() const { return ownerActive_ && *ownerActive_; }
  /// Activates or deactivates its object, as GameObject::setActive does.
  void setObjectActive(bool active);
  /// Enabled and on an object active in the hierarchy.
  bool isActiveAndEnabled() const { return enabled && ownerActive_ && *ownerActive_; }
  /// The registered type, or nullptr for a type that was never registered.
  const ComponentType* type() const;
  std::string typeName() const;
  /// A small number for the most derived type, the same for every instance of it;
  /// look-ups by type key their cached casts on it.
  uint32_t typeSlot() const {
    if (!typeSlot_) typeSlot_ = slotOf(typeid(*this));
    return typeSlot_;
  }

  template <class T> T* getComponent() const;
  template <class T> T* getComponentInParent() const;
  template <class T> T* getComponentInChildren(bool includeInactive = true) const;

  /// On creation; for an object created inactive, at its first activation.
  virtual void awake() {}
  /// Before the first update, in the frame after creation.
  virtual void start() {}
  /// Every frame. The base version tells the runtime that the type has none, so
  /// that it is skipped from then on: an override never calls it.
  virtual void update();
  /// False once the runtime learnt that the type has no update of its own.
  bool mayUpdate() const { return !detail::noUpdate[typeSlot()]; }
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
  bool isMarked() const { return marked_ || (ownerMarked_ && *ownerMarked_); }

  /// Starts a frame routine owned by this component: it stops when the component
  /// is destroyed or its object deactivated. Nothing starts on an inactive object.
  RoutineHandle startRoutine(Routine routine);
  void stopRoutine(RoutineHandle handle);
  /// Stops every routine this component owns (its Async sequences go on).
  void stopAllRoutines();

 private:
  static uint32_t slotOf(const std::type_info& type);
  friend class GameObject;
  friend class Scene;
  friend class Runtime;
  GameObject* owner_ = nullptr;
  // The owner's marked and active-in-hierarchy flags: read on every step, so
  // they are reached without a call into the GameObject.
  const bool* ownerMarked_ = nullptr;
  const bool* ownerActive_ = nullptr;
  uint64_t createdFrame_ = 0;
  bool awoken_ = false;
  bool started_ = false;
  bool marked_ = false;
  mutable uint32_t typeSlot_ = 0;
};

namespace detail {

/// Per target type T, per most derived type: the pointer offset from Component to
/// T, or kNotA. Filled by one dynamic_cast per pair, in static storage (a first
/// look-up allocates nothing); the scene is main-thread only.
template <class T> struct CastTable {
  static constexpr int32_t kUnknown = INT32_MIN, kNotA = INT32_MIN + 1;
  static std::array<int32_t, kTypeSlots>& offsets() {
    static std::array<int32_t, kTypeSlots> table = [] {
      std::array<int32_t, kTypeSlots> t;
      t.fill(kUnknown);
      return t;
    }();
    return table;
  }
};

template <class T> T* componentCast(const Component* c) {
  using U = std::remove_cv_t<T>;
  if constexpr (std::is_same_v<U, Component>) {
    return const_cast<Component*>(c);
  } else {
    using Table = CastTable<U>;
    int32_t& offset = Table::offsets()[c->typeSlot()];
    if (offset == Table::kUnknown) {
      const U* t = dynamic_cast<const U*>(c);
      offset = t ? int32_t(reinterpret_cast<const char*>(t) - reinterpret_cast<const char*>(c)) : Table::kNotA;
    }
    if (offset == Table::kNotA) return nullptr;
    return reinterpret_cast<U*>(const_cast<char*>(reinterpret_cast<const char*>(c)) + offset);
  }
}

template <class T> T* componentAs(Object* o) { return componentCast<T>(static_cast<Component*>(o)); }

// What the look-ups below read of an object, out of line so that users of
// components need not see the whole GameObject.
const std::vector<std::unique_ptr<Component>>& componentsOf(const GameObject& g);
const std::vector<std::unique_ptr<GameObject>>& childrenOf(const GameObject& g);
const GameObject* parentOf(const GameObject& g);
bool activeInHierarchyOf(const GameObject& g);
bool activeSelfOf(const GameObject& g);
bool isMarkedOf(const GameObject& g);
std::string pathOf(const GameObject& g);

template <class T> T* findComponent(const GameObject& g) {
  for (const auto& c : componentsOf(g))
    if (T* t = componentCast<T>(c.get())) return t;
  return nullptr;
}

template <class T> T* findComponentInParent(const GameObject& g) {
  for (const GameObject* p = &g; p; p = parentOf(*p))
    if (T* t = findComponent<T>(*p)) return t;
  return nullptr;
}

template <class T> T* findComponentInChildren(const GameObject& g, bool includeInactive) {
  if (!includeInactive && !activeInHierarchyOf(g)) return nullptr;
  if (T* t = findComponent<T>(g)) return t;
  for (const auto& ch : childrenOf(g))
    if (T* t = findComponentInChildren<T>(*ch, includeInactive)) return t;
  return nullptr;
}

template <class T> void findComponentsInChildren(const GameObject& g, std::vector<T*>& out, bool includeInactive) {
  if (!includeInactive && !activeInHierarchyOf(g)) return;
  for (const auto& c : componentsOf(g))
    if (T* t = componentCast<T>(c.get())) out.push_back(t);
  for (const auto& ch : childrenOf(g)) findComponentsInChildren<T>(*ch, out, includeInactive);
}

}  // namespace detail

template <class T> T* Component::getComponent() const { return detail::findComponent<T>(*owner_); }
template <class T> T* Component::getComponentInParent() const { return detail::findComponentInParent<T>(*owner_); }
template <class T> T* Component::getComponentInChildren(bool inc) const { return detail::findComponentInChildren<T>(*owner_, inc); }

}  // namespace cf
