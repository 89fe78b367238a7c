#include "engine/time/Clock.h"

namespace cf {

void Clock::advance(double dt) {
  if (dt < 0) dt = 0;
  unscaledDelta_ = dt;
  wallTime_ += dt;
  deltaTime_ = dt * timeScale_;
  time_ += deltaTime_;
  ++frames_;
}

}  // namespace cf
