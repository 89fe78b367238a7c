/*
 * Exercises the look-up behind Instance(): a known instance is returned at once, otherwise the
 * scene is searched, and a new root object is made if the search fails. The log tells these paths
 * apart, since creation writes two lines, a find writes the object's name and a repeated read
 * writes nothing. Destroying the instance sends the next call back to the search.
 */
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "game/flow/MonoSingleton.h"

#include <gtest/gtest.h>

#include "game/flow/GameManager.h"
#include "game/flow/PlayerManager.h"
#include "tests/support/GameFixture.h"

namespace {

using SingletonTest = cftest::GameFixture;
using Texts = std::vector<std::string>;

TEST_F(SingletonTest, MadeWhenMissing_LogsCreationThenName_LaterReadsSilent) {
  GameManager& first = GameManager::Instance();
  EXPECT_EQ(log().texts(), (Texts{"GameManager单例已创建", "GameManager"}));
  EXPECT_EQ(first.gameObject().name, "GameManager");
  EXPECT_TRUE(first.gameObject().keepAcrossLoads);
  EXPECT_EQ(first.gameObject().parent(), nullptr);

  log().clear();
  EXPECT_EQ(&GameManager::Instance(), &first);
  EXPECT_EQ(&GameManager::Instance(), &first);
  EXPECT_TRUE(log().texts().empty());
}

TEST_F(SingletonTest, FoundInSceneLogsItsObjectNameOnly) {
  cf::GameObject& holder = scene().createObject("Managers");
  cf::GameObject& go = scene().createObject("Game Flow", &holder);
  GameManager& placed = go.addComponent<GameManager>();
  EXPECT_EQ(&GameManager::Instance(), &placed);
  EXPECT_EQ(log().texts(), (Texts{"Game Flow"}));
  // Only an object made by Instance() is flagged to outlive loads; one placed in the scene keeps
  // its own setting.
  EXPECT_FALSE(go.keepAcrossLoads);
}

TEST_F(SingletonTest, InactiveObjectIsNotFound) {
  cf::GameObject& go = scene().createObject("Sleeping");
  go.addComponent<PlayerManager>();
  // The search passes over inactive objects, so a second manager is made although one exists.
  go.setActive(false);
  PlayerManager& pm = PlayerManager::Instance();
  EXPECT_NE(&pm.gameObject(), &go);
  EXPECT_EQ(log().texts(), (Texts{"PlayerManager单例已创建", "PlayerManager"}));
}

TEST_F(SingletonTest, DestroyedInstanceIsLookedUpAgain) {
  cf::GameObject& go = scene().createObject("First");
  go.addComponent<GameManager>();
  GameManager::Instance();
  scene().destroy(go);
  // Marked objects are skipped by look-ups even before the sweep.
  cf::GameObject& second = scene().createObject("Second");
  GameManager& replacement = second.addComponent<GameManager>();
  stepFrames(1);
  // Cleared after the frame so that the comparison sees only what the next Instance() call writes.
  log().clear();
  EXPECT_EQ(&GameManager::Instance(), &replacement);
  EXPECT_EQ(log().texts(), (Texts{"Second"}));

  // With both candidates gone the search finds nothing, and the call falls back to making an
  // object.
  scene().destroy(second);
  stepFrames(1);
  log().clear();
  GameManager& made = GameManager::Instance();
  EXPECT_EQ(made.gameObject().name, "GameManager");
  EXPECT_EQ(log().texts(), (Texts{"GameManager单例已创建", "GameManager"}));
}

TEST_F(SingletonTest, EachClassHasItsOwnInstance) {
  GameManager& gm = GameManager::Instance();
  PlayerManager& pm = PlayerManager::Instance();
  EXPECT_NE(&gm.gameObject(), &pm.gameObject());
  pm.SetPlayerType(PlayerType::Spirit);
  EXPECT_EQ(PlayerManager::Instance().playerType, PlayerType::Spirit);
}

}  // namespace
