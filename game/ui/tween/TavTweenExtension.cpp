#include "game/ui/tween/TavTweenExtension.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Ui.h"

namespace {
template <class Driver>
Driver& driverOn(cf::GameObject& go) {
  if (Driver* found = go.getComponent<Driver>()) return *found;
  return go.addComponent<Driver>();
}
}  // namespace

TavTweenScaleDriver& TavTweenExtension::TavTweenDoScale(cf::Transform& originTrans, cf::Vec3 target, float duration) {
  TavTweenScaleDriver& driver = driverOn<TavTweenScaleDriver>(originTrans.gameObject());
  driver.DoScale(target, duration);
  driver.ClearCompleteAction();
  return driver;
}

TavTweenColorDriver& TavTweenExtension::TavTweenDoFade(cf::UiImage& originTrans, float target, float duration) {
  TavTweenColorDriver& driver = driverOn<TavTweenColorDriver>(originTrans.gameObject());
  driver.DoFade(target, duration);
  driver.ClearCompleteAction();
  return driver;
}
