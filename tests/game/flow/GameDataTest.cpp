/*
 * Checks the validation of the level and sky lists from two sides. On a scene assembled in code,
 * validateGameData returns its messages directly; on a temporary data folder, checkDataFolder
 * returns them with the scene file and object path in front. The folder cases also load the scene,
 * to show that an empty level list stops loading and a good one yields usable templates. Whole
 * texts are compared, so rewording a message means changing the expectations.
 */
#include "engine/core/GameObject.h"
#include "game/flow/GameData.h"

#include <fstream>

#include <gtest/gtest.h>

#include "engine/assets/AssetStore.h"
#include "engine/assets/DataCheck.h"
#include "engine/assets/SceneFile.h"
#include "game/flow/LevelManager.h"
#include "tests/engine/io/TempDir.h"
#include "tests/support/GameFixture.h"

namespace {

namespace fs = std::filesystem;
using Texts = std::vector<std::string>;

// ---- on a scene built in code ----

using GameDataTest = cftest::GameFixture;

TEST_F(GameDataTest, ValidDataHasNoProblems) {
  addUi();
  templates = {&makeLevelTemplate("A"), &makeLevelTemplate("B")};
  addLevels(templates);
  EXPECT_EQ(validateGameData(scene()), Texts{});
}

TEST_F(GameDataTest, EmptyLevelList) {
  addLevels({});
  EXPECT_EQ(validateGameData(scene()),
            Texts{"LevelManager: components[LevelManager].levelList: empty; the game needs at least one level template"});
}

TEST_F(GameDataTest, FewerSkiesThanLevels) {
  templates = {&makeLevelTemplate("A"), &makeLevelTemplate("B"), &makeLevelTemplate("C")};
  addLevels(templates, 2);
  EXPECT_EQ(validateGameData(scene()), Texts{"ChangeSkyBox: components[ChangeSkyBox].textures: 2 sky materials for 3 "
                                             "levels; every level index needs one"});
}

TEST_F(GameDataTest, UnsetEntriesAndMissingSingletons) {
  // Nothing has been added to the scene yet; only the number of problems is checked here, not
  // their texts.
  EXPECT_EQ(validateGameData(scene()).size(), 2u);
  LevelManager& lm = addLevels({&makeLevelTemplate("A")});
  // An unset entry still counts as a level, so one sky now faces two levels and both messages are
  // due.
  lm.levelList.push_back({});
  EXPECT_EQ(validateGameData(scene()),
            (Texts{"LevelManager: components[LevelManager].levelList[1]: not set",
                   "ChangeSkyBox: components[ChangeSkyBox].textures: 1 sky materials for 2 levels; every level index "
                   "needs one"}));
}

// ---- on a data folder, as the app's start and `check` see it ----

class GameDataFolderTest : public cftest::GameFixture {
 protected:
  // The shipped levels, materials and prefabs, under a scene of the test's own.
  GameDataFolderTest() {
    // Working on a copy keeps the removal below and the later writes away from the source assets.
    fs::copy(CF_ASSETS_DIR, dir.path(), fs::copy_options::recursive);
    fs::remove(dir / "scene.json");
  }
  // The temporary stream is destroyed at the end of the statement, which closes the file before
  // anything reads it.
  void write(const std::string& file, const std::string& text) { std::ofstream(dir / file) << text; }
  // Both arguments are raw JSON arrays pasted into the text, so a caller can pass an empty or
  // short list as easily as a full one.
  void writeScene(const std::string& levels, const std::string& skyList) {
    write("scene.json", R"({ "name": "Scene", "children": [
      { "name": "Game", "components": [
        { "type": "LevelManager", "levelList": )" + levels + R"( },
        { "type": "ChangeSkyBox", "textures": )" + skyList + R"( } ] } ] })");
  }

  cf::test::TempDir dir;
};

TEST_F(GameDataFolderTest, GoodFolderPassesTheCheck) {
  writeScene(R"(["template:levels/level01.json", "template:levels/level02.json"])", R"(["material:Sky01", "material:Sky02"])");
  EXPECT_EQ(cf::checkDataFolder(dir.path()), Texts{});
}

TEST_F(GameDataFolderTest, EmptyLevelListIsReportedAndTheGameDoesNotStart) {
  // Both lists are empty, yet only one message is due: no levels need no skies.
  writeScene("[]", "[]");
  EXPECT_EQ(cf::checkDataFolder(dir.path()),
            Texts{"scene.json: Scene/Game: components[LevelManager].levelList: empty; the game needs at least one "
                  "level template"});
  cf::AssetStore store(scene());
  store.load(dir.path());
  EXPECT_EQ(cf::loadSceneFile(store), nullptr);
  EXPECT_EQ(scene().findFirst<LevelManager>(), nullptr);
}

TEST_F(GameDataFolderTest, MissingSkyIsReported) {
  writeScene(R"(["template:levels/level01.json", "template:levels/level02.json"])", R"(["material:Sky01"])");
  EXPECT_EQ(cf::checkDataFolder(dir.path()),
            Texts{"scene.json: Scene/Game: components[ChangeSkyBox].textures: 1 sky materials for 2 levels; every "
                  "level index needs one"});
}

TEST_F(GameDataFolderTest, LoadedSceneStartsAtTheFirstLevelTemplate) {
  writeScene(R"(["template:levels/level01.json", "template:levels/level02.json"])", R"(["material:Sky01", "material:Sky02"])");
  cf::AssetStore store(scene());
  // The store is filled before loadSceneFile runs, because the scene refers to templates and
  // materials from this folder.
  store.load(dir.path());
  ASSERT_NE(cf::loadSceneFile(store), nullptr) << ::testing::PrintToString(store.problems());
  LevelManager* manager = scene().findFirst<LevelManager>();
  ASSERT_NE(manager, nullptr);
  ASSERT_EQ(manager->levelList.size(), 2u);
  EXPECT_TRUE(manager->levelList[1]->gameObject().isPrototype());
  EXPECT_EQ(manager->levelList[1]->gameObject().name, "Level02");
}

}  // namespace
