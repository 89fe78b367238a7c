#include "game/fusion/PropSlider.h"

#include <cmath>

#include "engine/core/Layers.h"
#include "engine/core/Reflect.h"
#include "engine/core/Runtime.h"
#include "game/flow/GameManager.h"
#include "game/fusion/SelectProp.h"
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
constexpr float kSlideThreshold = 0.1f;

void setHints(bool left, bool right) {
  MainPanel& panel = *UIManager::Instance().mainPanel();
  panel.SetLeftMoveActive(left);
  panel.SetRightMoveActive(right);
}

}  // namespace

void PropSlider::awake() {
  cf::GameObject* parent = gameObject().parent();
  selectProp = parent ? parent->getComponent<SelectProp>() : nullptr;
  cam = cf::Camera::main();
}

void PropSlider::start() { setHints(false, true); }

void PropSlider::update() {
  if (!GameManager::Instance().isStart) return;
  if (selectProp->isMerge) {
    setHints(false, false);
    return;
  }
  const cf::Input& input = cf::Runtime::current().input();
  if (input.pointerPressed()) press();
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
  if (!selectProp->isSlider && glm::distance(cf::Vec3(pointer, 0), startPos) > kSlideThreshold)
    selectProp->isSlider = true;
}

void PropSlider::SetTransformMove(float x) {
  if (fixedPoint.empty()) return;  // no stops, no limits: the strip stays put
  cf::Vec3 p = transform().position();
  p.x += x * kDamping;
  if (p.x < fixedPoint.front().x) p.x = fixedPoint.front().x;
  else if (p.x > fixedPoint.back().x) p.x = fixedPoint.back().x;
  transform().setPosition(p);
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
  const int last = int(fixedPoint.size()) - 1;
  if (best == 0) setHints(true, false);
  else if (best == last) setHints(false, true);
  else setHints(true, true);
  p.x = fixedPoint[size_t(best)].x;
  transform().setPosition(p);
}
