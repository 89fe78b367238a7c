#pragma once
// The lose panel: Reload plays the same level afresh.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Ui.h"

class LosePanel : public cf::Component {
 public:
  /// Child "Reload".
  cf::Ref<cf::Button> reloadBtn;

  void awake() override;
  void OnReloadButtonClick();
};
