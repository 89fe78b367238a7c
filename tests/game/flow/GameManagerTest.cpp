#include "game/flow/GameManager.h"

#include <gtest/gtest.h>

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
