#include "engine/render/Material.h"

#include <array>

namespace cf {

namespace {
constexpr std::array<std::string_view, 3> kShadingNames{"Lit", "Unlit", "Transparent"};
}

std::optional<Shading> shadingFromName(std::string_view name) {
  for (std::size_t i = 0; i < kShadingNames.size(); ++i) {
    if (kShadingNames[i] == name) return static_cast<Shading>(i);
  }
  return std::nullopt;
}

std::string_view shadingName(Shading shading) { return kShadingNames.at(static_cast<std::size_t>(shading)); }

}  // namespace cf
