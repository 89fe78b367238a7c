#pragma once
// Keeps suspended coroutines and resumes them when their wait is over:
// game-time and frame waits in the routine step, wall-clock waits after it.
#include <coroutine>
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

  /// Starts a routine: it runs now until its first wait.
  RoutineHandle start(Routine routine);
  /// Stops a routine; a stopped or finished one is ignored.
  void stop(RoutineHandle handle);
  bool isRunning(RoutineHandle handle) const;
  /// Ends every coroutine owned by `owner` (routinesOnly: keep Async sequences).
  void stopOwner(ObjectId owner, bool routinesOnly);

  /// Resumes routines whose game-time or frame wait is over.
  void runRoutines();
  /// Resumes sequences whose wall-clock wait is over.
  void runWallWaits();

  size_t pendingCount() const { return waiting_.size(); }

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
  void resume(Entry e);
  void run(bool wall);
  bool ownerAlive(ObjectId owner) const;

  Clock& clock_;
  Scene& scene_;
  std::vector<Entry> waiting_;
  std::vector<Entry> due_;
  std::vector<uint32_t> live_;  // routines started and not yet finished or stopped
  uint32_t nextId_ = 1;
  uint32_t running_ = 0;         // routine being resumed now
  bool stopRunning_ = false;     // it asked to be stopped while running
};

}  // namespace cf
