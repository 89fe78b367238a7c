#pragma once
// Runs an engine call into game code; a MissingReference or any other error
// thrown by it is logged as one line and the frame goes on.
#include <exception>
#include <string_view>

#include "engine/core/Ref.h"

namespace cf {

class Component;

void reportFailure(std::string_view where, const Component* component, const std::exception& e);

template <class F>
bool guarded(std::string_view where, const Component* component, F&& f) {
  try {
    f();
    return true;
  } catch (const std::exception& e) {
    reportFailure(where, component, e);
    return false;
  }
}

}  // namespace cf
