#include "game/challenges/ActionBase.h"

#include "engine/core/Reflect.h"
#include "game/flow/Level.h"

CF_COMPONENT(ActionBase) {}

void ActionBase::awake() { level = getComponent<Level>(); }

void ActionBase::FinishChallenge() {}
