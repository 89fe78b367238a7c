#pragma once
// World or local position at constant speed.
#include "engine/math/Math.h"
#include "game/ui/tween/TavTweenDriverBase.h"

class TavTweenPositionDriver : public TavTweenDriverBase {
 public:
  TavTweenDriverBase& DoMove(cf::Vec3 target, float duration);
  TavTweenDriverBase& DoLocalMove(cf::Vec3 target, float duration);
  void update() override;

 private:
  TavTweenDriverBase& Start(cf::Vec3 target, float duration, bool isLocal);
  cf::Vec3 Current() const;
  void Write(cf::Vec3 value);

  cf::Vec3 _target{0};
  cf::Vec3 _speed{0};
  bool _isLocal = false;
};
