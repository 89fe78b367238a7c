/*
 * Looks up the panels once in awake and switches them on request, with a sound cue for a win or a
 * loss. The setters use the stored references directly, so awake must have found the panels first.
 */
#include "game/ui/UIManager.h"

#include "engine/audio/SoundPlayer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "game/flow/ChildLookup.h"
#include "game/ui/LosePanel.h"
#include "game/ui/MainPanel.h"
#include "game/ui/WinPanel.h"

CF_COMPONENT(UIManager) {}

void UIManager::awake() {
  winPanel_ = lookup::childComponent<WinPanel>(gameObject(), "WinPanel");
  losePanel_ = lookup::childComponent<LosePanel>(gameObject(), "LosePanel");
  mainPanel_ = lookup::childComponent<MainPanel>(gameObject(), "MainPanel");
  effectPoint = lookup::child(gameObject(), "EffectPoint");
}

void UIManager::SetWinPanelActive(bool value) {
  winPanel_->gameObject().setActive(value);
  // Only showing plays the cue; hiding is silent.
  if (value) cf::soundCue("Win");
}

void UIManager::SetLosePanelActive(bool value) {
  // The message is written before the panel turns active, so it never appears with an old text.
  if (value) losePanel_->Explain();
  losePanel_->gameObject().setActive(value);
  if (value) cf::soundCue("Lose");
}

void UIManager::SetMainPanelActive(bool value) { mainPanel_->gameObject().setActive(value); }

cf::Transform& UIManager::GetEffectTrs() const { return effectPoint->transform(); }
