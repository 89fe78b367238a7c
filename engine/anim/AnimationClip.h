#pragma once
// One clip of an animator controller: a length, a loop flag, named events at
// times, and part tracks that pose children of the animator's object.
#include <cmath>
#include <string>
#include <vector>

#include "engine/math/Math.h"

namespace cf {

/// A key of a part track: a value at a clip time (seconds).
struct Vec3Key {
  float time = 0;
  Vec3 value{0};
};

/// Keys for one child, by path relative to the animator's object ("Body/ArmL";
/// "" is the object itself). An empty key list leaves that channel alone.
struct PartTrack {
  std::string path;
  std::vector<Vec3Key> position;
  std::vector<Vec3Key> rotation;  ///< Euler degrees, interpolated per axis
  std::vector<Vec3Key> scale;
};

/// Calls component handlers named `function` when the clip's time passes `time`,
/// and plays the data's clip `sound` (footsteps, blows, chomps); either may be empty.
struct ClipEvent {
  float time = 0;
  std::string function;
  std::string sound;
};

struct AnimationClip {
  std::string name;
  float length = 1;  ///< seconds, > 0
  bool loop = false;
  std::vector<ClipEvent> events;  ///< sorted by time
  std::vector<PartTrack> tracks;

  /// The time inside the clip for a time since the state began (wrapped or held).
  float localTime(double stateClipTime) const;

  /// Calls `fn(event)` for each event whose time falls in (from, to], loop by loop;
  /// stops early when `fn` returns false. Returns false if it stopped early.
  template <class F> bool forEachEventIn(double from, double to, F&& fn) const;
};

/// Linear interpolation through keys sorted by time; held before the first and
/// after the last.
Vec3 sampleKeys(const std::vector<Vec3Key>& keys, float time);

template <class F>
bool AnimationClip::forEachEventIn(double from, double to, F&& fn) const {
  if (events.empty() || to <= from) return true;
  if (!loop || length <= 0) {
    for (const ClipEvent& e : events)
      if (e.time > from && e.time <= to && !fn(e)) return false;
    return true;
  }
  // A huge step over a short clip fires every loop it passes, within reason.
  constexpr double kMaxLoops = 1000;
  const double L = length;
  double first = std::floor(from / L);
  const double last = std::floor(to / L);
  if (last - first > kMaxLoops) first = last - kMaxLoops;
  for (double k = first; k <= last; k += 1) {
    for (const ClipEvent& e : events) {
      const double at = k * L + e.time;
      if (at > from && at <= to && !fn(e)) return false;
    }
  }
  return true;
}

}  // namespace cf
