#include "game/flow/GameData.h"

#include <filesystem>

#include <fmt/format.h>

#include "engine/assets/AssetStore.h"
#include "engine/assets/DataCheck.h"
#include "engine/core/GameObject.h"
#include "game/flow/ChangeSkyBox.h"
#include "game/flow/LevelManager.h"

namespace {

constexpr const char* kLevelList = "components[LevelManager].levelList";
constexpr const char* kTextures = "components[ChangeSkyBox].textures";

// An empty list gets a single report, as the loop then has nothing to visit. Otherwise each unset
// entry is named by its index, such as components[LevelManager].levelList[2].
void checkLevels(const LevelManager& manager, const GameDataReport& report) {
  const std::string where = manager.gameObject().path();
  if (manager.levelList.empty()) report(where, kLevelList, "empty; the game needs at least one level template");
  for (size_t i = 0; i < manager.levelList.size(); ++i)
    if (!manager.levelList[i]) report(where, fmt::format("{}[{}]", kLevelList, i), "not set");
}

// With 5 levels and 3 skies, one report covers the shortfall and entries 0 to 2 are still tested
// for being unset. Skies past the level count are ignored.
void checkSkies(const ChangeSkyBox& skies, size_t levels, const GameDataReport& report) {
  const std::string where = skies.gameObject().path();
  if (skies.textures.size() < levels)
    report(where, kTextures,
           fmt::format("{} sky materials for {} levels; every level index needs one", skies.textures.size(), levels));
  for (size_t i = 0; i < skies.textures.size() && i < levels; ++i)
    if (!skies.textures[i]) report(where, fmt::format("{}[{}]", kTextures, i), "not set");
}

// The game's scene file holds the singletons; the loader runs this after loading everything.
[[maybe_unused]] const bool gameDataChecksRegistered = cf::registerDataCheck([](cf::AssetStore& store, const cf::DataReport& report) {
  const std::string file = "scene.json";
  if (!std::filesystem::exists(store.folder() / file)) return;
  const cf::GameObject* root = store.loadTemplate(file);
  if (!root) return;  // the loader has reported why
  const LevelManager* levels = root->getComponentInChildren<LevelManager>();
  const ChangeSkyBox* skies = root->getComponentInChildren<ChangeSkyBox>();
  if (!levels && !skies) return;  // not a game scene (engine test data)
  checkGameData(levels, skies,
                [&](const std::string& object, const std::string& field, const std::string& message) {
                  report(file, object, field, message);
                });
});

}  // namespace

void checkGameData(const LevelManager* levels, const ChangeSkyBox* skies, const GameDataReport& report) {
  if (!levels) report("", "", "no object carries a LevelManager (it holds the level list)");
  else checkLevels(*levels, report);
  // Without a level manager there is no level count to compare with, so the skies are left
  // unchecked.
  if (!skies) report("", "", "no object carries a ChangeSkyBox (it holds the sky list)");
  else if (levels) checkSkies(*skies, levels->levelList.size(), report);
}

std::vector<std::string> validateGameData(const cf::Scene& scene) {
  std::vector<std::string> out;
  checkGameData(scene.findFirst<LevelManager>(), scene.findFirst<ChangeSkyBox>(),
                [&](const std::string& object, const std::string& field, const std::string& message) {
                  // A report about a missing component has neither object nor field, so its
                  // message stands alone.
                  out.push_back(object.empty() ? message : fmt::format("{}: {}: {}", object, field, message));
                });
  return out;
}
