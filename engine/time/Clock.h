#pragma once
// Game time (scaled) and wall time, advanced once a frame by the runtime.
#include <cstdint>

namespace cf {

/// How far a time may fall short of its mark and still count as there: float
/// durations widen to doubles a hair off their decimal value, and game time is a
/// sum of float frame steps.
inline constexpr double kTimeSlack = 1e-5;

class Clock {
 public:
  /// Advances wall time by `dt` and game time by `dt * timeScale`.
  void advance(double dt);

  double time() const { return time_; }
  double deltaTime() const { return deltaTime_; }
  double wallTime() const { return wallTime_; }
  double unscaledDeltaTime() const { return unscaledDelta_; }
  double timeScale() const { return timeScale_; }
  void setTimeScale(double s) { timeScale_ = s < 0 ? 0 : s; }
  uint64_t frameCount() const { return frames_; }

 private:
  double time_ = 0;
  double deltaTime_ = 0;
  double wallTime_ = 0;
  double unscaledDelta_ = 0;
  double timeScale_ = 1;
  uint64_t frames_ = 0;
};

}  // namespace cf
