#pragma once
// The lose panel: Reload plays the same level afresh.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Ui.h"

class LosePanel : public cf::Component {
 public:
  /// Child "Reload".
  cf::Ref<cf::Button> reloadBtn;

  /// Child "Card/Message": what happened in the challenge.
  cf::Ref<cf::Text> messageTxt;

  void awake() override;
  /// Writes what happened in the live level's challenge onto the card.
  void Explain();
  void OnReloadButtonClick();
};
