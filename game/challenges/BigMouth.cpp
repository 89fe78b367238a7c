#include "game/challenges/BigMouth.h"

#include <cmath>

#include "engine/core/Runtime.h"

namespace bigmouth {

float WeightAt(double elapsed) { return float(std::fmod(elapsed * 1000.0, 100.0)); }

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
