/*
 * Finds a child by path under an owner and logs a miss with the owner's path, so callers need only
 * test the result for null.
 */
#include "game/flow/ChildLookup.h"

#include "engine/core/GameObject.h"
#include "engine/io/Log.h"

namespace lookup {

cf::GameObject* child(const cf::GameObject& owner, std::string_view path) {
  cf::GameObject* found = owner.find(path);
  if (!found) cf::log::errorf("{}: missing child \"{}\"", owner.path(), path);
  return found;
}

void reportNoComponent(const cf::GameObject& owner, std::string_view path, const std::type_info& type) {
  cf::log::errorf("{}: child \"{}\" has no {}", owner.path(), path, cf::demangle(type.name()));
}

}  // namespace lookup
