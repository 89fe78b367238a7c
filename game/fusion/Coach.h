#pragma once
// Leads a new player through a level: a one-line hint for the next step after
// Start, a pointing hand on the first level until the first merge, a short
// "can't" answer when a tap is refused, and a small statue of the form the pick
// will make above the merge button once it turns on.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Ui.h"
#include "game/fusion/FusionTypes.h"

class Level;

class Coach : public cf::Component {
 public:
  /// Child "Hint": the next step.
  cf::Ref<cf::Text> hintTxt;
  /// Child "Hand": the pointing hand (first level only).
  cf::Ref<cf::GameObject> hand;
  /// Child "Answer": why the last tap was refused.
  cf::Ref<cf::Text> answerTxt;

  void awake() override;
  void update() override;

  /// The next step for a level in this state ("" when there is none to show).
  static const char* HintFor(bool started, bool merged, int picks, bool buttonOn, bool firePick);
  /// Why a tap on a grey merge button does nothing.
  static std::string ButtonRefusal(int picks, bool firePick);
  /// Why a row creature that cannot be picked now refuses the tap.
  static std::string CreatureRefusal(MaterialType tapped, const Level& level);

  /// Shows `why` for a moment (the live coach, if there is one).
  static void Answer(const std::string& why);

 private:
  void showHint(const Level& level);
  void pointHand(const Level& level);
  void showAnswer();
  void showPreview(Level& level);

  double answerLeft_ = 0;
  double clock_ = 0;
  PlayerType previewForm_ = PlayerType::None;
  cf::Ref<cf::GameObject> preview_;
  cf::Ref<Level> previewLevel_;
};
