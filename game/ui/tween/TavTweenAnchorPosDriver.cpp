#include "game/ui/tween/TavTweenAnchorPosDriver.h"

#include "engine/core/Reflect.h"
#include "engine/io/Log.h"
#include "engine/ui/Ui.h"

CF_COMPONENT(TavTweenAnchorPosDriver) { t.base<TavTweenDriverBase>(); }

cf::RectTransform* TavTweenAnchorPosDriver::rectTransform() {
  if (cf::RectTransform* cached = _rectTransform.get()) return cached;
  _rectTransform = getComponent<cf::RectTransform>();
  return _rectTransform.get();
}

TavTweenDriverBase& TavTweenAnchorPosDriver::DoAnchorPos(cf::Vec2 target, float duration) {
  cf::RectTransform* rect = rectTransform();
  if (!rect) {
    cf::log::errorf("{}: TavTweenAnchorPosDriver needs a RectTransform on its object", objectPath());
    tweenDuration = 0;
    return *this;
  }
  tweenDuration = duration;
  _target = target;
  _speed = duration > 0 ? (_target - rect->anchoredPosition()) / duration : cf::Vec2(0);
  return *this;
}

TavTweenDriverBase& TavTweenAnchorPosDriver::DoAnchorPosX(float targetX, float duration) {
  cf::RectTransform* rect = rectTransform();
  return DoAnchorPos(cf::Vec2(targetX, rect ? rect->anchoredPosition().y : 0), duration);
}

TavTweenDriverBase& TavTweenAnchorPosDriver::DoAnchorPosY(float targetY, float duration) {
  cf::RectTransform* rect = rectTransform();
  return DoAnchorPos(cf::Vec2(rect ? rect->anchoredPosition().x : 0, targetY), duration);
}

void TavTweenAnchorPosDriver::update() {
  if (tweenDuration <= 0) return;
  cf::RectTransform* rect = rectTransform();
  if (!rect) {
    tweenDuration = 0;
    return;
  }
  const float dt = FrameTime();
  rect->setAnchoredPosition(rect->anchoredPosition() + _speed * dt);
  if (!Advance(dt)) return;
  rect->setAnchoredPosition(_target);
  InvokeCompleteAction();
}
