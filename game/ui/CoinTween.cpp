#include "game/ui/CoinTween.h"

#include <algorithm>

#include "engine/core/Guard.h"
#include "engine/core/Reflect.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/ui/Ui.h"
#include "game/ui/tween/TavTweenExtension.h"

CF_COMPONENT(CoinTween) {
  t.field("tweenTimer", &CoinTween::tweenTimer);
  t.field("tweenDuration", &CoinTween::tweenDuration);
  t.field("startPos", &CoinTween::startPos);
  t.field("midPos", &CoinTween::midPos);
  t.field("targetTrans", &CoinTween::targetTrans);
  t.field("index", &CoinTween::index);
  t.field("image", &CoinTween::image);
  t.field("accelerate", &CoinTween::accelerate);
}

namespace {
constexpr float kLandTime = 0.3f;
const cf::Vec3 kLandScale{2, 2, 2};
}  // namespace

void CoinTween::awake() { image = getComponent<cf::UiImage>(); }

void CoinTween::Move(int index_, cf::Vec3 startPos_, cf::Vec3 midPos_, cf::Transform& targetTrans_, float accelerate_,
                     std::function<void()> onComplete_, float tweenDuration_) {
  index = index_;
  startPos = startPos_;
  midPos = midPos_;
  targetTrans = targetTrans_;
  accelerate = accelerate_;
  onComplete = std::move(onComplete_);
  tweenDuration = tweenDuration_;
  lastTarget_ = targetTrans_.position();
  setObjectActive(true);
  if (!image) image = getComponent<cf::UiImage>();
  if (cf::UiImage* img = image.get()) img->color = cf::Color(1, 1, 1, 1);
  transform().localScale = cf::Vec3(1);
  transform().setPosition(startPos);
  tweenTimer = 0;
  flying_ = true;
}

cf::Vec3 CoinTween::GetBezierPos(float t, cf::Vec3 start, cf::Vec3 center, cf::Vec3 end) {
  const float u = 1 - t;
  return u * u * start + 2 * t * u * center + t * t * end;
}

void CoinTween::update() {
  if (!flying_) return;
  // A flight of no length lands at once instead of hanging on the screen.
  if (tweenDuration <= 0) {
    Land();
    return;
  }
  if (cf::Transform* target = targetTrans.get()) lastTarget_ = target->position();
  transform().setPosition(GetBezierPos(tweenTimer / tweenDuration, startPos, midPos, lastTarget_));
  const float factor = accelerate == -1 ? 1 + 0.1f * float(index) : accelerate;
  const float dt = static_cast<float>(cf::Runtime::current().clock().deltaTime());
  tweenTimer = std::clamp(tweenTimer + dt * factor, 0.0f, tweenDuration);
  // Frame times summed in floats fall a hair short of the duration; that frame lands.
  if (tweenDuration - tweenTimer <= float(cf::kTimeSlack)) tweenTimer = tweenDuration;
  if (tweenTimer == tweenDuration) Land();
}

void CoinTween::Land() {
  flying_ = false;
  // Guarded: the coin must still fade back into the pool if its action fails.
  if (onComplete) cf::guarded("CoinTween.onComplete", this, [&] { onComplete(); });
  TavTweenExtension::TavTweenDoScale(transform(), kLandScale, kLandTime);
  cf::UiImage* img = image.get();
  if (!img) {
    setObjectActive(false);
    return;
  }
  // Back to the pool once faded out.
  TavTweenExtension::TavTweenDoFade(*img, 0, kLandTime).OnComplete([this] { setObjectActive(false); });
}
