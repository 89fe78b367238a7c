/*
 * Drives the main panel's widgets and moves the coin counter as reward coins land. awake finds the
 * children, then hooks up the start button, the coin spawner and the arrows; start loads the
 * counter from GameManager's money. AddCoin launches a spray, and each landing comes back through
 * onReceivedCoin into CoinReceived, which changes only the shown number.
 */
#include "game/ui/MainPanel.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "game/flow/ChildLookup.h"
#include "game/flow/GameManager.h"
#include "game/ui/CoinTweenPanel.h"

CF_COMPONENT(MainPanel) {
  t.field("coinTween", &MainPanel::coinTween);
  t.field("coinTxt", &MainPanel::coinTxt);
  t.field("startBtn", &MainPanel::startBtn);
  t.field("titleTxt", &MainPanel::titleTxt);
  t.field("coinRT", &MainPanel::coinRT);
  t.field("coinTargetTrs", &MainPanel::coinTargetTrs);
  t.field("leftMove", &MainPanel::leftMove);
  t.field("rightMove", &MainPanel::rightMove);
}

void MainPanel::awake() {
  // Must come first: the start button and arrow listeners below are attached to the references it
  // fills.
  FindChildren();
  if (cf::Button* button = startBtn.get()) {
    cf::Ref<MainPanel> self(this);
    button->addListener([self] {
      if (MainPanel* panel = self.get()) panel->OnStartButtonClick();
    });
  }
  SubscribeToCoinFlight();
  ListenToArrows();
}

void MainPanel::ListenToArrows() {
  cf::Ref<MainPanel> self(this);
  for (const auto& [arrow, right] : {std::pair{leftMove, false}, std::pair{rightMove, true}}) {
    cf::GameObject* go = arrow.get();
    cf::Button* button = go ? go->getComponent<cf::Button>() : nullptr;
    if (!button) continue;
    // The init-capture copies the structured binding, which a plain capture does not allow before
    // C++20. onArrow is read at tap time, so it may be set or replaced after this runs.
    button->addListener([self, right = right] {
      MainPanel* panel = self.get();
      if (panel && panel->onArrow) panel->onArrow(right);
    });
  }
}

void MainPanel::FindChildren() {
  const cf::GameObject& me = gameObject();
  coinTxt = lookup::childComponent<cf::Text>(me, "Coin/Text");
  startBtn = lookup::childComponent<cf::Button>(me, "Start");
  titleTxt = lookup::childComponent<cf::Text>(me, "Title/Text");
  if (cf::GameObject* anchor = lookup::child(me, "CoinAnchor")) coinRT = anchor->transform();
  if (cf::GameObject* icon = lookup::child(me, "Coin/Image")) coinTargetTrs = icon->transform();
  leftMove = lookup::child(me, "SliderMove/left");
  rightMove = lookup::child(me, "SliderMove/right");
}

void MainPanel::SubscribeToCoinFlight() {
  CoinTweenPanel* spawner = coinTween.get();
  if (!spawner) {
    cf::log::errorf("{}: MainPanel.coinTween is not set; reward coins cannot be credited", gameObject().path());
    return;
  }
  cf::Ref<MainPanel> self(this);
  spawner->onReceivedCoin.AddListener([self](int count) {
    if (MainPanel* panel = self.get()) panel->CoinReceived(count);
  });
}

void MainPanel::start() { SetCoin(GameManager::Instance().money); }

// Level indices count from 0, so index 0 reads "Level1".
void MainPanel::SetTitleText(int levelIndex) { titleTxt->text = "Level" + std::to_string(levelIndex + 1); }

void MainPanel::SetCoin(int num) {
  shownCoins_ = num;
  coinTxt->text = std::to_string(num);
}

void MainPanel::SetLeftMoveActive(bool value) { leftMove->setActive(value); }

void MainPanel::SetRightMoveActive(bool value) { rightMove->setActive(value); }

void MainPanel::OnStartButtonClick() {
  GameManager::Instance().isStart = true;
  startBtn->gameObject().setActive(false);
}

// The action is not passed as the spray's onComplete: it waits in coinAction and runs at the first
// landing, not the last. A call without an action leaves a pending one in place.
void MainPanel::AddCoin(int count, std::function<void()> action) {
  coinTween->ShowCoins(coinRT->position(), *coinTargetTrs, count, 2, nullptr, 1.0f);
  if (action) coinAction = std::move(action);
}

void MainPanel::CoinReceived(int count) {
  // The balance was credited and stored when the reward began.
  SetCoin(GameManager::AddCoins(shownCoins_, count));
  if (coinAction) {
    // Cleared before it runs, so an action that sets a new one keeps it.
    std::function<void()> action = std::move(coinAction);
    // A moved-from std::function has an unspecified state, so it is emptied explicitly; otherwise
    // the next landing might run it again.
    coinAction = nullptr;
    action();
  }
}
