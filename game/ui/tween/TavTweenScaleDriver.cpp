#include "game/ui/tween/TavTweenScaleDriver.h"

#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"

CF_COMPONENT(TavTweenScaleDriver) { t.base<TavTweenDriverBase>(); }

TavTweenDriverBase& TavTweenScaleDriver::DoScale(cf::Vec3 target, float duration) {
  tweenDuration = duration;
  _target = target;
  // A zero duration never runs; no speed to compute.
  _speed = duration > 0 ? (_target - transform().localScale) / duration : cf::Vec3(0);
  return *this;
}

void TavTweenScaleDriver::update() {
  if (tweenDuration <= 0) return;
  const float dt = FrameTime();
  cf::Transform& t = transform();
  t.localScale += _speed * dt;
  if (!Advance(dt)) return;
  t.localScale = _target;
  InvokeCompleteAction();
}
