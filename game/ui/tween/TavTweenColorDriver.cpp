#include "game/ui/tween/TavTweenColorDriver.h"

#include "engine/core/Reflect.h"
#include "engine/io/Log.h"
#include "engine/ui/Ui.h"

CF_COMPONENT(TavTweenColorDriver) { t.base<TavTweenDriverBase>(); }

cf::UiImage* TavTweenColorDriver::Image() {
  if (cf::UiImage* cached = _image.get()) return cached;
  _image = getComponent<cf::UiImage>();
  return _image.get();
}

TavTweenDriverBase& TavTweenColorDriver::DoColor(cf::Color target, float duration) {
  cf::UiImage* image = Image();
  if (!image) {
    cf::log::errorf("{}: TavTweenColorDriver needs a UiImage on its object", objectPath());
    tweenDuration = 0;
    return *this;
  }
  tweenDuration = duration;
  _target = target;
  _nowColor = image->color;
  _targetColor = target;
  _speed = duration > 0 ? (_targetColor - _nowColor) / duration : cf::Vec4(0);
  return *this;
}

TavTweenDriverBase& TavTweenColorDriver::DoFade(float targetFade, float duration) {
  cf::UiImage* image = Image();
  cf::Color target = image ? image->color : cf::Color(0);
  target.a = targetFade;
  return DoColor(target, duration);
}

void TavTweenColorDriver::update() {
  if (tweenDuration <= 0) return;
  cf::UiImage* image = Image();
  const float dt = FrameTime();
  // The running colour is ours: a colour written from outside is overwritten.
  _nowColor += _speed * dt;
  if (image) image->color = _nowColor;
  if (!Advance(dt)) return;
  if (image) image->color = _targetColor;
  InvokeCompleteAction();
}
