#pragma once
// One coin image flying along a quadratic Bezier curve to a (possibly moving)
// target; on landing it grows and fades, then goes back to the pool (inactive).
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

namespace cf {
class Transform;
class UiImage;
}

class CoinTween : public cf::Component {
 public:
  float tweenTimer = 0;
  float tweenDuration = 0;
  cf::Vec3 startPos{0};
  cf::Vec3 midPos{0};
  cf::Ref<cf::Transform> targetTrans;
  int index = 0;
  cf::Ref<cf::UiImage> image;
  std::function<void()> onComplete;
  /// Speed factor; -1 means 1 + 0.1 * index.
  float accelerate = -1;

  void awake() override;
  void update() override;

  /// Starts one flight from `startPos` to `targetTrans` through control point `midPos`.
  void Move(int index, cf::Vec3 startPos, cf::Vec3 midPos, cf::Transform& targetTrans, float accelerate,
            std::function<void()> onComplete, float tweenDuration);
  /// (1 - t)^2 start + 2t(1 - t) center + t^2 end.
  static cf::Vec3 GetBezierPos(float t, cf::Vec3 start, cf::Vec3 center, cf::Vec3 end);

  /// Between Move and landing.
  bool IsFlying() const { return flying_; }

 private:
  void Land();

  bool flying_ = false;
  cf::Vec3 lastTarget_{0};  // where the target was last seen, should it go away mid-flight
};
