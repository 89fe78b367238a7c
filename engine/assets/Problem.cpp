#include "engine/assets/Problem.h"

#include <fmt/format.h>

namespace cf {

namespace {
// Texts from the data may hold line breaks; a problem stays one line.
std::string escapedLine(const std::string& s) {
  std::string out;
  for (unsigned char c : s) {
    if (c == '\n') out += "\\n";
    else if (c < 0x20 || c == 0x7f) out += fmt::format("\\x{:02x}", c);
    else out += char(c);
  }
  return out;
}
}  // namespace

std::string Problem::line() const {
  auto part = [](const std::string& s) { return s.empty() ? std::string("-") : escapedLine(s); };
  return part(file) + ": " + part(object) + ": " + part(field) + ": " + escapedLine(message);
}

}  // namespace cf
