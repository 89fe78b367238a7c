#pragma once
// Local scale at constant speed.
#include "engine/math/Math.h"
#include "game/ui/tween/TavTweenDriverBase.h"

class TavTweenScaleDriver : public TavTweenDriverBase {
 public:
  TavTweenDriverBase& DoScale(cf::Vec3 target, float duration);
  void update() override;

 private:
  cf::Vec3 _target{0};
  cf::Vec3 _speed{0};
};
