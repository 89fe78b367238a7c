#include "game/ui/LosePanel.h"

#include "engine/core/Reflect.h"
#include "game/flow/ChildLookup.h"
#include "game/flow/LevelManager.h"
#include "game/ui/UIManager.h"

CF_COMPONENT(LosePanel) {}

void LosePanel::awake() {
  reloadBtn = lookup::childComponent<cf::Button>(gameObject(), "Reload");
  if (cf::Button* button = reloadBtn.get()) {
    cf::Ref<LosePanel> self(this);
    button->addListener([self] {
      if (LosePanel* panel = self.get()) panel->OnReloadButtonClick();
    });
  }
}

void LosePanel::OnReloadButtonClick() {
  LevelManager::Instance().ReloadLevel();
  UIManager::Instance().SetLosePanelActive(false);
}
