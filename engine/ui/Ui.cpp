#include "engine/ui/Ui.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Guard.h"
#include "engine/render/Camera.h"
#include "engine/render/Image.h"

namespace cf {

CF_COMPONENT(Canvas) {
  t.field("renderMode", &Canvas::renderMode)
      .field("referenceResolution", &Canvas::referenceResolution)
      .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
}
CF_COMPONENT(RectTransform) {
  t.field("anchorMin", &RectTransform::anchorMin)
      .field("anchorMax", &RectTransform::anchorMax)
      .field("pivot", &RectTransform::pivot)
      .field("sizeDelta", &RectTransform::sizeDelta)
      .field("anchoredPosition", &RectTransform::anchoredPosition_);
}
CF_COMPONENT(UiImage) {
  t.field("color", &UiImage::color)
      .field("sprite", &UiImage::sprite)
      .field("shape", &UiImage::shape)
      .field("cornerRadius", &UiImage::cornerRadius).atLeast(0).atMost(10000)
      .field("raycastTarget", &UiImage::raycastTarget);
}
CF_COMPONENT(Text) {
  t.field("text", &Text::text)
      .field("fontSize", &Text::fontSize).above(0).atMost(1000)
      .field("color", &Text::color)
      .field("alignment", &Text::alignment)
      .field("bold", &Text::bold)
      .field("outlineColor", &Text::outlineColor);
}
CF_COMPONENT(Button) { t.field("interactable", &Button::interactable); }

// ---- canvas ------------------------------------------------------------------------

const Canvas* Canvas::rootOf(const GameObject& go) {
  const Canvas* root = nullptr;
  for (const GameObject* g = &go; g; g = g->parent())
    if (const Canvas* c = g->getComponent<Canvas>()) root = c;
  return root;
}

bool Canvas::isRoot() const {
  for (const GameObject* g = gameObject().parent(); g; g = g->parent())
    if (g->getComponent<Canvas>()) return false;
  return true;
}

float Canvas::scaleFactor() const {
  if (!isRoot()) return rootOf(gameObject())->scaleFactor();
  if (renderMode == 2) return 1;
  const Screen& s = Runtime::current().screen();
  const Vec2 ref = glm::max(referenceResolution, Vec2(1));
  const float w = std::log2(float(std::max(1, s.width)) / ref.x);
  const float h = std::log2(float(std::max(1, s.height)) / ref.y);
  const float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  return std::exp2(w + (h - w) * m);
}

Vec2 Canvas::size() const {
  if (placesOnScreen()) {
    const Screen& s = Runtime::current().screen();
    return Vec2(float(s.width), float(s.height)) / scaleFactor();
  }
  if (auto* rt = getComponent<RectTransform>()) return rt->size();
  return referenceResolution;
}

void Canvas::place() {
  if (!placesOnScreen()) return;
  const Screen& s = Runtime::current().screen();
  Transform& t = transform();
  t.setPosition({float(s.width) * 0.5f, float(s.height) * 0.5f, 0});
  t.setRotation(Quat(1, 0, 0, 0));
  const Transform* p = t.parent();
  const Vec3 parentScale = p ? glm::max(glm::abs(p->lossyScale()), Vec3(1e-6f)) : Vec3(1);
  t.localScale = Vec3(scaleFactor()) / parentScale;
}

void Canvas::awake() {
  UiSystem::get().addCanvas(*this);
  place();
}

// ---- rect transform ------------------------------------------------------------------

namespace {
/// The parent's rectangle in its own space: x, y, width, height.
Vec4 parentRect(const GameObject& go) {
  const GameObject* p = go.parent();
  if (!p) return Vec4(0);
  if (auto* rt = p->getComponent<RectTransform>()) return rt->localRect();
  if (auto* c = p->getComponent<Canvas>()) {
    const Vec2 s = c->size();
    return {-s * 0.5f, s};
  }
  return Vec4(0);
}

const Canvas* screenCanvasOn(const GameObject& go) {
  const Canvas* c = go.getComponent<Canvas>();
  return c && c->placesOnScreen() ? c : nullptr;
}
}  // namespace

Vec2 RectTransform::size() const {
  if (const Canvas* c = screenCanvasOn(gameObject())) return c->size();
  const Vec4 p = parentRect(gameObject());
  return (anchorMax - anchorMin) * Vec2(p.z, p.w) + sizeDelta;
}

Vec4 RectTransform::localRect() const {
  const Vec2 s = size();
  const Vec2 pv = screenCanvasOn(gameObject()) ? Vec2(0.5f) : pivot;
  return {-pv * s, s};
}

Vec2 RectTransform::anchorReference() const {
  const Vec4 p = parentRect(gameObject());
  const Vec2 origin{p.x, p.y}, span{p.z, p.w};
  const Vec2 lo = origin + anchorMin * span, hi = origin + anchorMax * span;
  return lo + (hi - lo) * pivot;
}

Vec2 RectTransform::anchoredPosition() const {
  const Vec2 ref = laidOut_ ? anchorRef_ : anchorReference();
  return Vec2(transform().localPosition) - ref;
}

void RectTransform::setAnchoredPosition(Vec2 p) {
  anchorRef_ = anchorReference();
  laidOut_ = true;
  Vec3& lp = transform().localPosition;
  lp.x = anchorRef_.x + p.x;
  lp.y = anchorRef_.y + p.y;
}

void RectTransform::awake() {
  if (anchoredPosition_.set) {
    anchoredPosition_.set = false;  // copies of a live widget keep their transform
    setAnchoredPosition(anchoredPosition_.value);
    return;
  }
  anchorRef_ = anchorReference();
  laidOut_ = true;
}

void RectTransform::relayout() {
  const Vec2 ref = anchorReference();
  if (!laidOut_) {
    anchorRef_ = ref;
    laidOut_ = true;
    return;
  }
  if (ref == anchorRef_) return;
  Vec3& lp = transform().localPosition;
  lp.x += ref.x - anchorRef_.x;
  lp.y += ref.y - anchorRef_.y;
  anchorRef_ = ref;
}

Vec4 RectTransform::screenRect() const {
  const Vec4 r = localRect();
  const Mat4 m = transform().worldMatrix();
  const Canvas* canvas = Canvas::rootOf(gameObject());
  const Camera* cam = nullptr;
  if (canvas && canvas->renderMode == 2) {
    cam = Camera::main();
    if (!cam) return Vec4(0);
  }
  Vec2 lo(INFINITY), hi(-INFINITY);
  for (int i = 0; i < 4; ++i) {
    const Vec3 w = Vec3(m * Vec4(r.x + (i & 1 ? r.z : 0), r.y + (i & 2 ? r.w : 0), 0, 1));
    const Vec2 p = cam ? Vec2(cam->worldToScreenPoint(w)) : Vec2(w);
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  return {lo, hi - lo};
}

// ---- widgets --------------------------------------------------------------------------

void UiImage::awake() { UiSystem::get(); }

void Button::awake() { UiSystem::get(); }

void Button::click() {
  // A listener may add listeners: those wait for the next click.
  const size_t n = listeners_.size();
  for (size_t i = 0; i < n; ++i) {
    std::function<void()> fn = listeners_[i];
    if (fn) guarded("onClick", this, fn);
  }
}

}  // namespace cf
