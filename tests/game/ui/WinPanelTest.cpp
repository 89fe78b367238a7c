#include "engine/core/GameObject.h"
#include "game/ui/WinPanel.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/io/Settings.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/ui/CoinTween.h"
#include "game/ui/CoinTweenPanel.h"
#include "game/ui/MainPanel.h"
#include "game/ui/UIManager.h"
#include "tests/support/GameFixture.h"

namespace {

// The reward of a won level: Next flies 100 coins into the counter and the
// first landing coin loads the next level and hides the win panel.
class CoinRewardTest : public cftest::GameFixture {
 protected:
  void SetUp() override {
    cf::Settings::get().setInt("Money", 30);
    ui = buildGame(3);
    UIManager::Instance().SetWinPanelActive(true);
    stepFrames(1);
  }
  int money() { return GameManager::Instance().money; }
  std::string counter() { return ui.mainPanel->coinTxt->text; }
  bool winShown() { return ui.winPanel->gameObject().activeSelf(); }
  int levelIndex() { return LevelManager::Instance().CurrentLevelIndex(); }
  void tapNext() { ui.winPanel->nextBtn->click(); }
  /// Steps until the first coin lands and moves the counter (at most `limit` frames).
  bool stepUntilLanding(int limit = 120) {
    const std::string before = counter();
    for (int i = 0; i < limit; ++i) {
      stepFrames(1);
      if (counter() != before) return true;
    }
    return false;
  }

  cftest::UiParts ui;
};

TEST_F(CoinRewardTest, NextPaysExactlyOneHundredCoinByCoin) {
  tapNext();
  std::vector<std::string> shown{counter()};
  for (int i = 0; i < 90; ++i) {
    stepFrames(1);
    if (shown.back() != counter()) shown.push_back(counter());
  }
  EXPECT_EQ(money(), 130);
  EXPECT_EQ(counter(), "130");
  EXPECT_EQ(cf::Settings::get().getInt("Money"), 130);
  // Every landing shows its sum: 20 coins of 5, some landing in the same frame.
  ASSERT_GE(shown.size(), 3u);
  EXPECT_EQ(shown.front(), "30");
  for (size_t i = 1; i < shown.size(); ++i) {
    const int before = std::stoi(shown[i - 1]), now = std::stoi(shown[i]);
    EXPECT_GT(now, before);
    EXPECT_EQ((now - before) % 5, 0);
  }
}

TEST_F(CoinRewardTest, FirstLandingLoadsTheNextLevelWhileTheRestFly) {
  Level* before = liveLevel();
  tapNext();
  EXPECT_EQ(levelIndex(), 0);
  EXPECT_TRUE(winShown());
  ASSERT_TRUE(stepUntilLanding());
  EXPECT_EQ(counter(), "35");  // one coin of 5
  EXPECT_EQ(levelIndex(), 1);
  EXPECT_EQ(ui.mainPanel->titleTxt->text, "Level2");
  EXPECT_FALSE(winShown());
  EXPECT_NE(liveLevel(), before);
  EXPECT_FALSE(ui.mainPanel->coinAction);
  int flying = 0;
  for (const auto& coin : ui.coinFlight->coinTweens) flying += coin->IsFlying() ? 1 : 0;
  EXPECT_EQ(flying, 19);
  stepSeconds(1.5);
  EXPECT_EQ(money(), 130);
  EXPECT_EQ(levelIndex(), 1);
}

TEST_F(CoinRewardTest, SecondTapOnTheSamePanelPaysNothingMore) {
  tapNext();
  stepFrames(3);
  tapNext();
  stepSeconds(1.5);
  EXPECT_EQ(money(), 130);
  EXPECT_EQ(levelIndex(), 1);
}

TEST_F(CoinRewardTest, EachShowingOfThePanelPaysOnce) {
  tapNext();
  stepSeconds(1.5);
  UIManager::Instance().SetWinPanelActive(true);
  tapNext();
  stepSeconds(1.5);
  EXPECT_EQ(money(), 230);
  EXPECT_EQ(levelIndex(), 2);
}

TEST_F(CoinRewardTest, AddCoinKeepsThePendingActionWhenGivenNone) {
  int runs = 0;
  ui.mainPanel->AddCoin(20, [&] { ++runs; });
  ui.mainPanel->AddCoin(20);
  stepSeconds(1.5);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(counter(), "70");
  EXPECT_EQ(money(), 30) << "the flight only moves the counter";
  EXPECT_EQ(levelIndex(), 0);
}

// The whole reward and the level it leads to are stored in one write at the
// tap, before any coin flies: a kill or a closed window in the flight keeps it
// (it used to be paid coin by coin, and closing at 0.3 s kept none).
TEST_F(CoinRewardTest, NextStoresTheWholeRewardAndTheNextLevelAtOnce) {
  tapNext();
  EXPECT_EQ(money(), 130);
  EXPECT_EQ(cf::Settings::get().getInt("Money"), 130);
  EXPECT_EQ(cf::Settings::get().getInt("CurrentLevel"), 1);
  EXPECT_EQ(counter(), "30") << "the counter waits for the coins";
  stepSeconds(0.3);
  runtime().quit();
  EXPECT_EQ(cf::Settings::get().getInt("Money"), 130);
  EXPECT_EQ(cf::Settings::get().getInt("CurrentLevel"), 1);
}

// A full balance stays full and the counter never shows more (a win at the
// largest 32-bit balance used to overflow).
TEST_F(CoinRewardTest, BalanceSaturatesAtTheLargest32BitValue) {
  for (const int before : {INT32_MAX, INT32_MAX - 30}) {
    SCOPED_TRACE(before);
    GameManager::Instance().money = before;
    ui.mainPanel->SetCoin(before);
    UIManager::Instance().SetWinPanelActive(true);
    stepFrames(1);
    tapNext();
    stepSeconds(1.5);
    EXPECT_EQ(money(), INT32_MAX);
    EXPECT_EQ(counter(), std::to_string(INT32_MAX));
    EXPECT_EQ(cf::Settings::get().getInt("Money"), INT32_MAX);
  }
}

}  // namespace
