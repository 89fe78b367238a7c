#include "engine/assets/Problem.h"

namespace cf {

std::string Problem::line() const {
  auto part = [](const std::string& s) { return s.empty() ? std::string("-") : s; };
  return part(file) + ": " + part(object) + ": " + part(field) + ": " + message;
}

}  // namespace cf
