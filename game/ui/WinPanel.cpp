#include "game/ui/WinPanel.h"

#include "engine/core/Reflect.h"
#include "game/flow/ChildLookup.h"
#include "game/flow/Data.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "engine/core/Runtime.h"
#include "game/ui/MainPanel.h"
#include "game/ui/Outcome.h"
#include "game/ui/UIManager.h"

CF_COMPONENT(WinPanel) {}

void WinPanel::awake() {
  nextBtn = lookup::childComponent<cf::Button>(gameObject(), "Next");
  amountTxt = lookup::childComponent<cf::Text>(gameObject(), "Amount");
  if (cf::Button* button = nextBtn.get()) {
    cf::Ref<WinPanel> self(this);
    button->addListener([self] {
      if (WinPanel* panel = self.get()) panel->OnNextButtonClick();
    });
  }
}

void WinPanel::update() {
  constexpr double kCountSeconds = 0.6;
  shownFor_ += cf::gameClock().deltaTime();
  if (cf::Text* amount = amountTxt.get()) amount->text = outcome::RewardText(kReward, shownFor_, kCountSeconds);
}

void WinPanel::onDisable() {
  paid_ = false;
  shownFor_ = 0;
}

void WinPanel::OnNextButtonClick() {
  // A second tap while the first reward is still in the air would pay twice.
  if (paid_) return;
  paid_ = true;
  // Paid and stored, with the level it leads to, before any coin flies: a
  // crash or a closed window keeps the whole reward or none of it.
  GameManager::Instance().Credit(kReward, {{Data::CURRENTLEVEL, LevelManager::Instance().NextLevelIndex()}});
  UIManager::Instance().mainPanel()->AddCoin(kReward, [] {
    LevelManager::Instance().LoadNextLevel();
    UIManager::Instance().SetWinPanelActive(false);
  });
}
