#pragma once
// materials.json: { "Burnt": { "colour": "#332211", "shading": "Lit", "rim": [r,g,b],
// "rimStrength": 0.4, "texture": "sprites/x.png", "doubleSided": false,
// "gradientTop": [...], "gradientBottom": [...] }, ... }
#include <map>
#include <memory>
#include <string>

#include "engine/core/Reflect.h"
#include "engine/render/Material.h"

namespace cf {

class FileContext;

/// Every material of a parsed materials.json by name; bad fields are reported and
/// keep their defaults.
std::map<std::string, std::shared_ptr<Material>, std::less<>> readMaterials(const Json& data, FileContext& ctx);

}  // namespace cf
