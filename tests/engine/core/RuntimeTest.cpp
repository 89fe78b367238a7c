/*
 * Checks the frame loop: the order of its steps, which components get updates, how a throw in user
 * code is contained, and that settled frames allocate nothing. Stage components, phase hooks,
 * tweens and coroutines write to one shared trace, which is compared with an exact list after
 * stepping. The fixture empties the trace before each test. Tests that look at a settled frame
 * first step past the one in which things start.
 */
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/async/Async.h"
#include "engine/core/Scene.h"
#include "tests/engine/core/RuntimeFixture.h"
#include "tests/support/AllocCounter.h"

namespace cf {
namespace {

std::vector<std::string>& trace() {
  static std::vector<std::string> t;
  return t;
}

class Stage : public Component {
 public:
  // Both run after their trace line is written, and the tests set them before the first step so
  // that the start is not missed.
  std::function<void()> onStart, onUpdate;
  void start() override {
    trace().push_back("start");
    if (onStart) onStart();
  }
  void update() override {
    trace().push_back("update");
    if (onUpdate) onUpdate();
  }
  void onDestroy() override { trace().push_back("destroy"); }

  Routine everyFrame() {
    for (;;) {
      trace().push_back("routine");
      co_await nextFrame();
    }
  }
  Async wallWait() {
    // Half of one 1/60 s step, so a wait begun in one frame is over in the next.
    co_await wait(0.5 / 60);
    trace().push_back("wall");
  }
};

class RuntimeTest : public test::RuntimeFixture {
 protected:
  RuntimeTest() { trace().clear(); }
  void hook(Phase p, std::string name) {
    // The name is captured by value because the callback outlives this call.
    rt.onPhase(p, [name] { trace().push_back(name); });
  }
};

TEST_F(RuntimeTest, AFrameRunsItsStepsInOrder) {
  hook(Phase::Clicks, "clicks");
  hook(Phase::Taps, "taps");
  hook(Phase::Animators, "animators");
  hook(Phase::Physics, "physics");
  hook(Phase::EndOfFrame, "endOfFrame");
  hook(Phase::Render, "render");
  // Hooks of one phase run in the order they were added, so "pressed" follows "clicks" in the
  // trace.
  rt.onPhase(Phase::Clicks, [this] {
    if (rt.input().pointerPressed()) trace().push_back("pressed");
  });
  GameObject& g = world().createObject("G");
  Stage& s = g.addComponent<Stage>();
  GameObject& doomed = world().createObject("Doomed");
  doomed.addComponent<Stage>();
  s.onStart = [&] {
    // Ten seconds long, so the tween is still running in the frame that is compared.
    tween::move(g.transform(), Vec3(1), 10).onUpdate([] { trace().push_back("tween"); });
    s.startRoutine(s.everyFrame());
    s.wallWait();
    // Destroyed in the first frame, so the second shows a single update, the one from G.
    world().destroy(doomed);
  };
  // The press belongs to the first frame, whose trace is thrown away. The second frame has no
  // "pressed", which shows that a press lasts one frame.
  rt.input().press({5, 5});
  step();  // the tween's first update counts no time; the routine ran at its start
  trace().clear();
  step();
  EXPECT_EQ(trace(), (std::vector<std::string>{"clicks", "taps", "update", "tween", "routine", "wall", "animators",
                                               "physics", "endOfFrame", "render"}));
  trace().clear();
  rt.input().press({5, 5});
  // With G destroyed before the step, its update, tween and routine are all absent, and its
  // onDestroy falls between physics and the end of the frame.
  world().destroy(g);
  step();
  EXPECT_EQ(trace(), (std::vector<std::string>{"clicks", "pressed", "taps", "animators", "physics", "destroy",
                                               "endOfFrame", "render"}));
}

class Still : public Component {};     // no update of its own
class LateStage : public Stage {};     // Stage's update, inherited

// Types without an update are left out of the frame once seen; the others keep
// their scene order, also those of a type first seen after that.
TEST_F(RuntimeTest, UpdatesSkipTypesWithoutOneAndKeepTheOrder) {
  std::vector<std::string> order;
  auto add = [&](const char* name, bool updates) {
    GameObject& g = world().createObject(name);
    g.addComponent<Still>();
    if (updates) g.addComponent<Stage>().onUpdate = [&order, name] { order.push_back(name); };
  };
  add("A", true);
  add("B", false);
  add("C", true);
  // Three frames give the runtime time to leave Still out before another type turns up.
  step(3);
  EXPECT_EQ(order, (std::vector<std::string>{"A", "C", "A", "C", "A", "C"}));
  order.clear();
  // LateStage is first seen here and only inherits its update. It must still be called, and after
  // C, as its place in the scene demands.
  world().createObject("D").addComponent<LateStage>().onUpdate = [&order] { order.push_back("D"); };
  world().createObject("E").addComponent<Still>();
  step(2);
  EXPECT_EQ(order, (std::vector<std::string>{"A", "C", "D", "A", "C", "D"}));
}

TEST_F(RuntimeTest, InputIsPolledBeforeTheClicks) {
  bool seen = false;
  rt.onPhase(Phase::Clicks, [&] { seen = rt.input().pointerPressed(); });
  // Pressed before the step, so the hook sees it only if input is read ahead of the clicks in the
  // same frame.
  rt.input().press({1, 2});
  step();
  EXPECT_TRUE(seen);
}

TEST_F(RuntimeTest, AMissingReferenceIsLoggedOnceAtEachEngineBoundaryAndTheFrameGoesOn) {
  struct Case {
    const char* where;
    // Sets up the given Stage so that it reads the empty reference at the place that the case
    // names.
    std::function<void(Stage&, Ref<GameObject>)> arm;
  };
  const Case cases[] = {
      {"start", [](Stage& s, Ref<GameObject> gone) { s.onStart = [gone] { (void)gone->name; }; }},
      {"update", [](Stage& s, Ref<GameObject> gone) { s.onUpdate = [gone] { (void)gone->name; }; }},
      {"tween onComplete",
       [](Stage& s, Ref<GameObject> gone) {
         // A tween of zero length completes at once, but its callback is run by the tweens, so the
         // error carries their name and not that of start.
         s.onStart = [&s, gone] { tween::move(s.transform(), Vec3(1), 0).onComplete([gone] { (void)gone->name; }); };
       }},
      {"coroutine step",
       [](Stage& s, Ref<GameObject> gone) {
         s.onStart = [&s, gone] {
           // The handle is passed as a parameter, which is copied into the coroutine. A capture
           // would live in the temporary lambda, which is gone by the time the coroutine resumes.
           s.startRoutine([](Stage&, Ref<GameObject> g) -> Routine {
             // Puts the throw off to a later step, away from the start that launched the routine.
             co_await nextFrame();
             (void)g->name;
           }(s, gone));
         };
       }},
      {"engine phase", [](Stage&, Ref<GameObject>) {}},
  };
  for (const Case& c : cases) {
    // Each case has its own runtime and log capture, so errors and components of earlier cases
    // cannot be counted.
    Runtime r;
    log::Capture capture;
    Ref<GameObject> gone;  // never set: empty
    GameObject& g = r.scene().createObject("Thrower");
    Stage& s = g.addComponent<Stage>();
    c.arm(s, gone);
    if (std::string(c.where) == "engine phase") r.onPhase(Phase::Physics, [gone] { (void)gone->name; });
    // Made after the thrower and so updated after it: a throw that broke off the pass would cost
    // this one its updates.
    Stage& bystander = r.scene().createObject("Bystander").addComponent<Stage>();
    int bystanderUpdates = 0;
    bystander.onUpdate = [&] { ++bystanderUpdates; };
    for (int i = 0; i < 3; ++i) r.step(test::kDt);
    std::vector<std::string> errors = capture.texts(log::Level::Error);
    // An update and a phase hook throw again in each of the 3 frames. A start, a completed tween
    // and a failed coroutine are not run again, so they log once.
    const size_t expected = std::string(c.where) == "update" || std::string(c.where) == "engine phase" ? 3 : 1;
    ASSERT_EQ(errors.size(), expected) << c.where;
    // rfind() with position 0 matches only at the beginning of the line. The ASSERT above must
    // come first, as errors[0] needs at least one line.
    EXPECT_EQ(errors[0].rfind("MissingReference in " + std::string(c.where), 0), 0u) << errors[0];
    EXPECT_EQ(bystanderUpdates, 3) << c.where;
  }
}

TEST_F(RuntimeTest, TheErrorLineNamesTheComponentAndItsObject) {
  GameObject& parent = world().createObject("Level");
  Stage& s = world().createObject("Hero", &parent).addComponent<Stage>();
  s.onStart = [] { Ref<Transform>().require("EnemyTrs"); };
  step();
  ASSERT_EQ(errorLines(), 1u);
  // The object is named by its path from the root, and the text given to require() appears too.
  EXPECT_NE(lastError().find("Level/Hero"), std::string::npos) << lastError();
  EXPECT_NE(lastError().find("EnemyTrs"), std::string::npos) << lastError();
}

class Idle : public Component {
 public:
  int updates = 0;
  void update() override { ++updates; }
  Routine ticking() {
    for (;;) co_await waitGame(0.1);
  }
  Async breathing() {
    for (;;) co_await wait(0.25);
  }
};

TEST_F(RuntimeTest, SteadyStateFramesAllocateNothing) {
  if (!test::allocationCounterActive()) GTEST_SKIP() << "no allocation counter in this build";
  std::vector<Idle*> idles;
  for (int i = 0; i < 1000; ++i) idles.push_back(&world().createObject("Idle").addComponent<Idle>());
  for (int i = 0; i < 100; ++i) {
    Transform& t = idles[size_t(i)]->transform();
    // Endless loops keep all 100 tweens active to the end. Their lengths run from 0.5 to 1.49 s,
    // so they do not all wrap in the same frame.
    tween::move(t, Vec3(float(i), 1, 0), 0.5f + 0.01f * float(i)).loops(-1).onUpdate([] {});
  }
  for (int i = 0; i < 10; ++i) {
    idles[size_t(i)]->startRoutine(idles[size_t(i)]->ticking());
    idles[size_t(i)]->breathing();
  }
  step(120);  // warm up: first updates, pools filled
  test::AllocScope scope;
  // Four seconds of frames, long enough for the tweens to loop and for the waits of 0.1 and 0.25 s
  // to expire many times over.
  step(240);
  EXPECT_EQ(scope.count(), 0u);
  // The warm-up counts as well: 120 + 240 frames.
  EXPECT_EQ(idles[0]->updates, 360);
  EXPECT_EQ(rt.tweens().activeCount(), 100);
}

}  // namespace
}  // namespace cf
