#pragma once
// Ref<T>: a weak handle to a GameObject, Transform or Component. It reads as
// empty once its object is gone; dereferencing an empty one throws.
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include "engine/core/Object.h"

namespace cf {

class MissingReference : public std::runtime_error {
 public:
  explicit MissingReference(const std::string& what) : std::runtime_error(what) {}
};

std::string demangle(const char* mangled);

class GameObject;
class Transform;
class Component;

namespace detail {
/// The component behind `o` as a T, or nullptr (defined in Component.h).
template <class T> T* componentAs(Object* o);
/// `o`, a GameObject, as one: out of line, so that holding a Ref<GameObject> needs no GameObject.h.
GameObject* asGameObject(Object* o);
}  // namespace detail

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(const T* object) : id_(object ? object->id() : ObjectId{}) {}
  Ref(const T& object) : id_(object.id()) {}
  template <class U>
    requires std::is_base_of_v<T, U>
  Ref(const Ref<U>& other) : id_(other.id()) {}

  /// The object, or nullptr when it is gone or was never set.
  T* get() const {
    Object* o = Object::find(id_);
    if (!o) return nullptr;
    using U = std::remove_cv_t<T>;
    if constexpr (std::is_same_v<U, GameObject>) {
      return o->kind() == ObjectKind::GameObject ? detail::asGameObject(o) : nullptr;
    } else if constexpr (std::is_same_v<U, Transform>) {
      return o->kind() == ObjectKind::Transform ? static_cast<T*>(o) : nullptr;
    } else if constexpr (std::is_base_of_v<Component, U>) {
      return o->kind() == ObjectKind::Component ? detail::componentAs<U>(o) : nullptr;
    } else {
      return dynamic_cast<T*>(o);
    }
  }
  explicit operator bool() const { return get() != nullptr; }
  T* operator->() const { return &require(); }
  T& operator*() const { return require(); }
  T& require() const {
    T* p = get();
    if (!p) throw MissingReference("empty reference to " + demangle(typeid(T).name()));
    return *p;
  }
  /// As require(), naming the field (and its object) in the error.
  T& require(std::string_view field) const {
    T* p = get();
    if (!p) throw MissingReference("empty reference " + std::string(field) + " (" + demangle(typeid(T).name()) + ")");
    return *p;
  }

  ObjectId id() const { return id_; }
  void setId(ObjectId id) { id_ = id; }
  /// For the loader, which fills the handle once the tree is built.
  ObjectId& rawId() { return id_; }
  void reset() { id_ = {}; }
  bool operator==(const Ref& o) const { return id_ == o.id_; }
  bool operator==(const T* p) const { return get() == p; }

 private:
  ObjectId id_;
};

}  // namespace cf
