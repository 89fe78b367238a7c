#include "game/ui/tween/TavTweenDriverBase.h"

#include "engine/core/Reflect.h"
#include "engine/core/Runtime.h"

CF_COMPONENT(TavTweenDriverBase) {}

namespace {
}  // namespace

TavTweenDriverBase& TavTweenDriverBase::OnComplete(std::function<void()> completeAction) {
  _onComplete = std::move(completeAction);
  return *this;
}

TavTweenDriverBase& TavTweenDriverBase::ClearCompleteAction() {
  _onComplete = nullptr;
  return *this;
}

void TavTweenDriverBase::InvokeCompleteAction() {
  if (_onComplete) _onComplete();
}

float TavTweenDriverBase::FrameTime() { return static_cast<float>(cf::Runtime::current().clock().deltaTime()); }

bool TavTweenDriverBase::Advance(float dt) {
  tweenDuration -= dt;
  // Frame times summed in floats fall a hair short of the duration; that frame ends the tween.
  if (tweenDuration > float(cf::kTimeSlack)) return false;
  tweenDuration = 0;
  return true;
}
