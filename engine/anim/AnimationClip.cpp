/*
 * Maps running time to a time inside a clip and reads key lists there, holding the end values
 * outside the keyed range.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>

namespace cf {

float AnimationClip::localTime(double t) const {
  if (length <= 0) return 0;
  if (!loop) return float(std::clamp(t, 0.0, double(length)));
  // fmod keeps the sign of t: with length 2, -0.5 stays -0.5 and is lifted to 1.5.
  const double wrapped = std::fmod(t, double(length));
  return float(wrapped < 0 ? wrapped + length : wrapped);
}

Vec3 sampleKeys(const std::vector<Vec3Key>& keys, float time) {
  if (keys.empty()) return Vec3(0);
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  auto next = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Vec3Key& k) { return t < k.time; });
  auto prev = next - 1;
  const float span = next->time - prev->time;
  const float u = span > 0 ? (time - prev->time) / span : 1.0f;
  return glm::mix(prev->value, next->value, u);
}

}  // namespace cf
