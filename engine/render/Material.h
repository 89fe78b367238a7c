#pragma once
// How a surface looks: the asset that renderers wear. Plain data; the render
// device reads it at draw time, so changing a field shows on the next frame.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/render/Image.h"

namespace cf {

enum class Shading {
  Lit,          // soft ambient + one directional light + optional rim
  Unlit,        // flat colour (times texture and vertex colours)
  Transparent,  // lit, alpha-blended, no depth write; draw after opaque geometry
};

struct Material {
  std::string name;
  glm::vec4 colour{1.0f};
  Shading shading = Shading::Lit;
  /// Fresnel-style edge light; off while rimStrength is 0.
  glm::vec3 rimColour{1.0f};
  float rimStrength = 0.0f;
  /// Optional; multiplied with colour. Texture v runs up from the bottom row.
  std::shared_ptr<const Image> texture;
  /// Both faces drawn (flat bands and planes seen from behind).
  bool doubleSided = false;
  /// Used when the material is a scene's sky: vertical gradient.
  glm::vec4 gradientTop{0.45f, 0.7f, 1.0f, 1.0f};
  glm::vec4 gradientBottom{0.85f, 0.93f, 1.0f, 1.0f};
};

/// "Lit", "Unlit", "Transparent"; nullopt for other names.
std::optional<Shading> shadingFromName(std::string_view name);
std::string_view shadingName(Shading shading);

}  // namespace cf
