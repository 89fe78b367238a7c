#pragma once
// Looks up a child by path and a component on it; a missing one is
// reported once, naming the panel and the path, and reads as an empty reference.
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/io/Log.h"

namespace lookup {

inline cf::GameObject* child(const cf::GameObject& owner, std::string_view path) {
  cf::GameObject* found = owner.find(path);
  if (!found) cf::log::errorf("{}: missing child \"{}\"", owner.path(), path);
  return found;
}

template <class T>
cf::Ref<T> childComponent(const cf::GameObject& owner, std::string_view path) {
  cf::GameObject* found = child(owner, path);
  if (!found) return {};
  T* component = found->getComponent<T>();
  if (!component) cf::log::errorf("{}: child \"{}\" has no {}", owner.path(), path, cf::demangle(typeid(T).name()));
  return component;
}

}  // namespace lookup
