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
  return status == 0 && p ? std::string(p.get()) : std::string(mangled);
}

void reportFailure(std::string_view where, const Component* c, const std::exception& e) {
  const bool missing = dynamic_cast<const MissingReference*>(&e) != nullptr;
  std::string who = c ? c->typeName() + " on " + c->gameObject().path() : std::string("engine");
  log::errorf("{} in {} ({}): {}", missing ? "MissingReference" : "error", where, who, e.what());
}

}  // namespace cf
