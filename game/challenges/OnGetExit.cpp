/*
 * Clears layer 1 on exit, whatever layer the state sits on.
 */
#include "game/challenges/OnGetExit.h"

CF_STATE_BEHAVIOUR(OnGetExit);

void OnGetExit::onStateExit(cf::Animator& animator, const cf::AnimatorStateInfo&, int) {
  animator.setLayerWeight(1, 0);
}
