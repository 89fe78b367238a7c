#pragma once
// Kinds of asset files under the data folder, registered by the module that
// owns the asset class: e.g. "animator" assets are Assets/animators/<name>.json.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace cf {

// Built into the store, not registered here: "material" (materials.json),
// "mesh" (primitives and meshes/<name>.json) and "sprite" (sprites/<name>.png;
// its AssetKind<Image> is declared in engine/ui/Ui.h).

/// Reports one problem: object path inside the asset ("" for the root), field, message.
using AssetReport = std::function<void(const std::string& objectPath, const std::string& field, const std::string& message)>;

struct AssetKindInfo {
  std::string kind;    // the prefix in references: "animator" in "animator:hero"
  std::string folder;  // under the data folder; each <name>.json in it is one asset
  /// Builds the asset from its parsed file; reports problems and returns nullptr
  /// (or a usable partial asset) when the data is bad.
  std::function<std::shared_ptr<void>(const nlohmann::json& data, const std::string& name, const AssetReport& report)> load;
  /// For kinds whose files are not JSON (".wav"): the file's ending, and a
  /// loader given the file itself instead of `load`.
  std::string extension = ".json";
  std::function<std::shared_ptr<void>(const std::filesystem::path& file, const std::string& name, const AssetReport& report)> loadFile = nullptr;
};

/// Registers a kind (from a static initialiser in the owning module).
bool registerAssetKind(AssetKindInfo info);
const std::vector<AssetKindInfo>& assetKinds();

}  // namespace cf
