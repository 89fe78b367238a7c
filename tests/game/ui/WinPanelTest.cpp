#include "game/ui/WinPanel.h"

#include <gtest/gtest.h>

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
  /// Steps until the balance changes (at most `limit` frames); false if it never does.
  bool stepUntilCredit(int limit = 120) {
    const int before = money();
    for (int i = 0; i < limit; ++i) {
      stepFrames(1);
      if (money() != before) return true;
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
  ASSERT_TRUE(stepUntilCredit());
  EXPECT_EQ(money(), 35);  // one coin of 5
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
  EXPECT_EQ(money(), 70);
  EXPECT_EQ(levelIndex(), 0);
}

}  // namespace
