/*
 * Walks the object tree under each root canvas, parents before children, to place rectangles, to
 * find the widget under a pointer and to list what is drawn. In the Clicks phase the layout is
 * brought up to date first, then a press is hit-tested and its button remembered, and a release
 * clicks that button only if it lands on it again. Hit-testing and drawing visit objects in the
 * same order, so among overlapping widgets the one drawn last gets the press.
 */
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Ui.h"

namespace cf {
namespace {

// Edges count as inside: {100, 50, 200, 80} holds x from 100 to 300 and y from 50 to 130. An empty
// rectangle holds no point, so the zero rectangle of an object without a RectTransform is never
// hit.
bool contains(const Vec4& r, Vec2 p) {
  return r.z > 0 && r.w > 0 && p.x >= r.x && p.x <= r.x + r.z && p.y >= r.y && p.y <= r.y + r.w; }

// A button that is not interactable does not count here, so unless a raycast-target image sits on
// the same object, the press falls through to what lies behind.
bool takesPress(const GameObject& go) {
  for (const auto& c : go.components()) {
    if (!c->enabled || !c->hasAwoken()) continue;
    if (auto* img = detail::componentCast<const UiImage>(c.get()); img && img->raycastTarget) return true;
    if (auto* b = detail::componentCast<const Button>(c.get()); b && b->interactable) return true;
  }
  return false;
}

// A child's rectangle is computed from its parent's, so the object's own components are laid out
// before the recursion.
void layoutTree(GameObject& go) {
  if (go.isMarked()) return;
  for (const auto& c : go.components()) {
    if (!c->hasAwoken()) continue;
    if (auto* canvas = detail::componentCast<Canvas>(c.get())) canvas->place();
    else if (auto* rect = detail::componentCast<RectTransform>(c.get())) rect->relayout();
  }
  for (const auto& ch : go.children()) layoutTree(*ch);
}

// Each match overwrites the one before, so the last in scene order wins and a child beats its
// parent. An inactive object hides its whole subtree, but a child lying outside its parent's
// rectangle is still tested.
void hitTree(GameObject& go, Vec2 pixel, GameObject*& best) {
  if (go.isMarked() || !go.activeSelf()) return;
  if (takesPress(go) && contains(UiSystem::screenRectOf(go), pixel)) best = &go;
  for (const auto& ch : go.children()) hitTree(*ch, pixel, best);
}

template <class T> const T* enabledOn(const GameObject& go) {
  const T* t = go.getComponent<T>();
  return t && t->enabled && t->hasAwoken() ? t : nullptr;
}

void collectTree(GameObject& go, std::vector<UiSystem::Widget>& out) {
  if (go.isMarked() || !go.activeSelf()) return;
  const UiImage* image = enabledOn<UiImage>(go);
  const Text* text = enabledOn<Text>(go);
  if (image || text) {
    UiSystem::Widget w{&go, Canvas::rootOf(go), UiSystem::screenRectOf(go), image, text};
    // A widget 48 units high that covers 96 pixels gets 2 pixels per unit. Without a
    // RectTransform, or with no height, the default of 1 stays and the division is avoided.
    if (auto* rt = go.getComponent<RectTransform>(); rt && rt->size().y > 0) w.pixelsPerUnit = w.rect.w / rt->size().y;
    out.push_back(w);
  }
  for (const auto& ch : go.children()) collectTree(*ch, out);
}

}  // namespace

void UiSystem::addCanvas(Canvas& canvas) {
  // Registering the same canvas again changes nothing; a second entry would have its tree drawn
  // twice.
  for (const auto& c : canvases_)
    if (c.get() == &canvas) return;
  canvases_.emplace_back(canvas);
}

template <class F>
void UiSystem::forEachRootCanvas(F&& fn) const {
  // Drop canvases that are gone; walk each outermost one (nested ones are inside it).
  std::erase_if(canvases_, [](const Ref<Canvas>& c) { return !c; });
  // `fn` must not register a canvas: addCanvas can reallocate the vector this loop is walking.
  for (const auto& ref : canvases_) {
    Canvas* c = ref.get();
    if (c->gameObject().isPrototype() || c->gameObject().isMarked() || !c->isRoot()) continue;
    fn(c->gameObject());
  }
}

UiSystem::UiSystem(Runtime& rt) : rt_(rt) {
  rt.onPhase(Phase::Clicks, [this] { handleClicks(); });
}

void UiSystem::layout() {
  // Inactive widgets too, so that they are in place when they show.
  forEachRootCanvas([](GameObject& go) { layoutTree(go); });
  laidOutFor_ = {rt_.screen().width, rt_.screen().height, rt_.scene().hierarchyVersion()};
}

// A rectangle depends on the screen and on its chain of parents (new widgets
// place themselves on awake), so between such changes a layout moves nothing.
void UiSystem::layoutIfChanged() {
  // The initial width and height of -1 match no real screen, so the first call does a layout.
  const LaidOutFor now{rt_.screen().width, rt_.screen().height, rt_.scene().hierarchyVersion()};
  if (now != laidOutFor_) layout();
}

Vec4 UiSystem::screenRectOf(const GameObject& go) {
  const RectTransform* rt = go.getComponent<RectTransform>();
  return rt ? rt->screenRect() : Vec4(0);
}

GameObject* UiSystem::hit(Vec2 pixel) const {
  GameObject* best = nullptr;
  forEachRootCanvas([&](GameObject& go) { hitTree(go, pixel, best); });
  return best;
}

// Walking up lets a press on a label or icon reach the button that contains it. A disabled button
// is passed over, but an enabled one that is not interactable ends the search, so a button further
// out does not receive its press.
Button* UiSystem::buttonFor(GameObject& target) {
  for (GameObject* g = &target; g; g = g->parent()) {
    Button* b = g->getComponent<Button>();
    if (b && b->enabled && b->hasAwoken()) return b->interactable ? b : nullptr;
  }
  return nullptr;
}

void UiSystem::collectWidgets(std::vector<Widget>& out) const {
  out.clear();
  forEachRootCanvas([&](GameObject& go) { collectTree(go, out); });
}

void UiSystem::handleClicks() {
  layoutIfChanged();
  // Both flags describe this frame only, so they are cleared even when the pointer does nothing.
  pressTaken_ = releaseTaken_ = false;
  const Input& in = rt_.input();
  if (in.pointerPressed()) {
    GameObject* target = hit(in.pointerPosition());
    // A widget that takes presses claims the press even when no button is found for it, which
    // keeps the tap from reaching the 3D scene.
    pressTaken_ = target != nullptr;
    pressed_ = target ? buttonFor(*target) : nullptr;
  }
  // The press branch does not return, so a press and a release within one frame still make a
  // click.
  if (!in.pointerReleased()) return;
  GameObject* target = hit(in.pointerPosition());
  releaseTaken_ = target != nullptr;
  Button* pressed = pressed_.get();
  // Cleared before the listeners run, so during click() no button counts as held.
  pressed_.reset();
  // Buttons are compared, not targets: pressing the label and releasing on the background of one
  // button is a click. A button destroyed in between reads as null, and one made non-interactable
  // no longer comes back from buttonFor, so neither clicks.
  if (pressed && target && buttonFor(*target) == pressed && pressed->isActiveAndEnabled()) pressed->click();
}

}  // namespace cf
