#pragma once
// Keeps suspended coroutines and resumes them when their wait is over:
// game-time and frame waits in the routine step, wall-clock waits after it.
// Every wait lasts at least until the next frame.
#include "engine/async/Coroutine.h"
#include <vector>

#include "engine/async/Async.h"
#include "engine/core/Ref.h"

namespace cf {

class Clock;
class Scene;

class Scheduler {
 public:
  Scheduler(Clock& clock, Scene& scene);
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  /// Starts a routine: it runs now until its first wait. A routine whose owner is
  /// inactive or destroyed starts nothing (an empty handle).
  RoutineHandle start(Routine routine);
  /// Starts a routine owned by `owner` when the routine names no owner of its own.
  RoutineHandle start(Routine routine, const Component& owner);
  /// Stops a routine; a stopped or finished one is ignored.
  void stop(RoutineHandle handle);
  bool isRunning(RoutineHandle handle) const;
  /// Ends every coroutine owned by `owner` (routinesOnly: keep Async sequences).
  void stopOwner(ObjectId owner, bool routinesOnly);

  /// Resumes routines whose game-time or frame wait is over.
  void runRoutines();
  /// Resumes sequences whose wall-clock wait is over.
  void runWallWaits();

  /// Suspended coroutines.
  size_t pendingCount() const { return waiting_.size(); }
  /// Routines started and not yet finished or stopped.
  size_t routineCount() const { return live_.size(); }

  // used by the awaiters
  void suspend(std::coroutine_handle<> h, detail::PromiseBase& p, WaitKind kind, double seconds);
  void finished(uint32_t routineId);

 private:
  struct Entry {
    std::coroutine_handle<> handle;
    ObjectId owner;
    uint32_t routineId;
    WaitKind kind;
    double due;
    uint64_t frame;
  };
  struct Live {
    uint32_t id;
    ObjectId owner;
  };
  RoutineHandle launch(std::coroutine_handle<Routine::promise_type> h);
  void resume(const Entry& e);
  void run(bool wall);
  bool ownerAlive(ObjectId owner) const;
  void destroyWaiting(uint32_t routineId);

  Clock& clock_;
  Scene& scene_;
  std::vector<Entry> waiting_;
  std::vector<Entry> due_;
  std::vector<Live> live_;
  std::vector<std::coroutine_handle<>> doomed_;
  uint32_t nextId_ = 1;
  Scheduler* previous_ = nullptr;
};

}  // namespace cf
