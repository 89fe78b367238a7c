#pragma once
// Swaps the visible hero model for the model of a form.
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/fusion/FusionRecords.h"
#include "game/fusion/FusionTypes.h"

class SelectPlayer : public cf::Component {
 public:
  /// The form last passed to ChangeMan.
  PlayerType playerType = PlayerType::None;
  /// The hero model of each form (inactive at the start).
  std::vector<SelectMan> selectMan;
  /// The model shown before the merge.
  cf::Ref<cf::GameObject> defaultGo;
  /// An extra animator, switched off by CloseSpiritCBAnimator.
  cf::Ref<cf::Animator> spiritCB;

  /// Hides the default model and activates the models of `player`; PlayerMove follows.
  void ChangeMan(PlayerType player);
  /// Disables `spiritCB`.
  void CloseSpiritCBAnimator();
};
