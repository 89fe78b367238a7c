#pragma once
// Looks up a child by path and a component on it; a missing one is
// reported once, naming the panel and the path, and reads as an empty reference.
#include <string_view>
#include <typeinfo>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace lookup {

cf::GameObject* child(const cf::GameObject& owner, std::string_view path);
/// Reports that the child at `path` has no component of `type`.
void reportNoComponent(const cf::GameObject& owner, std::string_view path, const std::type_info& type);

template <class T>
cf::Ref<T> childComponent(const cf::GameObject& owner, std::string_view path) {
  cf::GameObject* found = child(owner, path);
  if (!found) return {};
  T* component = cf::detail::findComponent<T>(*found);
  if (!component) reportNoComponent(owner, path, typeid(T));
  return component;
}

}  // namespace lookup
