#include "engine/assets/DataCheck.h"

#include <gtest/gtest.h>

#include "engine/assets/AssetStore.h"
#include "engine/core/Scene.h"
#include "tests/engine/assets/AssetTestTypes.h"

namespace cf {
namespace {

const std::filesystem::path kAssets = std::filesystem::path(CF_TEST_DATA) / "assets";

// A game-style rule, switched on only by the test that is about it.
bool g_levelRule = false;
[[maybe_unused]] const bool kRule = registerDataCheck([](AssetStore& store, const DataReport& report) {
  if (!g_levelRule) return;
  GameObject* scene = store.loadTemplate("scene.json");
  auto* manager = scene ? scene->find("Manager") : nullptr;
  auto* table = manager ? manager->getComponent<FixtureTable>() : nullptr;
  if (table && table->levels.size() < 3)
    report("scene.json", "Scene/Manager", "components[FixtureTable].levels", "fewer levels than skies");
  throw std::runtime_error("rule broke");
});

TEST(DataCheck, GoodFolderHasNoProblems) {
  EXPECT_EQ(checkDataFolder(kAssets / "good"), std::vector<std::string>{});
}

TEST(DataCheck, ReportsEveryBrokenFieldInOneRun) {
  const auto problems = checkDataFolder(kAssets / "broken");
  EXPECT_EQ(problems, (std::vector<std::string>{
                          "prefabs/table.json: Table: components[FixtureMover].material: unknown material \"Charred\"",
                          "levels/level01.json: Level01/Mover: components[FixtureMover].mood: unknown FixtureMood "
                          "\"Furious\" (known: Calm, Angry, Sleepy)",
                          "levels/level01.json: Level01/SelectProp/Table1: components[FixtureTable].slots[2].go: no "
                          "object \"SelectProp/Table2\" in this template (\"@SelectProp/Table2\")",
                      }));
}

TEST(DataCheck, CycleFolderReportsTheCycleOnce) {
  const auto problems = checkDataFolder(kAssets / "cycle");
  ASSERT_EQ(problems.size(), 1u) << ::testing::PrintToString(problems);
  EXPECT_NE(problems[0].find("cycle of nested templates"), std::string::npos);
}

TEST(DataCheck, MissingFolderAndMissingSceneAreProblems) {
  const auto none = checkDataFolder(kAssets / "no-such-folder");
  ASSERT_EQ(none.size(), 1u);
  EXPECT_NE(none[0].find("the data folder does not exist"), std::string::npos);
  const auto empty = checkDataFolder(kAssets / "good/levels");
  ASSERT_EQ(empty.size(), 1u);
  EXPECT_EQ(empty[0], "scene.json: -: -: no template file scene.json");
}

TEST(DataCheck, GameRulesJoinTheProblems) {
  g_levelRule = true;
  const auto problems = checkDataFolder(kAssets / "good");
  g_levelRule = false;
  EXPECT_EQ(problems, (std::vector<std::string>{
                          "scene.json: Scene/Manager: components[FixtureTable].levels: fewer levels than skies",
                          "-: -: -: a data check failed: rule broke",
                      }));
  EXPECT_EQ(checkDataFolder(kAssets / "good", false), std::vector<std::string>{});
}

TEST(DataCheck, EveryFileOfTheFolderIsLoaded) {
  Scene scene;
  AssetStore store(scene);
  store.load(kAssets / "good");
  store.loadEverything();
  EXPECT_EQ(store.templatePaths(),
            (std::vector<std::string>{"levels/level01.json", "levels/level02.json", "prefabs/hero.json", "scene.json"}));
  EXPECT_EQ(store.materialCount(), 3);
  EXPECT_EQ(store.assetCount("fixturekind"), 1);
  EXPECT_EQ(store.assetCount("sprite"), 1);
  EXPECT_EQ(store.assetCount("mesh"), 2);  // meshes/tri.json and the box it uses
}

}  // namespace
}  // namespace cf
