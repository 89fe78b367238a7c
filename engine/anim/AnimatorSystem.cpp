#include "engine/anim/AnimatorSystem.h"

#include "engine/anim/Animator.h"

namespace cf {

AnimatorSystem::AnimatorSystem(Runtime& runtime) : runtime_(runtime) {
  scratch_.reserve(64);
  runtime.onPhase(Phase::Animators, [this] { step(); });
}

// Components are freed only by the end-of-frame sweep, so the pointers
// taken here stay valid through the pass, whatever the events do.
void AnimatorSystem::step() {
  scratch_.clear();
  std::erase_if(animators_, [](const Ref<Animator>& a) { return !a; });
  for (const auto& a : animators_) scratch_.push_back(a.get());
  const float dt = float(runtime_.clock().deltaTime());
  for (Animator* a : scratch_)
    if (a->enabled && !a->isMarked() && a->activeInHierarchy()) a->advance(dt);
}

}  // namespace cf
