#include "engine/async/Scheduler.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Component.h"
#include "engine/core/Guard.h"
#include "engine/core/Scene.h"
#include "engine/io/Log.h"
#include "engine/time/Clock.h"

namespace cf {

namespace {
Scheduler* g_current = nullptr;
}  // namespace

namespace detail {
void logCoroutineFailure(ObjectId owner) {
  const auto* c = dynamic_cast<const Component*>(Object::find(owner));
  try {
    throw;
  } catch (const std::exception& e) {
    reportFailure("coroutine step", c, e);
  } catch (...) {
    log::error("error in coroutine step: unknown exception");
  }
}
}  // namespace detail

Scheduler& currentScheduler() {
  if (!g_current) throw std::logic_error("a coroutine waits but no runtime is running");
  return *g_current;
}

std::suspend_never Routine::promise_type::final_suspend() noexcept {
  if (g_current) g_current->finished(routineId);
  return {};
}

void WaitAwaiter::suspendOn(std::coroutine_handle<> h, detail::PromiseBase& p) {
  currentScheduler().suspend(h, p, kind, seconds);
}

Scheduler::Scheduler(Clock& clock, Scene& scene) : clock_(clock), scene_(scene), previous_(g_current) {
  g_current = this;
  waiting_.reserve(256);
  due_.reserve(256);
  live_.reserve(256);
  doomed_.reserve(64);
  scene_.addComponentDestroyListener([this](Component& c) { stopOwner(c.id(), false); });
  scene_.addDisableListener([this](Component& c) { stopOwner(c.id(), true); });
}

Scheduler::~Scheduler() {
  std::vector<Entry> all;
  all.swap(waiting_);
  for (Entry& e : all) e.handle.destroy();
  if (g_current == this) g_current = previous_;
}

void Scheduler::suspend(std::coroutine_handle<> h, detail::PromiseBase& p, WaitKind kind, double seconds) {
  const double now = kind == WaitKind::Wall ? clock_.wallTime() : clock_.time();
  waiting_.push_back({h, p.owner, p.routineId, kind, now + seconds, clock_.frameCount()});
}

void Scheduler::finished(uint32_t id) {
  if (!id) return;
  live_.erase(std::remove_if(live_.begin(), live_.end(), [id](const Live& l) { return l.id == id; }), live_.end());
}

RoutineHandle Scheduler::start(Routine routine) { return launch(routine.release()); }

RoutineHandle Scheduler::start(Routine routine, const Component& owner) {
  auto h = routine.release();
  if (h && !h.promise().owner) h.promise().owner = owner.id();
  return launch(h);
}

RoutineHandle Scheduler::launch(std::coroutine_handle<Routine::promise_type> h) {
  if (!h) return {};
  const auto* c = dynamic_cast<const Component*>(Object::find(h.promise().owner));
  if (c && !c->activeInHierarchy()) {
    log::warnf("routine not started: {} is inactive", c->objectPath());
    h.destroy();
    return {};
  }
  const uint32_t id = nextId_++;
  h.promise().routineId = id;
  live_.push_back({id, h.promise().owner});
  resume({h, h.promise().owner, id, WaitKind::Frame, 0, 0});
  return isRunning({id}) ? RoutineHandle{id} : RoutineHandle{};
}

bool Scheduler::isRunning(RoutineHandle handle) const {
  if (!handle) return false;
  return std::any_of(live_.begin(), live_.end(), [&](const Live& l) { return l.id == handle.id; });
}

void Scheduler::stop(RoutineHandle handle) {
  if (!isRunning(handle)) return;
  // A routine that is running now ends at its next wait; one already taken
  // out for this pass is dropped when its turn comes (see resume).
  finished(handle.id);
  destroyWaiting(handle.id);
}

void Scheduler::destroyWaiting(uint32_t routineId) {
  for (size_t i = 0; i < waiting_.size(); ++i) {
    if (waiting_[i].routineId != routineId) continue;
    auto h = waiting_[i].handle;
    waiting_.erase(waiting_.begin() + std::ptrdiff_t(i));
    h.destroy();
    return;
  }
}

void Scheduler::stopOwner(ObjectId owner, bool routinesOnly) {
  if (!owner) return;
  live_.erase(std::remove_if(live_.begin(), live_.end(), [&](const Live& l) { return l.owner == owner; }), live_.end());
  // Frames are destroyed after the list is consistent again: their locals'
  // destructors may call back into the scheduler.
  doomed_.clear();
  size_t w = 0;
  for (size_t i = 0; i < waiting_.size(); ++i) {
    const Entry& e = waiting_[i];
    if (e.owner == owner && (!routinesOnly || e.routineId)) {
      doomed_.push_back(e.handle);
    } else {
      waiting_[w++] = e;
    }
  }
  waiting_.resize(w);
  if (doomed_.empty()) return;
  std::vector<std::coroutine_handle<>> frames;
  frames.swap(doomed_);  // a nested call gets a list of its own
  for (auto h : frames) h.destroy();
  frames.clear();
  doomed_.swap(frames);  // keep the storage
}

bool Scheduler::ownerAlive(ObjectId owner) const {
  if (!owner) return true;
  Object* o = Object::find(owner);
  return o && o->kind() == ObjectKind::Component && !static_cast<Component*>(o)->isMarked();
}

void Scheduler::resume(const Entry& e) {
  std::coroutine_handle<> handle = e.handle;  // a copy: some libraries' resume() is not const
  if (!ownerAlive(e.owner) || (e.routineId && !isRunning({e.routineId}))) {
    finished(e.routineId);
    handle.destroy();
    return;
  }
  handle.resume();  // exceptions are caught by the promise
  // Stopped (or its object deactivated) while it ran: end it at the wait it reached.
  if (e.routineId && !isRunning({e.routineId})) destroyWaiting(e.routineId);
}

void Scheduler::run(bool wall) {
  due_.clear();
  const double now = wall ? clock_.wallTime() : clock_.time();
  const uint64_t frame = clock_.frameCount();
  size_t w = 0;
  for (size_t i = 0; i < waiting_.size(); ++i) {
    const Entry& e = waiting_[i];
    const bool mine = wall ? e.kind == WaitKind::Wall : e.kind != WaitKind::Wall;
    const bool ready = e.frame < frame && (e.kind == WaitKind::Frame || e.due <= now + kTimeSlack);
    if (mine && ready) {
      due_.push_back(e);
    } else {
      waiting_[w++] = e;
    }
  }
  waiting_.resize(w);
  // Earlier deadlines first; equal ones in the order they began waiting.
  // (Insertion sort: stable, and no scratch allocation.)
  auto key = [](const Entry& e) { return e.kind == WaitKind::Frame ? -1e300 : e.due; };
  for (size_t i = 1; i < due_.size(); ++i) {
    Entry x = due_[i];
    size_t j = i;
    for (; j > 0 && key(due_[j - 1]) > key(x); --j) due_[j] = due_[j - 1];
    due_[j] = x;
  }
  for (size_t i = 0; i < due_.size(); ++i) {
    const Entry e = due_[i];
    resume(e);
  }
}

void Scheduler::runRoutines() { run(false); }
void Scheduler::runWallWaits() { run(true); }

}  // namespace cf
