#pragma once
// JSON Schema (draft-07) of the template format, made from the component
// registry: what an editor needs to complete and check level and prefab files.
#include <string>

#include "engine/core/Reflect.h"

namespace cf {

/// The schema of a template file (levels/, prefabs/, scene.json).
Json templateSchema();
/// The schema as it is written to disk: indented, one trailing newline.
std::string templateSchemaText();

/// Where the shipped schema lives, relative to the data folder.
inline constexpr const char* kTemplateSchemaPath = "schema/template.schema.json";

}  // namespace cf
