#include "game/ui/tween/TavTweenPositionDriver.h"

#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"

CF_COMPONENT(TavTweenPositionDriver) { t.base<TavTweenDriverBase>(); }

TavTweenDriverBase& TavTweenPositionDriver::DoMove(cf::Vec3 target, float duration) {
  return Start(target, duration, false);
}

TavTweenDriverBase& TavTweenPositionDriver::DoLocalMove(cf::Vec3 target, float duration) {
  return Start(target, duration, true);
}

TavTweenDriverBase& TavTweenPositionDriver::Start(cf::Vec3 target, float duration, bool isLocal) {
  tweenDuration = duration;
  _target = target;
  _isLocal = isLocal;
  _speed = duration > 0 ? (_target - Current()) / duration : cf::Vec3(0);
  return *this;
}

cf::Vec3 TavTweenPositionDriver::Current() const {
  return _isLocal ? transform().localPosition : transform().position();
}

void TavTweenPositionDriver::Write(cf::Vec3 value) {
  if (_isLocal)
    transform().localPosition = value;
  else
    transform().setPosition(value);
}

void TavTweenPositionDriver::update() {
  if (tweenDuration <= 0) return;
  const float dt = FrameTime();
  Write(Current() + _speed * dt);
  if (!Advance(dt)) return;
  Write(_target);
  InvokeCompleteAction();
}
