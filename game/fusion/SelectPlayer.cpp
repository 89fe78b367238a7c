#include "game/fusion/SelectPlayer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "game/fusion/PlayerMove.h"

CF_COMPONENT(SelectPlayer) {
  t.field("playerType", &SelectPlayer::playerType);
  t.field("selectMan", &SelectPlayer::selectMan).nonEmpty().uniqueBy("playerType");
  t.field("defaultGo", &SelectPlayer::defaultGo).required();
  t.field("spiritCB", &SelectPlayer::spiritCB);
}

void SelectPlayer::ChangeMan(PlayerType player) {
  playerType = player;
  if (cf::GameObject* def = defaultGo.get()) def->setActive(false);
  PlayerMove* mover = getComponent<PlayerMove>();
  for (const SelectMan& man : selectMan) {
    if (man.playerType != player) continue;
    cf::GameObject* model = man.go.get();
    if (!model) continue;
    model->setActive(true);
    if (!mover) continue;
    mover->model = model;
    mover->SetAnimator(model->getComponentInChildren<cf::Animator>());
  }
}

void SelectPlayer::CloseSpiritCBAnimator() {
  if (cf::Animator* a = spiritCB.get()) a->enabled = false;
}
