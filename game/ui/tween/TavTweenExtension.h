#pragma once
// The shortcuts that start drivers: they reuse the object's driver (one of each
// kind per object) and clear its old completion action; chain OnComplete after.
#include "engine/math/Math.h"
#include "game/ui/tween/TavTweenColorDriver.h"
#include "game/ui/tween/TavTweenScaleDriver.h"

namespace cf {
class Transform;
class UiImage;
}

class TavTweenExtension {
 public:
  TavTweenExtension() = delete;
  static TavTweenScaleDriver& TavTweenDoScale(cf::Transform& originTrans, cf::Vec3 target, float duration);
  static TavTweenColorDriver& TavTweenDoFade(cf::UiImage& originTrans, float target, float duration);
};
