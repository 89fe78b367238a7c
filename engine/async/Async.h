#pragma once
// Coroutines on the main thread.
//
//   Async MoveToStage() { ...; co_await cf::wait(2.0); ... }   // wall-clock waits
//   Routine BigMouthAttack() { for (;;) { ...; co_await cf::waitGame(0.05); } }
//
// A member coroutine of a component is owned by it: it never resumes once the
// component is destroyed (routines also stop when its object is deactivated).
// Lambdas and free functions take their owner as a parameter of Component type
// (a lambda's captures die with the lambda object: pass what it needs as
// parameters); Component::startRoutine also makes the component the owner.
// A wait of s seconds begun in a frame at time T resumes in the first frame whose
// time reaches T + s, and never in the frame it began.
#include "engine/async/Coroutine.h"
#include <cstdint>
#include <type_traits>

#include "engine/async/FramePool.h"
#include "engine/core/Object.h"

namespace cf {

class Component;
class Scheduler;
Scheduler& currentScheduler();

namespace detail {
template <class A>
void pickOwner(ObjectId& owner, A& a) {
  if constexpr (std::is_base_of_v<Component, std::remove_cvref_t<A>>) {
    if (!owner) owner = a.id();
  } else if constexpr (std::is_pointer_v<std::remove_cvref_t<A>>) {
    using P = std::remove_cv_t<std::remove_pointer_t<std::remove_cvref_t<A>>>;
    if constexpr (std::is_base_of_v<Component, P>)
      if (!owner && a) owner = a->id();
  }
}
void logCoroutineFailure(ObjectId owner);

struct PromiseBase {
  ObjectId owner;
  uint32_t routineId = 0;  // 0 for Async sequences
  PromiseBase() = default;
  template <class... A>
  explicit PromiseBase(A&... args) {
    (pickOwner(owner, args), ...);
  }
  void unhandled_exception() { logCoroutineFailure(owner); }
  static void* operator new(std::size_t n) { return framepool::allocate(n); }
  static void operator delete(void* p, std::size_t n) { framepool::release(p, n); }
};
}  // namespace detail

/// A fire-and-forget sequence; it starts at once and runs until its first wait.
class Async {
 public:
  struct promise_type : detail::PromiseBase {
    using PromiseBase::PromiseBase;
    Async get_return_object() noexcept { return {}; }
    std::suspend_never initial_suspend() noexcept { return {}; }
    std::suspend_never final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
  };
};

/// A frame routine; start it with Component::startRoutine (owned by that component)
/// or cf::startRoutine (owned by the component it names as a parameter, if any).
class Routine {
 public:
  struct promise_type : detail::PromiseBase {
    using PromiseBase::PromiseBase;
    Routine get_return_object() noexcept { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_never final_suspend() noexcept;
    void return_void() noexcept {}
  };
  Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
  Routine(const Routine&) = delete;
  ~Routine() {
    if (h_) h_.destroy();
  }
  /// Hands the frame over to the scheduler.
  std::coroutine_handle<promise_type> release() {
    auto h = h_;
    h_ = {};
    return h;
  }

 private:
  explicit Routine(std::coroutine_handle<promise_type> h) : h_(h) {}
  std::coroutine_handle<promise_type> h_;
};

/// Handle of a started routine, for stopping it.
struct RoutineHandle {
  uint32_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const RoutineHandle&) const = default;
};

enum class WaitKind { Wall, Game, Frame };

struct WaitAwaiter {
  WaitKind kind;
  double seconds;
  bool await_ready() const noexcept { return false; }
  template <class P>
  void await_suspend(std::coroutine_handle<P> h) {
    suspendOn(h, h.promise());
  }
  void await_resume() const noexcept {}

 private:
  void suspendOn(std::coroutine_handle<> h, detail::PromiseBase& p);
};

/// Wall-clock wait; keeps running while the time scale is 0.
inline WaitAwaiter wait(double seconds) { return {WaitKind::Wall, seconds}; }
/// Game-time wait (follows the time scale).
inline WaitAwaiter waitGame(double seconds) { return {WaitKind::Game, seconds}; }
/// Resume in the next frame's routine step.
inline WaitAwaiter nextFrame() { return {WaitKind::Frame, 0}; }

}  // namespace cf
