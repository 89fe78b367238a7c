#include "game/flow/Level.h"

#include "engine/core/Reflect.h"
#include "game/flow/TargetPoint.h"
#include "game/fusion/MergeButton.h"
#include "game/fusion/PlayerMove.h"
#include "game/fusion/SelectPlayer.h"
#include "game/fusion/SelectProp.h"

CF_COMPONENT(Level) {
  t.field("levelType", &Level::levelType);
  t.field("selectProp", &Level::selectProp).required();
  t.field("mergeButton", &Level::mergeButton).required();
  t.field("targetPoint", &Level::targetPoint).required();
  t.field("selectPlayer", &Level::selectPlayer).required();
  t.field("playerMove", &Level::playerMove);
  t.field("playerType", &Level::playerType);
  t.field("GameOver", &Level::GameOver);
  t.field("t", &Level::t);
}

void Level::awake() {
  // The hero's root carries both the switcher and the mover.
  SelectPlayer* hero = selectPlayer.get();
  playerMove = hero ? hero->getComponent<PlayerMove>() : nullptr;
}
