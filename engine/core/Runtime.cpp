#include "engine/core/Runtime.h"

#include "engine/core/GameObject.h"
#include "engine/core/Guard.h"
#include "engine/core/Scene.h"

namespace cf {
namespace {
Runtime* g_runtime = nullptr;
}

Runtime& Runtime::current() {
  if (!g_runtime) throw std::logic_error("no runtime");
  return *g_runtime;
}
bool Runtime::hasCurrent() { return g_runtime != nullptr; }

Runtime::Runtime() : scene_(std::make_unique<Scene>()) {
  previous_ = g_runtime;
  g_runtime = this;
  scheduler_ = std::make_unique<Scheduler>(clock_, *scene_);
  scratch_.reserve(1024);
  scratchSlots_.reserve(1024);
  tweens_.useClock(&clock_);
  // Destroying an object kills the tweens that target it.
  scene_->addDestroyListener([this](GameObject& g) { tweens_.kill(g.transform()); });
}

Runtime::~Runtime() {
  // Scene first (components may still talk to services), then services in reverse.
  scene_.reset();
  scheduler_.reset();
  for (auto it = serviceOrder_.rbegin(); it != serviceOrder_.rend(); ++it) services_.erase(*it);
  if (g_runtime == this) g_runtime = previous_;
}

void Runtime::onPhase(Phase phase, std::function<void()> fn) { phases_[size_t(phase)].push_back(std::move(fn)); }

void Runtime::runPhase(Phase p) {
  auto& hooks = phases_[size_t(p)];
  for (size_t i = 0; i < hooks.size(); ++i) guarded("engine phase", nullptr, [&] { hooks[i](); });
}

// Whether a component collected at the start of a pass still gets its call:
// an earlier call in the same pass may have destroyed, deactivated or disabled it.
static bool stillLive(const Component& c) {
  return c.enabled && !c.isMarked() && c.gameObject().activeInHierarchy();
}

// Prunes the components waiting to start; true when one of them starts this frame.
bool Runtime::startsDue() {
  const uint64_t frame = clock_.frameCount();
  bool due = false;
  std::erase_if(scene_->awaitingStart(), [&](ObjectId id) {
    Object* o = Object::find(id);
    if (!o || o->kind() != ObjectKind::Component) return true;
    const auto& c = static_cast<const Component&>(*o);
    if (c.started_) return true;
    if (c.createdFrame_ < frame && stillLive(c)) due = true;
    return false;
  });
  return due;
}

// The components of the scene in order, collected again only when the scene changed.
const std::vector<Component*>& Runtime::liveComponents() {
  if (scratchVersion_ != scene_->structureVersion() || !scratchValid_) {
    scene_->collectComponents(scratch_, &scratchSlots_);
    scratchVersion_ = scene_->structureVersion();
    scratchValid_ = true;
  }
  return scratch_;
}

// Starts run in scene order, so a frame with any start due walks the whole list.
void Runtime::runStarts() {
  if (!startsDue()) return;
  const std::vector<Component*>& all = liveComponents();
  const uint64_t frame = clock_.frameCount();
  for (size_t i = 0; i < all.size(); ++i) {
    Component* c = all[i];
    if (c->started_ || !c->awoken_ || c->createdFrame_ >= frame || !stillLive(*c)) continue;
    c->started_ = true;
    guarded("start", c, [&] { c->start(); });
  }
}

// Components are freed only by the end-of-frame sweep, which changes the scene's
// version, so the pointers collected here stay valid for the whole pass.
// liveComponents less those whose type has no update, gathered again when the
// scene changed or a type was found to have none: a frame visits only the few.
const std::vector<Component*>& Runtime::updateList() {
  const std::vector<Component*>& all = liveComponents();
  if (!updatesValid_ || updatesVersion_ != scratchVersion_ || updatesLearnt_ != detail::noUpdateCount) {
    updates_.clear();
    for (size_t i = 0; i < all.size(); ++i)
      if (!detail::noUpdate[scratchSlots_[i]]) updates_.push_back(all[i]);
    updatesVersion_ = scratchVersion_;
    updatesLearnt_ = detail::noUpdateCount;
    updatesValid_ = true;
  }
  return updates_;
}

void Runtime::runUpdates() {
  const std::vector<Component*>& all = updateList();
  for (size_t i = 0; i < all.size(); ++i) {
    Component* c = all[i];
    // Most components have no update: after one empty call their type is skipped.
    if (!c->started_ || !c->mayUpdate() || !stillLive(*c)) continue;
    guarded("update", c, [&] { c->update(); });
  }
}

void Runtime::step(double dt) {
  clock_.advance(dt);
  scene_->setFrame(clock_.frameCount());
  scene_->setGameTime(clock_.time());
  input_.beginFrame();
  runPhase(Phase::Clicks);
  runPhase(Phase::Taps);
  runStarts();
  runUpdates();
  tweens_.update(float(clock_.deltaTime()));
  scheduler_->runRoutines();
  scheduler_->runWallWaits();
  runPhase(Phase::Animators);
  runPhase(Phase::Physics);
  scene_->sweep();
  runPhase(Phase::EndOfFrame);
  runPhase(Phase::Render);
}

void Runtime::broadcast(void (Component::*fn)(), const char* what) {
  std::vector<Component*> all;
  scene_->collectComponents(all);
  for (Component* c : all) {
    if (!c->awoken_) continue;
    guarded(what, c, [&] { (c->*fn)(); });
  }
}

void Runtime::quit() { broadcast(&Component::onApplicationQuit, "onApplicationQuit"); }
void Runtime::saveStep() { broadcast(&Component::onApplicationPause, "onApplicationPause"); }

void destroy(GameObject& g) { scene().destroy(g); }
void destroy(GameObject& g, double seconds) { scene().destroy(g, seconds); }

}  // namespace cf
