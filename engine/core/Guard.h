#pragma once
// Runs an engine call into game code; a MissingReference or any other error
// thrown by it is logged as one line and the frame goes on.
#include <exception>
#include <cstddef>
#include <string_view>
#include <utility>

#include "engine/core/Ref.h"

namespace cf {

class Component;
class GameObject;

void reportFailure(std::string_view where, const Component* component, const std::exception& e);
/// The same for a call that belongs to an object rather than a component (a tween's target).
void reportFailure(std::string_view where, const GameObject* object, const std::exception& e);

template <class Who, class F>
bool guarded(std::string_view where, const Who* who, F&& f) {
  try {
    f();
    return true;
  } catch (const std::exception& e) {
    reportFailure(where, who, e);
    return false;
  }
}

template <class F>
bool guarded(std::string_view where, std::nullptr_t, F&& f) {
  return guarded(where, static_cast<const Component*>(nullptr), std::forward<F>(f));
}

}  // namespace cf
