/*
 * Pins down in which frame a waiting coroutine resumes and what ends it early. An Async starts
 * when it is called, while a Routine is handed to startRoutine(), which returns a handle to stop
 * it by; both then go on as the runtime is stepped. Waiter's coroutines log the frame in which
 * they get past a wait, and the tests compare that log with frame numbers worked out at 60 steps a
 * second. The scheduler's pending and routine counts show whether an ended coroutine has left
 * anything queued.
 */
#include "engine/async/Scheduler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/async/Async.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "tests/engine/core/RuntimeFixture.h"

namespace cf {
namespace {

// Frame numbers at which its coroutines got past their waits.
class Waiter : public Component {
 public:
  std::vector<uint64_t> resumed;
  // Lets a test act in the middle of a frame, from inside an update, instead of between steps.
  std::function<void()> onUpdate;
  void update() override {
    if (onUpdate) onUpdate();
  }
  // Asks the current runtime, so the log also fits tests that make a Runtime of their own for each
  // case.
  uint64_t frame() const { return Runtime::current().frame(); }

  Async wallWait(double seconds) {
    co_await wait(seconds);
    resumed.push_back(frame());
  }
  Async wallChain(double a, double b) {
    co_await wait(a);
    resumed.push_back(frame());
    co_await wait(b);
    resumed.push_back(frame());
  }
  Routine gameWait(double seconds) {
    co_await waitGame(seconds);
    resumed.push_back(frame());
  }
  Routine ticks(int n) {
    for (int i = 0; i < n; ++i) {
      co_await nextFrame();
      resumed.push_back(frame());
    }
  }
  Routine forever(double period) {
    for (;;) {
      co_await waitGame(period);
      resumed.push_back(frame());
    }
  }
};

class SchedulerTest : public test::RuntimeFixture {
 protected:
  Waiter& waiter(const char* name = "Waiter") { return world().createObject(name).addComponent<Waiter>(); }
  // The first frame whose simulated time reaches start + seconds.
  static uint64_t expectedFrame(uint64_t startFrame, double seconds, double scale = 1) {
    // The small amount taken off before rounding up absorbs rounding errors: 0.3f s is a hair over
    // 18 frames and must give 18, not 19. A wait of 0.25 s at scale 2 is 7.5 frames and gives 8.
    return startFrame + uint64_t(std::ceil(seconds / scale / test::kDt - 1e-4));
  }
};

TEST_F(SchedulerTest, AWallClockWaitResumesInTheFrameWhoseWallTimeReachesItsEnd) {
  struct Case {
    uint64_t startFrame;
    double seconds, timeScale;
  };
  const Case cases[] = {{0, 2.0, 1}, {10, 2.0, 1}, {10, 0.3f, 1}, {7, 1.0 / 60, 1}, {3, 2.0, 0}, {3, 0.5, 0.25}};
  for (const Case& c : cases) {
    Runtime r;
    r.clock().setTimeScale(c.timeScale);
    Waiter& w = r.scene().createObject("W").addComponent<Waiter>();
    // Frame 0 is the time before the first step(), so this wait starts outside an update; the
    // other cases start inside one.
    if (c.startFrame == 0) w.wallWait(c.seconds);
    w.onUpdate = [&] {
      if (w.frame() == c.startFrame) w.wallWait(c.seconds);
    };
    for (int i = 0; i < 200; ++i) r.step(test::kDt);
    ASSERT_EQ(w.resumed.size(), 1u) << c.seconds;
    // No time scale is passed, because wall time ignores it: at scale 0, 2 s from frame 3 must
    // still end at frame 123.
    EXPECT_EQ(w.resumed[0], expectedFrame(c.startFrame, c.seconds)) << c.seconds << " s from frame " << c.startFrame;
  }
}

TEST_F(SchedulerTest, ChainedWaitsAddUpWithoutLosingFrames) {
  Waiter& w = waiter();
  w.wallChain(1.0, 0.3f);
  step(200);
  // The second wait counts from the end of the first: 60 frames, then 18 more.
  EXPECT_EQ(w.resumed, (std::vector<uint64_t>{60, 78}));
}

TEST_F(SchedulerTest, AGameTimeWaitFollowsTheTimeScale) {
  struct Case {
    double seconds, scale;
  };
  const Case cases[] = {{1.0, 1}, {1.0, 0.5}, {0.25f, 2}, {0.05, 1}};
  for (const Case& c : cases) {
    Runtime r;
    r.clock().setTimeScale(c.scale);
    Waiter& w = r.scene().createObject("W").addComponent<Waiter>();
    w.startRoutine(w.gameWait(c.seconds));
    for (int i = 0; i < 200; ++i) r.step(test::kDt);
    ASSERT_EQ(w.resumed.size(), 1u);
    EXPECT_EQ(w.resumed[0], expectedFrame(0, c.seconds, c.scale)) << c.seconds << " at " << c.scale;
  }
}

TEST_F(SchedulerTest, WhileTimeStandsStillWallWaitsGoOnAndGameWaitsDoNot) {
  rt.clock().setTimeScale(0);
  Waiter& w = waiter();
  w.wallWait(0.5);
  w.startRoutine(w.gameWait(0.5));
  step(100);
  EXPECT_EQ(w.resumed, (std::vector<uint64_t>{30}));
  rt.clock().setTimeScale(1);
  step(30);
  // The game wait gained nothing in the first 100 frames, so its 30 frames run from there to 130.
  EXPECT_EQ(w.resumed, (std::vector<uint64_t>{30, 130}));
}

TEST_F(SchedulerTest, EveryWaitLastsAtLeastUntilTheNextFrame) {
  Waiter& w = waiter();
  w.onUpdate = [&] {
    if (w.frame() == 5) {
      w.wallWait(0);
      w.startRoutine(w.gameWait(0));
      w.startRoutine(w.ticks(2));
    }
  };
  step(10);
  // Both zero waits and the first tick resume in frame 6, the one after they began; the second
  // tick follows in 7.
  EXPECT_EQ(w.resumed, (std::vector<uint64_t>{6, 6, 6, 7}));
}

TEST_F(SchedulerTest, RoutinesStopByHandle) {
  Waiter& w = waiter();
  RoutineHandle h = w.startRoutine(w.forever(0.1));
  EXPECT_TRUE(rt.scheduler().isRunning(h));
  step(12);
  EXPECT_EQ(w.resumed, (std::vector<uint64_t>{6, 12}));
  w.stopRoutine(h);
  EXPECT_FALSE(rt.scheduler().isRunning(h));
  step(30);
  EXPECT_EQ(w.resumed.size(), 2u);
  EXPECT_EQ(rt.scheduler().pendingCount(), 0u);
  w.stopRoutine(h);  // twice is harmless
  stopRoutine(RoutineHandle{});

  RoutineHandle done = w.startRoutine(w.ticks(1));
  step(2);
  EXPECT_FALSE(rt.scheduler().isRunning(done));
}

TEST_F(SchedulerTest, ARoutineThatStopsItselfEndsAtItsNextWait) {
  Waiter& w = waiter();
  RoutineHandle self;
  int steps = 0;
  // The captures live in the closure, not in the coroutine's frame, so body must be a named local
  // that outlives the routine.
  auto body = [&](Waiter&) -> Routine {
    for (;;) {
      ++steps;
      // The first pass runs inside startRoutine(), before self is assigned; by the third, self
      // holds the handle. The stop does not cut the pass short but takes effect at the wait below.
      if (steps == 3) stopRoutine(self);
      co_await nextFrame();
    }
  };
  self = w.startRoutine(body(w));
  step(10);
  EXPECT_EQ(steps, 3);
  EXPECT_EQ(rt.scheduler().routineCount(), 0u);
  EXPECT_EQ(rt.scheduler().pendingCount(), 0u);
}

TEST_F(SchedulerTest, ACoroutineWhoseOwnerIsDestroyedMidWaitNeverResumes) {
  Waiter& w = waiter();
  w.wallWait(1.0);
  w.startRoutine(w.gameWait(1.0));
  // Taken for one last look after destroy(); the next step() frees the component, and the pointer
  // must not be used after that.
  std::vector<uint64_t>* resumed = &w.resumed;
  step(30);
  world().destroy(w.gameObject());
  EXPECT_TRUE(resumed->empty());
  step();  // frames are freed with the owner
  EXPECT_EQ(rt.scheduler().pendingCount(), 0u);
  EXPECT_EQ(rt.scheduler().routineCount(), 0u);
  step(100);
  EXPECT_EQ(errorLines(), 0u);
}

TEST_F(SchedulerTest, DestroyingTheOwningComponentAloneEndsItsCoroutines) {
  Waiter& w = waiter();
  GameObject& g = w.gameObject();
  int resumed = 0;
  // The Waiter& parameter goes unused in the body but makes w the owner, so destroying w ends the
  // sequence.
  auto sequence = [](Waiter&, int* n) -> Async {
    co_await wait(0.2);
    ++*n;
  };
  sequence(w, &resumed);
  w.startRoutine(w.forever(0.1));
  world().destroy(w);
  step(30);
  EXPECT_EQ(resumed, 0);
  EXPECT_EQ(g.components().size(), 0u);
  EXPECT_EQ(rt.scheduler().pendingCount(), 0u);
}

TEST_F(SchedulerTest, NothingResumesOnAnOwnerMarkedEarlierInTheSameFrame) {
  Waiter& a = waiter("A");
  Waiter& b = waiter("B");
  int resumed = 0;
  auto sequence = [](Waiter&, int* n) -> Async {
    co_await wait(0.5);
    ++*n;
  };
  auto routine = [](Waiter&, int* n) -> Routine {
    co_await waitGame(0.5);
    ++*n;
  };
  sequence(b, &resumed);
  b.startRoutine(routine(b, &resumed));
  a.onUpdate = [&] {
    // Frame 30 is also when both of b's waits of 0.5 s fall due.
    if (a.frame() == 30) world().destroy(b.gameObject());
  };
  step(40);
  EXPECT_EQ(resumed, 0);
  EXPECT_EQ(rt.scheduler().pendingCount(), 0u);
}

TEST_F(SchedulerTest, DeactivatingTheOwnerStopsItsRoutinesButNotItsSequences) {
  Waiter& w = waiter();
  w.startRoutine(w.forever(0.1));
  w.wallWait(0.5);
  step(3);
  // At frame 3 the routine is still in its first wait, due at frame 6, and activating the object
  // again does not bring it back.
  w.gameObject().setActive(false);
  step(40);
  w.gameObject().setActive(true);
  step(40);
  EXPECT_EQ(w.resumed, (std::vector<uint64_t>{30}));  // only the sequence's
}

TEST_F(SchedulerTest, ARoutineDueInTheSamePassAsItsOwnersDeactivationDoesNotRun) {
  Waiter& a = waiter("A");
  Waiter& b = waiter("B");
  auto killer = [&](Waiter&) -> Routine {
    co_await waitGame(0.5);
    b.gameObject().setActive(false);
  };
  a.startRoutine(killer(a));  // started first: resumed first
  // Due in frame 30 like the killer, but its turn comes after it, when b is already inactive.
  b.startRoutine(b.gameWait(0.5));
  step(60);
  EXPECT_TRUE(b.resumed.empty());
}

TEST_F(SchedulerTest, ARoutineDeactivatingItsOwnObjectEndsAtItsNextWait) {
  Waiter& w = waiter();
  int steps = 0;
  auto body = [&](Waiter& self) -> Routine {
    for (;;) {
      ++steps;
      if (steps == 2) self.gameObject().setActive(false);
      co_await nextFrame();
    }
  };
  w.startRoutine(body(w));
  step(10);
  // One pass at the start and one in frame 1, which deactivates the object and still runs on to
  // its wait.
  EXPECT_EQ(steps, 2);
  EXPECT_EQ(rt.scheduler().pendingCount(), 0u);
}

TEST_F(SchedulerTest, ComponentStartRoutineOwnsACoroutineThatNamesNoOwner) {
  Waiter& w = waiter();
  int steps = 0;
  auto loose = [](int* n) -> Routine {
    for (;;) {
      ++*n;
      co_await nextFrame();
    }
  };
  w.startRoutine(loose(&steps));
  step(5);
  world().destroy(w.gameObject());
  step(5);
  // One pass when started and one in each of the five frames before the destroy.
  EXPECT_EQ(steps, 6);
  EXPECT_EQ(rt.scheduler().pendingCount(), 0u);
}

TEST_F(SchedulerTest, NoRoutineStartsOnAnInactiveObject) {
  Waiter& w = waiter();
  w.gameObject().setActive(false);
  RoutineHandle h = w.startRoutine(w.ticks(3));
  EXPECT_FALSE(h);
  step(5);
  EXPECT_TRUE(w.resumed.empty());
  EXPECT_EQ(rt.scheduler().pendingCount(), 0u);
}

TEST_F(SchedulerTest, StopAllRoutinesLeavesSequencesRunning) {
  Waiter& w = waiter();
  w.startRoutine(w.forever(0.1));
  w.startRoutine(w.ticks(100));
  w.wallWait(0.1);
  w.stopAllRoutines();
  step(10);
  EXPECT_EQ(w.resumed, (std::vector<uint64_t>{6}));
}

TEST_F(SchedulerTest, AnErrorInACoroutineIsLoggedOnceAndEndsIt) {
  Waiter& w = waiter();
  auto faulty = [](Waiter&) -> Async {
    co_await wait(0.1);
    throw std::runtime_error("boom");
  };
  faulty(w);
  auto faultyRoutine = [](Waiter&) -> Routine {
    co_await nextFrame();
    throw std::runtime_error("bang");
  };
  // Throws in frame 1 and the sequence in frame 6, so 20 steps cover both; each adds one error
  // line.
  RoutineHandle h = w.startRoutine(faultyRoutine(w));
  step(20);
  EXPECT_EQ(errorLines(), 2u);
  EXPECT_FALSE(rt.scheduler().isRunning(h));
  EXPECT_EQ(rt.scheduler().pendingCount(), 0u);
}

TEST_F(SchedulerTest, SequencesWithoutAnOwnerRunToTheirEnd) {
  int done = 0;
  auto loose = [](int* n) -> Async {
    co_await wait(0.5);
    co_await nextFrame();
    ++*n;
  };
  loose(&done);
  // 30 frames for the half second and one for nextFrame(), so 31 is just enough.
  step(31);
  EXPECT_EQ(done, 1);
}

}  // namespace
}  // namespace cf
