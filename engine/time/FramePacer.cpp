#include "engine/time/FramePacer.h"

#include <algorithm>
#include <bit>

namespace cf {

FramePacer::FramePacer(double hz, bool vsync) : period_(1.0 / (hz > 0 ? hz : kDefaultHz)), pacing_(!vsync) {}

// A vsynced swap blocks until the display takes the frame, so a frame that
// works and swaps in well under a period was not held by the swap.
void FramePacer::observe(double busy) {
  const std::uint32_t mask = (1u << kHistory) - 1;
  shortFrames_ = ((shortFrames_ << 1) | (busy < period_ * 0.75 ? 1u : 0u)) & mask;
  observed_ = std::min(observed_ + 1, kHistory);
  if (observed_ == kHistory && std::popcount(shortFrames_) >= kShortToPace) pacing_ = true;
}

double FramePacer::afterPresent(double now) {
  if (!pacing_ && resumeAt_ >= 0) observe(now - resumeAt_);
  if (!pacing_) {
    resumeAt_ = now;
    return 0;
  }
  // First paced frame, or more than a period behind: start the schedule again from now.
  if (next_ < 0 || now - next_ > period_) next_ = now;
  const double wait = std::max(0.0, next_ - now);
  resumeAt_ = now + wait;
  next_ += period_;
  return wait;
}

}  // namespace cf
