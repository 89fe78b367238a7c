#pragma once
// The win panel: Next pays the level reward and advances to the next level.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Ui.h"

class WinPanel : public cf::Component {
 public:
  /// Reward of a won level, in coins.
  static constexpr int kReward = 100;

  /// Child "Next".
  cf::Ref<cf::Button> nextBtn;
  /// Child "Amount": the reward, counting up while the panel shows.
  cf::Ref<cf::Text> amountTxt;

  void awake() override;
  void update() override;
  /// Hiding the panel makes its next showing payable again.
  void onDisable() override;
  void OnNextButtonClick();

 private:
  // A showing of the panel pays once, however often Next is tapped.
  bool paid_ = false;
  double shownFor_ = 0;
};
