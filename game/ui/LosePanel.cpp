#include "game/ui/LosePanel.h"

#include "engine/core/Reflect.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "game/flow/ChildLookup.h"
#include "game/flow/Level.h"
#include "game/flow/LevelManager.h"
#include "game/ui/Outcome.h"
#include "game/ui/UIManager.h"

CF_COMPONENT(LosePanel) {}

void LosePanel::awake() {
  reloadBtn = lookup::childComponent<cf::Button>(gameObject(), "Reload");
  messageTxt = lookup::childComponent<cf::Text>(gameObject(), "Card/Message");
  if (cf::Button* button = reloadBtn.get()) {
    cf::Ref<LosePanel> self(this);
    button->addListener([self] {
      if (LosePanel* panel = self.get()) panel->OnReloadButtonClick();
    });
  }
}

void LosePanel::Explain() {
  // Called before the panel's first showing, so before its creation step ran.
  if (!messageTxt) messageTxt = lookup::childComponent<cf::Text>(gameObject(), "Card/Message");
  cf::Text* message = messageTxt.get();
  // Looked up, not made: a panel shown without a level manager says the generic line.
  LevelManager* levels = cf::scene().findFirst<LevelManager>();
  Level* level = levels ? levels->CurrentLevel().get() : nullptr;
  if (message && level) message->text = outcome::LoseMessage(level->levelType, level->playerType);
}

void LosePanel::OnReloadButtonClick() {
  LevelManager::Instance().ReloadLevel();
  UIManager::Instance().SetLosePanelActive(false);
}
