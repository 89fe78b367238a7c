#pragma once
// Anchored position of a UI element at constant speed.
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "game/ui/tween/TavTweenDriverBase.h"

namespace cf {
class RectTransform;
}

class TavTweenAnchorPosDriver : public TavTweenDriverBase {
 public:
  TavTweenDriverBase& DoAnchorPos(cf::Vec2 target, float duration);
  TavTweenDriverBase& DoAnchorPosX(float targetX, float duration);
  TavTweenDriverBase& DoAnchorPosY(float targetY, float duration);
  void update() override;

  /// The rect transform of its own object, cached (looked up again once gone); nullptr without one.
  cf::RectTransform* rectTransform();

 private:
  cf::Ref<cf::RectTransform> _rectTransform;
  cf::Vec2 _target{0};
  cf::Vec2 _speed{0};
};
