/*
 * Checks the main panel inside a UI built by the shared fixture: which child objects its
 * references point at, the title and counter texts, the start button, the slider hints and the
 * pending coin action. Each test first fills ui, through addUi() when the UI alone is enough or
 * buildGame() when the managers and a level take part, and then reaches the panel through main().
 * A stored balance is written to the settings before buildGame(), because the game picks it up
 * while it is being built.
 */
#include "engine/core/GameObject.h"
#include "game/ui/MainPanel.h"

#include <gtest/gtest.h>

#include "engine/io/Settings.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/ui/LosePanel.h"
#include "game/ui/UIManager.h"
#include "game/ui/WinPanel.h"
#include "tests/support/GameFixture.h"

namespace {

class MainPanelTest : public cftest::GameFixture {
 protected:
  // Dereferences ui.mainPanel, so a test has to assign ui before its first call.
  MainPanel& main() { return *ui.mainPanel; }
  cftest::UiParts ui;
};

TEST_F(MainPanelTest, FindsItsChildren) {
  ui = addUi();
  cf::GameObject& go = main().gameObject();
  EXPECT_EQ(main().coinTxt->gameObject().path(), go.path() + "/Coin/Text");
  EXPECT_EQ(main().startBtn->gameObject().path(), go.path() + "/Start");
  EXPECT_EQ(main().titleTxt->gameObject().path(), go.path() + "/Title/Text");
  EXPECT_EQ(main().coinRT->gameObject().path(), go.path() + "/CoinAnchor");
  EXPECT_EQ(main().coinTargetTrs->gameObject().path(), go.path() + "/Coin/Image");
  EXPECT_EQ(main().leftMove->path(), go.path() + "/SliderMove/left");
  EXPECT_EQ(main().rightMove->path(), go.path() + "/SliderMove/right");
  EXPECT_FALSE(main().coinAction);
}

TEST_F(MainPanelTest, FirstLevelShowsTitleAndZeroBalance) {
  ui = buildGame(2);
  EXPECT_EQ(main().titleTxt->text, "Level1");
  EXPECT_EQ(main().coinTxt->text, "0");
}

TEST_F(MainPanelTest, CounterShowsTheStoredBalance) {
  cf::Settings::get().setInt("Money", 1250);
  ui = buildGame(1);
  EXPECT_EQ(main().coinTxt->text, "1250");
}

TEST_F(MainPanelTest, TitleAndCounterTexts) {
  ui = addUi();
  // The index counts from zero and the title from one, so 9 reads "Level10".
  main().SetTitleText(9);
  EXPECT_EQ(main().titleTxt->text, "Level10");
  main().SetCoin(-5);
  EXPECT_EQ(main().coinTxt->text, "-5");
}

TEST_F(MainPanelTest, StartButtonSetsTheFlagAndGoesAway) {
  ui = buildGame(1);
  EXPECT_FALSE(GameManager::Instance().isStart);
  main().startBtn->click();
  EXPECT_TRUE(GameManager::Instance().isStart);
  EXPECT_FALSE(main().startBtn->gameObject().activeSelf());
  // A level load after the start must leave isStart set, even once a frame has run.
  LevelManager::Instance().LoadNextLevel();
  stepFrames(1);
  EXPECT_TRUE(GameManager::Instance().isStart);
}

TEST_F(MainPanelTest, SliderHints) {
  ui = addUi();
  main().SetLeftMoveActive(false);
  main().SetRightMoveActive(false);
  EXPECT_FALSE(main().leftMove->activeSelf());
  EXPECT_FALSE(main().rightMove->activeSelf());
  main().SetRightMoveActive(true);
  EXPECT_TRUE(main().rightMove->activeSelf());
  EXPECT_FALSE(main().leftMove->activeSelf());
}

// The balance is credited when a reward begins; a landing coin only moves the counter.
TEST_F(MainPanelTest, CoinReceivedMovesTheCounterAndRunsThePendingActionOnce) {
  cf::Settings::get().setInt("Money", 10);
  ui = buildGame(1);
  int runs = 0;
  main().coinAction = [&] { ++runs; };
  // The counter goes from 10 to 15, while the balance in memory and in the settings stays 10.
  main().CoinReceived(5);
  EXPECT_EQ(GameManager::Instance().money, 10);
  EXPECT_EQ(main().coinTxt->text, "15");
  EXPECT_EQ(cf::Settings::get().getInt("Money"), 10);
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(main().coinAction);
  main().CoinReceived(0);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(main().coinTxt->text, "15");
}

TEST_F(MainPanelTest, ActionSetByThePendingActionIsKept) {
  ui = buildGame(1);
  int second = 0;
  // The running action installs its own successor. CoinReceived therefore has to empty coinAction
  // before it runs what was in it; emptying it afterwards would wipe the successor and second
  // would stay 0.
  main().coinAction = [&] { main().coinAction = [&] { ++second; }; };
  main().CoinReceived(1);
  EXPECT_TRUE(main().coinAction);
  main().CoinReceived(1);
  EXPECT_EQ(second, 1);
}

TEST_F(MainPanelTest, ReloadFromTheLosePanel) {
  cf::Settings::get().setInt("Money", 40);
  ui = buildGame(3);
  LevelManager::Instance().LoadNextLevel();
  // Kept only to compare addresses: the reload replaces the level, so this pointer must not be
  // dereferenced afterwards.
  Level* before = liveLevel();
  UIManager::Instance().SetLosePanelActive(true);
  ui.losePanel->reloadBtn->click();
  EXPECT_FALSE(ui.losePanel->gameObject().activeSelf());
  // LoadNextLevel moved the index from 0 to 1, and the reload builds a new level at that same
  // index.
  EXPECT_EQ(LevelManager::Instance().CurrentLevelIndex(), 1);
  EXPECT_NE(liveLevel(), before);
  EXPECT_EQ(GameManager::Instance().money, 40);
  EXPECT_EQ(main().coinTxt->text, "40");
}

}  // namespace
