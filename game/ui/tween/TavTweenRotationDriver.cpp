#include "game/ui/tween/TavTweenRotationDriver.h"

#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"

CF_COMPONENT(TavTweenRotationDriver) { t.base<TavTweenDriverBase>(); }

namespace {
cf::Vec3 withAngle(cf::Vec3 angles, int axis, float value) {
  angles[axis] = value;
  return angles;
}
}  // namespace

TavTweenDriverBase& TavTweenRotationDriver::DoEuler(cf::Vec3 target, float duration) {
  return Start(target, duration, false);
}
TavTweenDriverBase& TavTweenRotationDriver::DoEulerX(float target, float duration) {
  return DoEuler(withAngle(Current(false), 0, target), duration);
}
TavTweenDriverBase& TavTweenRotationDriver::DoEulerY(float target, float duration) {
  return DoEuler(withAngle(Current(false), 1, target), duration);
}
TavTweenDriverBase& TavTweenRotationDriver::DoEulerZ(float target, float duration) {
  return DoEuler(withAngle(Current(false), 2, target), duration);
}
TavTweenDriverBase& TavTweenRotationDriver::DoLocalEuler(cf::Vec3 target, float duration) {
  return Start(target, duration, true);
}
TavTweenDriverBase& TavTweenRotationDriver::DoLocalEulerX(float target, float duration) {
  return DoLocalEuler(withAngle(Current(true), 0, target), duration);
}
TavTweenDriverBase& TavTweenRotationDriver::DoLocalEulerY(float target, float duration) {
  return DoLocalEuler(withAngle(Current(true), 1, target), duration);
}
TavTweenDriverBase& TavTweenRotationDriver::DoLocalEulerZ(float target, float duration) {
  return DoLocalEuler(withAngle(Current(true), 2, target), duration);
}

TavTweenDriverBase& TavTweenRotationDriver::Start(cf::Vec3 target, float duration, bool isLocal) {
  tweenDuration = duration;
  _target = target;
  _isLocal = isLocal;
  // Angle by angle, unwrapped: the difference is the turn.
  _speed = duration > 0 ? (_target - Current(isLocal)) / duration : cf::Vec3(0);
  return *this;
}

cf::Vec3 TavTweenRotationDriver::Current(bool isLocal) const {
  return isLocal ? transform().localEulerAngles() : transform().eulerAngles();
}

void TavTweenRotationDriver::Write(cf::Vec3 value) {
  if (_isLocal)
    transform().setLocalEulerAngles(value);
  else
    transform().setEulerAngles(value);
}

void TavTweenRotationDriver::update() {
  if (tweenDuration <= 0) return;
  const float dt = FrameTime();
  Write(Current(_isLocal) + _speed * dt);
  if (!Advance(dt)) return;
  Write(_target);
  InvokeCompleteAction();
}
