#pragma once
#include "engine/core/Ref.h"
// Steps every live animator once a frame, in the runtime's Phase::Animators.
#include <vector>

#include "engine/core/Runtime.h"

namespace cf {

class Animator;

class AnimatorSystem : public Service {
 public:
  explicit AnimatorSystem(Runtime& runtime);

  /// Advances every enabled animator on an active object by the frame's game
  /// delta, in the order they were made. Animators made during the pass start next frame.
  void step();
  /// Animators register on creation, so a frame need not search the scene.
  void add(Animator& animator) { animators_.emplace_back(animator); }

 private:
  Runtime& runtime_;
  std::vector<Ref<Animator>> animators_;
  std::vector<Animator*> scratch_;
};

}  // namespace cf
