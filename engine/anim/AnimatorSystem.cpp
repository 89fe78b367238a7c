#include "engine/anim/AnimatorSystem.h"

#include "engine/anim/Animator.h"

namespace cf {

AnimatorSystem::AnimatorSystem(Runtime& runtime) : runtime_(runtime) {
  scratch_.reserve(64);
  runtime.onPhase(Phase::Animators, [this] { step(); });
}

// Components are freed only by the end-of-frame sweep, so the pointers
// collected here stay valid through the pass, whatever the events do.
void AnimatorSystem::step() {
  scratch_.clear();
  runtime_.scene().findAll<Animator>(scratch_);
  const float dt = float(runtime_.clock().deltaTime());
  for (Animator* a : scratch_)
    if (a->enabled && !a->isMarked() && a->gameObject().activeInHierarchy()) a->advance(dt);
}

}  // namespace cf
