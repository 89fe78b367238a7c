#include "game/fusion/PropSlider.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/SoundPlayer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Reflect.h"
#include "engine/core/Runtime.h"
#include "game/flow/GameManager.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Ui.h"
#include "game/fusion/SelectProp.h"
#include "game/fusion/SlideArrows.h"
#include "game/ui/MainPanel.h"
#include "game/ui/UIManager.h"

CF_COMPONENT(PropSlider) {
  t.field("fixedPoint", &PropSlider::fixedPoint).nonEmpty();
  t.field("selectProp", &PropSlider::selectProp);
  t.field("isCanMove", &PropSlider::isCanMove);
  t.field("downPos", &PropSlider::downPos);
  t.field("startPos", &PropSlider::startPos);
  t.field("cam", &PropSlider::cam);
}

namespace {

// A drag across the whole screen is 750 reference pixels, 0.01 units each, damped by 0.3.
constexpr float kReferenceWidth = 750;
constexpr float kUnitsPerReferencePixel = 0.01f;
constexpr float kDamping = 0.3f;
constexpr float kRayLength = 10;
constexpr float kSnapRange = 100;
// A mouse press that moves at all is a slide; a finger always wobbles a little,
// so a touch gets about 8 dp before it stops being a tap.
constexpr float kSlideThreshold = 0.1f;
constexpr float kTouchSlopDp = 8;
// A phone's short side is about 360 dp.
constexpr float kShortSideDp = 360;

float slideThreshold(cf::Runtime& rt) {
  if (!rt.input().pointerIsTouch()) return kSlideThreshold;
  const cf::Screen& s = rt.screen();
  return kTouchSlopDp * float(std::min(s.width, s.height)) / kShortSideDp;
}

constexpr float kGlideSeconds = 0.25f;

}  // namespace

void PropSlider::setHints(bool left, bool right) {
  hintLeft_ = left;
  hintRight_ = right;
  showHints();
}

void PropSlider::showHints() {
  MainPanel& panel = *UIManager::Instance().mainPanel();
  slidearrows::Waiting waiting{true, true};
  if (!cam) cam = cf::Camera::main();
  // Each frame: only the sides whose arrow may show are looked for.
  if (selectProp && cam) waiting = slidearrows::WaitingCreatures(*selectProp, *cam, hintLeft_, hintRight_);
  panel.SetLeftMoveActive(hintLeft_ && waiting.left);
  panel.SetRightMoveActive(hintRight_ && waiting.right);
}

void PropSlider::awake() {
  cf::GameObject* parent = gameObject().parent();
  selectProp = parent ? parent->getComponent<SelectProp>() : nullptr;
  cam = cf::Camera::main();
}

void PropSlider::start() {
  cf::Ref<PropSlider> self(this);
  UIManager::Instance().mainPanel()->onArrow = [self](bool rightArrow) {
    if (PropSlider* slider = self.get()) slider->ScrollOneStop(rightArrow);
  };
  setHints(false, true);
}

void PropSlider::update() {
  if (selectProp->isMerge) {
    setHints(false, false);
    return;
  }
  showHints();  // picks and glides change what waits off screen
  if (!GameManager::Instance().isStart) return;
  cf::Runtime& rt = cf::Runtime::current();
  const cf::Input& input = rt.input();
  // A press on an arrow (or any other widget) is no drag of the strip.
  const cf::UiSystem* ui = rt.findService<cf::UiSystem>();
  if (input.pointerPressed() && !(ui && ui->pressTaken())) press();
  if (input.pointerReleased()) release();
  if (isCanMove) drag();
}

void PropSlider::press() {
  const cf::Vec2 pointer = cf::Runtime::current().input().pointerPosition();
  if (!cam) cam = cf::Camera::main();
  ray = cam->screenPointToRay(pointer);
  auto found = cf::Physics::get().raycast(ray, kRayLength, cf::layers::mask({"Texture"}));
  hit = found ? *found : cf::RaycastHit{};
  if (!found) return;
  isCanMove = true;
  downPos = pointer.x;
  startPos = cf::Vec3(pointer, 0);
}

void PropSlider::release() {
  isCanMove = false;
  selectProp->isSlider = false;
  SetTransformToSpecifyPosition();
}

void PropSlider::drag() {
  cf::Runtime& rt = cf::Runtime::current();
  const cf::Vec2 pointer = rt.input().pointerPosition();
  const float dx = pointer.x - downPos;
  SetTransformMove(dx * kReferenceWidth / float(rt.screen().width) * kUnitsPerReferencePixel);
  downPos = pointer.x;
  if (!selectProp->isSlider && glm::distance(cf::Vec3(pointer, 0), startPos) > slideThreshold(rt))
    selectProp->isSlider = true;
}

void PropSlider::SetTransformMove(float x) {
  if (fixedPoint.empty()) return;  // no stops, no limits: the strip stays put
  cf::Vec3 p = transform().position();
  p.x += x * kDamping;
  if (p.x < fixedPoint.front().x) p.x = fixedPoint.front().x;
  else if (p.x > fixedPoint.back().x) p.x = fixedPoint.back().x;
  transform().setPosition(p);
  tickOnNewStop(p.x);
}

// A tick each time another stop becomes the nearest while the row is dragged.
void PropSlider::tickOnNewStop(float x) {
  int nearest = 0;
  for (size_t i = 1; i < fixedPoint.size(); ++i)
    if (std::fabs(fixedPoint[i].x - x) < std::fabs(fixedPoint[size_t(nearest)].x - x)) nearest = int(i);
  if (tickStop_ >= 0 && nearest != tickStop_) cf::soundCue("DragTick");
  tickStop_ = nearest;
}

int PropSlider::nearestStop() const {
  const float x = transform().position().x;
  int best = 0;
  for (size_t i = 1; i < fixedPoint.size(); ++i)
    if (std::fabs(fixedPoint[i].x - x) < std::fabs(fixedPoint[size_t(best)].x - x)) best = int(i);
  return best;
}

void PropSlider::ScrollOneStop(bool rightArrow) {
  if (fixedPoint.empty() || !GameManager::Instance().isStart || selectProp->isMerge || isCanMove) return;
  const int to = slidearrows::StopAfterTap(nearestStop(), rightArrow, int(fixedPoint.size()));
  cf::Ref<PropSlider> self(this);
  cf::tween::kill(transform());  // a second tap mid-glide starts from where the strip is
  cf::tween::moveAxis(transform(), 0, fixedPoint[size_t(to)].x, kGlideSeconds).onComplete([self] {
    if (PropSlider* slider = self.get()) slider->SetTransformToSpecifyPosition();
  });
}

void PropSlider::SetTransformToSpecifyPosition() {
  cf::Vec3 p = transform().position();
  int best = -1;
  float bestDistance = kSnapRange;
  for (size_t i = 0; i < fixedPoint.size(); ++i) {
    const float d = std::fabs(fixedPoint[i].x - p.x);
    if (d < bestDistance) {  // strictly nearer: on a tie the earlier stop stays
      best = int(i);
      bestDistance = d;
    }
  }
  if (best < 0) return;
  p.x = fixedPoint[size_t(best)].x;
  transform().setPosition(p);
  // After the move: what waits off screen is seen from the new place.
  const int last = int(fixedPoint.size()) - 1;
  if (best == 0) setHints(true, false);
  else if (best == last) setHints(false, true);
  else setHints(true, true);
}
