/*
 * Checks that the UI manager finds its panels and effect point below its own object, switches each
 * panel on and off, and copes with missing children. The panels are compared by address with the
 * parts addUi() returned, so a second panel of the same type would not pass.
 */
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "game/ui/UIManager.h"

#include <gtest/gtest.h>

#include "game/ui/LosePanel.h"
#include "game/ui/MainPanel.h"
#include "game/ui/WinPanel.h"
#include "tests/support/GameFixture.h"

namespace {

using UIManagerTest = cftest::GameFixture;

TEST_F(UIManagerTest, FindsItsPanelsInactiveOnesToo) {
  cftest::UiParts ui = addUi();
  UIManager& manager = UIManager::Instance();
  EXPECT_EQ(&manager, ui.manager);
  EXPECT_EQ(manager.mainPanel().get(), ui.mainPanel);
  EXPECT_EQ(manager.winPanel().get(), ui.winPanel);
  EXPECT_EQ(manager.losePanel().get(), ui.losePanel);
  EXPECT_EQ(manager.effectPoint.get(), ui.effectPoint);
  EXPECT_EQ(&manager.GetEffectTrs(), &ui.effectPoint->transform());
}

TEST_F(UIManagerTest, ShowsAndHidesPanels) {
  cftest::UiParts ui = addUi();
  UIManager& manager = UIManager::Instance();
  manager.SetWinPanelActive(true);
  EXPECT_TRUE(ui.winPanel->gameObject().activeSelf());
  EXPECT_TRUE(ui.winPanel->nextBtn);  // looked up at its first showing
  manager.SetWinPanelActive(false);
  EXPECT_FALSE(ui.winPanel->gameObject().activeSelf());
  manager.SetLosePanelActive(true);
  EXPECT_TRUE(ui.losePanel->gameObject().activeSelf());
  // Like the win panel's button, this reference is expected to be set as soon as the panel is
  // shown, with no frame stepped.
  EXPECT_TRUE(ui.losePanel->reloadBtn);
  manager.SetMainPanelActive(false);
  EXPECT_FALSE(ui.mainPanel->gameObject().activeSelf());
}

TEST_F(UIManagerTest, MissingPanelsAreReportedNotFatal) {
  cf::GameObject& go = scene().createObject("BareUI");
  // The object is already active, so the lookup runs during addComponent and its reports are in
  // the log without a step. Each missing child is named once, and its reference stays empty.
  go.addComponent<UIManager>();
  EXPECT_EQ(log().count("BareUI: missing child \"WinPanel\""), 1u);
  EXPECT_EQ(log().count("BareUI: missing child \"EffectPoint\""), 1u);
  EXPECT_FALSE(UIManager::Instance().mainPanel());
}

}  // namespace
