#include "game/challenges/BigMouth.h"

#include <cmath>

#include "engine/core/Runtime.h"

namespace bigmouth {

float WeightAt(double elapsed) {
  const float weight = float(std::fmod(elapsed * 1000.0, 100.0));
  // A remainder a hair under 100 rounds up to 100 as a float: that is the wrap to 0.
  return weight < 100.0f ? weight : 0.0f;
}

cf::Routine Flicker(cf::Component& /*owner*/, cf::Ref<cf::SkinnedMeshRenderer> mouth) {
  const double start = cf::gameClock().time();
  for (;;) {
    const double elapsed = cf::gameClock().time() - start;
    if (elapsed >= kDuration) co_return;
    mouth->setBlendShapeWeight(1, WeightAt(elapsed));
    co_await cf::waitGame(kStep);
  }
}

}  // namespace bigmouth
