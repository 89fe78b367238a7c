#include "engine/core/Guard.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include "engine/core/Component.h"
#include "engine/io/Log.h"

namespace cf {

std::string demangle(const char* mangled) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> p(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  // A failed demangle leaves p null, and the mangled name is returned as it came.
  return status == 0 && p ? std::string(p.get()) : std::string(mangled);
}

namespace {
void report(std::string_view where, const std::string& who, const std::exception& e) {
  const bool missing = dynamic_cast<const MissingReference*>(&e) != nullptr;
  log::errorf("{} in {} ({}): {}", missing ? "MissingReference" : "error", where, who, e.what());
}
}  // namespace

void reportFailure(std::string_view where, const Component* c, const std::exception& e) {
  report(where, c ? c->typeName() + " on " + c->objectPath() : std::string("engine"), e);
}

void reportFailure(std::string_view where, const GameObject* g, const std::exception& e) {
  report(where, g ? detail::pathOf(*g) : std::string("engine"), e);
}

}  // namespace cf
