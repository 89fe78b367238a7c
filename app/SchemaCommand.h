#pragma once
#include <string>
#include <vector>

namespace app {
/// critter-fusion schema [--out FILE]: the template format's JSON Schema.
int runSchema(const std::vector<std::string>& args);
}  // namespace app
