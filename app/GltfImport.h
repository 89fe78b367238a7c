#pragma once
// Turns a glTF binary (as Blender exports it) into our data: one mesh file per
// glTF mesh (normals, vertex colours with the material colour baked in, blend
// shapes), a prefab with the node hierarchy, and an animator whose clips are
// the animations' translation, rotation and scale channels (quaternions become
// our Euler angles).
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace app {

struct GltfImportOptions {
  std::string meshPrefix;  // mesh names are "<meshPrefix>/<glTF mesh name>"
  std::string prefabName;  // name of the prefab's root object
  std::string animator;    // "animator:<name>" for the prefab when the model has animations
  std::string material = "White";
};

struct GltfImport {
  std::map<std::string, nlohmann::ordered_json> meshes;  // by mesh name (under meshes/)
  nlohmann::ordered_json prefab;
  nlohmann::ordered_json animator;  // null when the model has no animations
  std::vector<std::string> notes;  // what was left out, one line each
};

/// Reads `file`; on failure returns false with `error` set (nothing is half made).
bool importGltf(const std::filesystem::path& file, const GltfImportOptions& options, GltfImport& out, std::string& error);

/// critter-fusion import MODEL.glb --out DATA/meshes/DIR [--prefab FILE] [--animator FILE] [--material NAME]
int runImport(const std::vector<std::string>& args);

}  // namespace app
