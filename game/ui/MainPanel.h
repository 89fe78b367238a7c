#pragma once
// The always-on panel: level title, coin counter, start button, slider hints,
// and the crediting of reward coins as they land.
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/ui/Ui.h"

class CoinTweenPanel;

class MainPanel : public cf::Component {
 public:
  /// The coin-flight spawner (editor-set).
  cf::Ref<CoinTweenPanel> coinTween;
  cf::Ref<cf::Text> coinTxt;
  cf::Ref<cf::Button> startBtn;
  cf::Ref<cf::Text> titleTxt;
  /// Where reward coins set off.
  cf::Ref<cf::Transform> coinRT;
  /// Where reward coins fly to (the coin icon).
  cf::Ref<cf::Transform> coinTargetTrs;
  cf::Ref<cf::GameObject> leftMove;
  cf::Ref<cf::GameObject> rightMove;
  /// An arrow tap (true: the right arrow); set by the live level's row.
  std::function<void(bool)> onArrow;
  /// Run by the next landing coin, then cleared.
  std::function<void()> coinAction;

  void awake() override;
  /// Shows the stored balance.
  void start() override;

  /// Title = "Level" + (levelIndex + 1).
  void SetTitleText(int levelIndex);
  void SetCoin(int num);
  void SetLeftMoveActive(bool value);
  void SetRightMoveActive(bool value);
  void OnStartButtonClick();

  /// Flies coins worth `count` to the counter; a given action becomes the pending one.
  /// The balance itself is credited by the caller (GameManager::Credit).
  void AddCoin(int count, std::function<void()> action = nullptr);
  /// Moves the counter by landed coins, then runs the pending action once.
  void CoinReceived(int count);
  /// The number the counter shows.
  int ShownCoins() const { return shownCoins_; }

 private:
  void FindChildren();
  void SubscribeToCoinFlight();
  void ListenToArrows();

  int shownCoins_ = 0;
};
