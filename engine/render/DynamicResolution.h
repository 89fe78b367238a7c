#pragma once
// Picks the scale the 3D scene is drawn at from how long frames take to draw:
// a step down as soon as recent frames run over the target, a step up only
// after a long run of frames well under it, so the scale does not flicker
// between two sizes. The UI is not affected (it is always drawn full size).
//
//   DynamicResolution dynamic(startScale);
//   each frame: device.setSceneScale(dynamic.scale()); draw; swap;
//               dynamic.observe(secondsFromDrawToSwapped);
//
// A step down that bought less than half the time its share of pixels should
// have is taken back, and the scale is held there for a while: then the frame
// is not bound by the scene's pixels, and a coarser scene would only look worse.
// Unless what it bought says that going on down would bring frames within the
// target: then the pixels are a smaller share of the frame, but the one that counts.
//
// Fed only by measured times, so headless runs and shots, which keep a fixed
// scale, stay reproducible.
#include <algorithm>
#include <array>
#include <cstdint>

namespace cf {

class DynamicResolution {
 public:
  struct Settings {
    /// Time one frame may take to draw and show (a 60 Hz frame with some room left).
    double targetSeconds = 0.85 / 60.0;
    /// Bounds of the scale, as fractions of the drawable's side.
    float floor = 0.25f;
    float ceiling = 1.0f;
    /// Scales are multiples of this.
    float step = 1.0f / 32.0f;
    /// Frames looked at before going down, and frames all well under the
    /// target (below `upFraction` of it) before going up a step.
    int downFrames = 8;
    int upFrames = 90;
    double upFraction = 0.7;
    /// Frames a step down that did not pay stays the lowest scale.
    int holdFrames = 600;
    /// First frames only watched: uploads and first-use compiles make them slow.
    int warmupFrames = 60;
  };

  explicit DynamicResolution(float startScale);
  DynamicResolution(float startScale, const Settings& settings);

  /// The scale to draw the next frame at.
  float scale() const { return scale_; }
  const Settings& settings() const { return settings_; }
  /// Records how long the frame drawn at scale() took; may change scale().
  /// Times that are not a finite number of seconds above 0 are ignored.
  void observe(double seconds);
  /// Times scale() changed so far.
  std::uint64_t changes() const { return changes_; }

 private:
  static constexpr int kHistory = 128;

  float snap(float scale) const;
  /// The lowest scale allowed now (the floor, or a scale held after a step that did not pay).
  float lowest() const { return std::max(settings_.floor, holdAt_); }
  /// Whether the step down just measured paid for itself; takes it back if not.
  bool keptStep(double typical);
  void setScale(float scale);
  /// The slowest of the last `frames` frames.
  double slowest(int frames) const;
  double quantile(int frames, double q) const;

  Settings settings_;
  float scale_;
  std::array<double, kHistory> times_{};
  int count_ = 0;  // frames observed at the current scale, at most kHistory
  int next_ = 0;
  std::uint64_t changes_ = 0;
  // The step down being judged: the scale and typical time before it.
  float stepFrom_ = 0.0f;
  double stepFromTime_ = 0.0;
  float holdAt_ = 0.0f;  // no lower than this ...
  int holdLeft_ = 0;     // ... for so many more frames
  int warmupLeft_ = 0;
};

}  // namespace cf
