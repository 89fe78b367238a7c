#include "engine/render/DynamicResolution.h"

#include <algorithm>
#include <cmath>

namespace cf {

DynamicResolution::DynamicResolution(float startScale) : DynamicResolution(startScale, Settings{}) {}

DynamicResolution::DynamicResolution(float startScale, const Settings& settings) : settings_(settings) {
  settings_.step = settings_.step > 0.0f ? settings_.step : 1.0f / 32.0f;
  settings_.ceiling = std::clamp(settings_.ceiling, settings_.step, 1.0f);
  settings_.floor = std::clamp(settings_.floor, settings_.step, settings_.ceiling);
  settings_.downFrames = std::clamp(settings_.downFrames, 1, kHistory);
  settings_.upFrames = std::clamp(settings_.upFrames, 1, kHistory);
  scale_ = snap(std::isfinite(startScale) ? startScale : settings_.ceiling);
}

float DynamicResolution::snap(float scale) const {
  const float stepped = std::round(scale / settings_.step) * settings_.step;
  return std::clamp(stepped, settings_.floor, settings_.ceiling);
}

void DynamicResolution::setScale(float scale) {
  const float snapped = snap(scale);
  if (snapped == scale_) return;
  scale_ = snapped;
  ++changes_;
  count_ = 0;  // what was measured at the old scale says little about the new one
}

double DynamicResolution::quantile(int frames, double q) const {
  std::array<double, kHistory> recent{};
  for (int i = 0; i < frames; ++i) recent[std::size_t(i)] = times_[std::size_t((next_ - 1 - i + kHistory) % kHistory)];
  const auto at = recent.begin() + std::ptrdiff_t(std::min(frames - 1, int(q * frames)));
  std::nth_element(recent.begin(), at, recent.begin() + frames);
  return *at;
}

double DynamicResolution::slowest(int frames) const { return quantile(frames, 1.0); }

void DynamicResolution::observe(double seconds) {
  if (!std::isfinite(seconds) || seconds <= 0.0) return;
  times_[std::size_t(next_)] = seconds;
  next_ = (next_ + 1) % kHistory;
  count_ = std::min(count_ + 1, kHistory);
  const double target = settings_.targetSeconds;
  // Down at once when most recent frames are over (one slow frame, a level
  // being built, is not enough): by the share of pixels the time says, and
  // at least a step.
  if (count_ >= settings_.downFrames && scale_ > settings_.floor) {
    const double typical = quantile(settings_.downFrames, 0.5);
    if (typical > target) {
      const float byTime = scale_ * float(std::sqrt(target / typical));
      setScale(std::min(byTime, scale_ - settings_.step));
      return;
    }
  }
  // Up a step only after a long run with room to spare.
  if (count_ >= settings_.upFrames && scale_ < settings_.ceiling &&
      slowest(settings_.upFrames) < target * settings_.upFraction)
    setScale(scale_ + settings_.step);
}

}  // namespace cf
