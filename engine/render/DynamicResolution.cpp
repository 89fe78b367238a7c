#include "engine/render/DynamicResolution.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace cf {

DynamicResolution::DynamicResolution(float startScale) : DynamicResolution(startScale, Settings{}) {}

DynamicResolution::DynamicResolution(float startScale, const Settings& settings) : settings_(settings) {
  settings_.step = settings_.step > 0.0f ? settings_.step : 1.0f / 32.0f;
  settings_.ceiling = std::clamp(settings_.ceiling, settings_.step, 1.0f);
  settings_.floor = std::clamp(settings_.floor, settings_.step, settings_.ceiling);
  settings_.downFrames = std::clamp(settings_.downFrames, 1, kHistory);
  settings_.upFrames = std::clamp(settings_.upFrames, 1, kHistory);
  scale_ = snap(std::isfinite(startScale) ? startScale : settings_.ceiling);
  warmupLeft_ = std::max(settings_.warmupFrames, 0);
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

bool DynamicResolution::keptStep(double typical) {
  const float from = std::exchange(stepFrom_, 0.0f);
  // The two times as a part that does not follow the scale plus one that
  // follows the scene's pixels, whose cost at full size is `perPixels`.
  const double before = double(from) * double(from), after = double(scale_) * double(scale_);
  const double perPixels = (stepFromTime_ - typical) / (before - after);
  const double fixedPart = stepFromTime_ - perPixels * before;
  const double atLowest = double(lowest()) * double(lowest());
  // Kept when the pixels were at least half the frame, or when fewer of them,
  // down to the lowest scale, would bring it within the target (at 1080x2340
  // the scene's pixels are a third of a frame, the rest the 2D and the stretch).
  if (perPixels * before >= 0.5 * stepFromTime_) return true;
  if (perPixels > 0.0 && fixedPart + perPixels * atLowest < settings_.targetSeconds) return true;
  holdAt_ = from;
  holdLeft_ = settings_.holdFrames;
  setScale(from);
  return false;
}

void DynamicResolution::observe(double seconds) {
  if (!std::isfinite(seconds) || seconds <= 0.0) return;
  if (warmupLeft_ > 0) {
    --warmupLeft_;
    return;
  }
  times_[std::size_t(next_)] = seconds;
  next_ = (next_ + 1) % kHistory;
  count_ = std::min(count_ + 1, kHistory);
  if (holdLeft_ > 0 && --holdLeft_ == 0) holdAt_ = 0.0f;
  const double target = settings_.targetSeconds;
  if (count_ < settings_.downFrames) return;
  const double typical = quantile(settings_.downFrames, 0.5);
  if (stepFrom_ > 0.0f && !keptStep(typical)) return;
  // Down at once when most recent frames are over (one slow frame, a level
  // being built, is not enough): by the share of pixels the time says, and
  // at least a step.
  if (typical > target && scale_ > lowest()) {
    const float byTime = scale_ * float(std::sqrt(target / typical));
    const float from = scale_;
    setScale(std::max(std::min(byTime, scale_ - settings_.step), lowest()));
    if (scale_ != from) {
      stepFrom_ = from;
      stepFromTime_ = typical;
    }
    return;
  }
  // Up a step only after a long run with room to spare.
  if (count_ >= settings_.upFrames && scale_ < settings_.ceiling &&
      slowest(settings_.upFrames) < target * settings_.upFraction)
    setScale(scale_ + settings_.step);
}

}  // namespace cf
