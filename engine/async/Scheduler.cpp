#include "engine/async/Scheduler.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/Guard.h"
#include "engine/core/Scene.h"
#include "engine/io/Log.h"
#include "engine/time/Clock.h"

namespace cf {

namespace detail {
void logCoroutineFailure() {
  try {
    throw;
  } catch (const std::exception& e) {
    reportFailure("coroutine step", nullptr, e);
  } catch (...) {
    log::error("error in coroutine step: unknown exception");
  }
}
}  // namespace detail

namespace {
Scheduler* g_current = nullptr;
}

Scheduler& currentScheduler() { return *g_current; }

std::suspend_never Routine::promise_type::final_suspend() noexcept {
  if (g_current) g_current->finished(routineId);
  return {};
}

void WaitAwaiter::suspendOn(std::coroutine_handle<> h, detail::PromiseBase& p) {
  currentScheduler().suspend(h, p, kind, seconds);
}

Scheduler::Scheduler(Clock& clock, Scene& scene) : clock_(clock), scene_(scene) {
  g_current = this;
  waiting_.reserve(256);
  due_.reserve(256);
  live_.reserve(256);
  scene_.addComponentDestroyListener([this](Component& c) { stopOwner(c.id(), false); });
  scene_.addDisableListener([this](Component& c) { stopOwner(c.id(), true); });
}

Scheduler::~Scheduler() {
  for (Entry& e : waiting_) e.handle.destroy();
  waiting_.clear();
  if (g_current == this) g_current = nullptr;
}

void Scheduler::suspend(std::coroutine_handle<> h, detail::PromiseBase& p, WaitKind kind, double seconds) {
  const double now = kind == WaitKind::Wall ? clock_.wallTime() : clock_.time();
  waiting_.push_back({h, p.owner, p.routineId, kind, now + seconds, clock_.frameCount()});
}

void Scheduler::finished(uint32_t id) {
  if (!id) return;
  live_.erase(std::remove(live_.begin(), live_.end(), id), live_.end());
}

RoutineHandle Scheduler::start(Routine routine) {
  auto h = routine.release();
  if (!h) return {};
  const uint32_t id = nextId_++;
  h.promise().routineId = id;
  live_.push_back(id);
  resume({h, h.promise().owner, id, WaitKind::Frame, 0, 0});
  return RoutineHandle{id};
}

bool Scheduler::isRunning(RoutineHandle handle) const {
  return handle && std::find(live_.begin(), live_.end(), handle.id) != live_.end();
}

void Scheduler::stop(RoutineHandle handle) {
  if (!handle) return;
  if (handle.id == running_) {
    stopRunning_ = true;
    return;
  }
  finished(handle.id);  // a routine already due this frame sees this and ends
  for (size_t i = 0; i < waiting_.size(); ++i) {
    if (waiting_[i].routineId == handle.id) {
      auto h = waiting_[i].handle;
      waiting_.erase(waiting_.begin() + std::ptrdiff_t(i));
      finished(handle.id);
      h.destroy();
      return;
    }
  }
}

void Scheduler::stopOwner(ObjectId owner, bool routinesOnly) {
  if (!owner) return;
  for (size_t i = 0; i < waiting_.size();) {
    Entry& e = waiting_[i];
    if (e.owner == owner && (!routinesOnly || e.routineId)) {
      auto h = e.handle;
      const uint32_t id = e.routineId;
      waiting_.erase(waiting_.begin() + std::ptrdiff_t(i));
      finished(id);
      h.destroy();
    } else {
      ++i;
    }
  }
}

bool Scheduler::ownerAlive(ObjectId owner) const {
  if (!owner) return true;
  auto* c = dynamic_cast<Component*>(Object::find(owner));
  return c && !c->gameObject().isMarked();
}

void Scheduler::resume(Entry e) {
  if (!ownerAlive(e.owner) || (e.routineId && !isRunning({e.routineId}))) {
    finished(e.routineId);
    e.handle.destroy();
    return;
  }
  const uint32_t prevRunning = running_;
  const bool prevStop = stopRunning_;
  running_ = e.routineId;
  stopRunning_ = false;
  const size_t before = waiting_.size();
  e.handle.resume();  // exceptions are caught by the promise
  if (stopRunning_ && e.routineId) {
    // It asked to stop itself: if it suspended again, end it there.
    for (size_t i = before; i < waiting_.size(); ++i)
      if (waiting_[i].routineId == e.routineId) {
        auto h = waiting_[i].handle;
        waiting_.erase(waiting_.begin() + std::ptrdiff_t(i));
        finished(e.routineId);
        h.destroy();
        break;
      }
  }
  running_ = prevRunning;
  stopRunning_ = prevStop;
}

void Scheduler::run(bool wall) {
  due_.clear();
  const double now = wall ? clock_.wallTime() : clock_.time();
  const uint64_t frame = clock_.frameCount();
  for (size_t i = 0; i < waiting_.size();) {
    const Entry& e = waiting_[i];
    const bool mine = wall ? e.kind == WaitKind::Wall : e.kind != WaitKind::Wall;
    const bool ready = e.kind == WaitKind::Frame ? e.frame < frame : e.due <= now + 1e-9;
    if (mine && ready) {
      due_.push_back(e);
      waiting_.erase(waiting_.begin() + std::ptrdiff_t(i));
    } else {
      ++i;
    }
  }
  // Earlier deadlines first; equal ones in the order they began waiting.
  // (Insertion sort: stable, and no scratch allocation.)
  auto key = [](const Entry& e) { return e.kind == WaitKind::Frame ? -1e300 : e.due; };
  for (size_t i = 1; i < due_.size(); ++i) {
    Entry x = due_[i];
    size_t j = i;
    for (; j > 0 && key(due_[j - 1]) > key(x); --j) due_[j] = due_[j - 1];
    due_[j] = x;
  }
  for (size_t i = 0; i < due_.size(); ++i) resume(due_[i]);
}

void Scheduler::runRoutines() { run(false); }
void Scheduler::runWallWaits() { run(true); }

}  // namespace cf
