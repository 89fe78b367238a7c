/*
 * Covers the life of the money balance: it is read from the settings when the singleton is
 * created, changed through Credit, and stored on a credit, on quit and on a save step. Each test
 * puts the setting or the field in place, triggers one of these moments and compares.
 */
#include "engine/core/Scene.h"
#include "game/flow/GameManager.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/io/Log.h"
#include "engine/io/Settings.h"
#include "tests/support/GameFixture.h"

namespace {

using GameManagerTest = cftest::GameFixture;

TEST_F(GameManagerTest, BalanceStartsAtZeroWithoutStoredKey) {
  GameManager& gm = GameManager::Instance();
  EXPECT_EQ(gm.money, 0);
  EXPECT_FALSE(gm.isStart);
}

TEST_F(GameManagerTest, BalanceIsReadOnCreation) {
  cf::Settings::get().setInt("Money", 350);
  EXPECT_EQ(GameManager::Instance().money, 350);
}

// Stored values outside the balance's range read as the nearest valid one, with a warning.
TEST_F(GameManagerTest, StoredBalanceIsReadWithinRange) {
  struct Case {
    int stored, read;
  };
  for (const Case c : {Case{-5, 0}, Case{INT32_MIN, 0}, Case{INT32_MAX, INT32_MAX}, Case{0, 0}}) {
    SCOPED_TRACE(c.stored);
    // The balance is read on creation, so the previous case's manager must be destroyed and swept
    // before the next stored value can count.
    if (GameManager* old = scene().findFirst<GameManager>()) scene().destroy(old->gameObject());
    scene().sweep();
    cf::Settings::get().setInt("Money", c.stored);
    cf::log::Capture capture;
    EXPECT_EQ(GameManager::Instance().money, c.read);
    EXPECT_EQ(capture.texts(cf::log::Level::Warn).size(), c.stored == c.read ? 0u : 1u);
  }
}

TEST_F(GameManagerTest, CreditSaturatesAndStoresWithWhatGoesAlong) {
  struct Case {
    int before, count, after;
  };
  // INT32_MAX - 50 plus 100 would overflow, so the result stops at INT32_MAX; 20 minus 100 stops
  // at 0.
  for (const Case c : {Case{30, 100, 130}, Case{INT32_MAX, 100, INT32_MAX}, Case{INT32_MAX - 50, 100, INT32_MAX},
                       Case{20, -100, 0}}) {
    SCOPED_TRACE(c.before);
    GameManager& gm = GameManager::Instance();
    gm.money = c.before;
    // The extra pair must reach the settings even when the balance was clamped.
    gm.Credit(c.count, {{"CurrentLevel", 4}});
    EXPECT_EQ(gm.money, c.after);
    EXPECT_EQ(cf::Settings::get().getInt("Money"), c.after);
    EXPECT_EQ(cf::Settings::get().getInt("CurrentLevel"), 4);
  }
}

TEST_F(GameManagerTest, BalanceIsStoredOnQuit) {
  GameManager::Instance().money = 120;
  runtime().quit();
  EXPECT_EQ(cf::Settings::get().getInt("Money"), 120);
}

TEST_F(GameManagerTest, BalanceIsStoredOnSaveStep) {
  GameManager::Instance().money = 75;
  runtime().saveStep();
  EXPECT_EQ(cf::Settings::get().getInt("Money"), 75);
}

}  // namespace
