/*
 * Loads a whole data folder and starts its scene through loadSceneFile, once with good and once
 * with broken data. Good data must give one live root with awake components, while bad data must
 * leave the scene empty and the reasons in the log.
 */
#include "engine/assets/SceneFile.h"

#include <gtest/gtest.h>

#include "engine/assets/AssetStore.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/io/Log.h"
#include "tests/engine/assets/AssetTestTypes.h"

namespace cf {
namespace {

const std::filesystem::path kAssets = std::filesystem::path(CF_TEST_DATA) / "assets";

TEST(SceneFile, TheSceneGoesLiveAndItsLevelsStayTemplates) {
  Scene scene;
  AssetStore store(scene);
  store.load(kAssets / "good");
  GameObject* root = loadSceneFile(store);
  ASSERT_NE(root, nullptr);
  ASSERT_EQ(scene.roots().size(), 1u);
  EXPECT_EQ(scene.roots()[0].get(), root);
  EXPECT_FALSE(root->isPrototype());
  auto* mover = root->find("Manager")->getComponent<FixtureMover>();
  EXPECT_TRUE(mover->hasAwoken());
  // The reference must lead to the live Manager, not to an object of a template.
  EXPECT_EQ(mover->target.get(), &root->find("Manager")->transform());
  auto* table = root->find("Manager")->getComponent<FixtureTable>();
  ASSERT_EQ(table->levels.size(), 2u);
  EXPECT_TRUE(table->levels[0]->gameObject().isPrototype());
  // The levels are reachable through the table, yet a search of the scene must not find them.
  EXPECT_EQ(scene.findFirst<FixtureLevel>(), nullptr);
}

TEST(SceneFile, BadDataStartsNothingAndSaysWhy) {
  // Created before the load so that it sees what is logged during it.
  log::Capture capture;
  Scene scene;
  AssetStore store(scene);
  store.load(kAssets / "broken");
  EXPECT_EQ(loadSceneFile(store), nullptr);
  EXPECT_TRUE(scene.roots().empty());
  EXPECT_EQ(store.problems().size(), 3u);
  EXPECT_TRUE(capture.contains("prefabs/table.json: Table: components[FixtureMover].material: unknown material \"Charred\""));
}

}  // namespace
}  // namespace cf
