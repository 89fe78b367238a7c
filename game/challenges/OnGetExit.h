#pragma once
// State behaviour on the hero's coconut "Get" state: drops animator layer 1
// back to weight 0 whenever the state exits.
#include "engine/anim/Animator.h"

class OnGetExit : public cf::StateMachineBehaviour {
 public:
  void onStateExit(cf::Animator& animator, const cf::AnimatorStateInfo& info, int layerIndex) override;
};
