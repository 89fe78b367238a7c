#pragma once
// World or local Euler angles at constant speed, angle by angle: targets are
// not wrapped, so 350 -> 10 degrees turns through -340.
#include "engine/math/Math.h"
#include "game/ui/tween/TavTweenDriverBase.h"

class TavTweenRotationDriver : public TavTweenDriverBase {
 public:
  TavTweenDriverBase& DoEuler(cf::Vec3 target, float duration);
  TavTweenDriverBase& DoEulerX(float target, float duration);
  TavTweenDriverBase& DoEulerY(float target, float duration);
  TavTweenDriverBase& DoEulerZ(float target, float duration);
  TavTweenDriverBase& DoLocalEuler(cf::Vec3 target, float duration);
  TavTweenDriverBase& DoLocalEulerX(float target, float duration);
  TavTweenDriverBase& DoLocalEulerY(float target, float duration);
  TavTweenDriverBase& DoLocalEulerZ(float target, float duration);
  void update() override;

 private:
  TavTweenDriverBase& Start(cf::Vec3 target, float duration, bool isLocal);
  cf::Vec3 Current(bool isLocal) const;
  void Write(cf::Vec3 value);

  cf::Vec3 _target{0};
  cf::Vec3 _speed{0};
  bool _isLocal = false;
};
