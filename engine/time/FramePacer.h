#pragma once
// Holds a window loop to the display's rate when the swap does not wait for
// it: without vsync a software rasteriser would draw as fast as it can and
// keep every core busy for frames nobody sees.
//
//   FramePacer pacer(displayHz, vsyncRequested);
//   while (...) { step; render; present; sleep(pacer.afterPresent(seconds())); }
//
// With vsync requested it watches how long frames take: when most recent
// frames finish well inside one display period, the swap did not wait, and
// from then on it paces them itself.
#include <cstdint>

namespace cf {

class FramePacer {
 public:
  /// Display rate when the platform does not know it.
  static constexpr double kDefaultHz = 60;

  /// `hz` at or below 0 (unknown) counts as kDefaultHz.
  FramePacer(double hz, bool vsync);

  /// Call right after presenting, with a monotonic time in seconds; returns how
  /// long to wait before starting the next frame (0 when none).
  double afterPresent(double now);

  /// Seconds between frame starts while pacing.
  double period() const { return period_; }
  /// Waits are being given (no vsync, or the swap was found not to wait).
  bool pacing() const { return pacing_; }

 private:
  // Frames of history the vsync check looks at, and how many short ones switch pacing on.
  static constexpr int kHistory = 30;
  static constexpr int kShortToPace = 20;

  void observe(double busy);

  double period_;
  bool pacing_;
  double next_ = -1;      // when the next frame may start
  double resumeAt_ = -1;  // when the frame just presented started
  std::uint32_t shortFrames_ = 0;  // one bit a frame, newest lowest
  int observed_ = 0;
};

}  // namespace cf
