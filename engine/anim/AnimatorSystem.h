#pragma once
// Steps every live animator once a frame, in the runtime's Phase::Animators.
#include <vector>

#include "engine/core/Runtime.h"

namespace cf {

class Animator;

class AnimatorSystem : public Service {
 public:
  explicit AnimatorSystem(Runtime& runtime);

  /// Advances every enabled animator on an active object by the frame's game
  /// delta, in scene order. Animators made during the pass start next frame.
  void step();

 private:
  Runtime& runtime_;
  std::vector<Animator*> scratch_;
};

}  // namespace cf
