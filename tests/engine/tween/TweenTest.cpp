/*
 * Steps a Runtime frame by frame and checks when tweens finish, what values they write, which
 * callbacks run and what ends them early. The expectations rest on 60 steps per second, so 0.5 s
 * is 30 steps. A tween takes its end value at creation and its start value at its first update, so
 * the order of setup, creation and stepping matters. Halfway checks set Ease::Linear, because the
 * default ease is already at 75% by then. Callbacks write to locals of the test by reference, so
 * those must outlive the steps.
 */
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/tween/Tween.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/async/Async.h"
#include "tests/engine/core/RuntimeFixture.h"

namespace cf {
namespace {

void expectNear(const Vec3& a, const Vec3& b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}
// q and -q are the same rotation, so the sign of the dot product is dropped; equal unit
// quaternions then give 1.
void expectSameRotation(const Quat& a, const Quat& b, float eps = 1e-4f) {
  EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, eps);
}

// Lets a test run its own code inside a frame's update. An empty onUpdate is skipped, since
// calling an empty std::function throws.
class Hook : public Component {
 public:
  std::function<void()> onUpdate;
  void update() override {
    if (onUpdate) onUpdate();
  }
};

class TweenTest : public test::RuntimeFixture {
 protected:
  // Members initialize in declaration order, so obj must stay declared before t, which is taken
  // from it.
  TweenTest() : obj(world().createObject("T")), t(obj.transform()) {}
  GameObject& obj;
  Transform& t;
  // Frames until it is over, counting from now. A tween made between two frames
  // counts from the game time of the last one, so half of a 1 s tween takes 30 steps.
  int framesUntilDone(const Tween& tw, int limit = 1000) {
    for (int i = 1; i <= limit; ++i) {
      step();
      if (!tw.isActive()) return i;
    }
    // -1 means still active after `limit` steps, which no expected frame count can equal.
    return -1;
  }
};

TEST_F(TweenTest, CompletesInTheFrameWhoseGameTimeReachesItsCreationTimePlusItsDuration) {
  enum class From { Update, Routine, WallWait, BeforeFirstFrame };
  struct Case {
    float duration;
    double scale;
    From from;
  };
  const Case cases[] = {
      {1.0f, 1, From::Update},  {0.3f, 1, From::Update},    {0.5f, 0.5, From::Update}, {1.0f / 60, 1, From::Update},
      {0.3f, 1, From::Routine}, {1.0f, 1, From::WallWait},  {0.7f, 1, From::BeforeFirstFrame},
      {2.0f, 1, From::Routine}, {0.25f, 2, From::WallWait},
  };
  for (const Case& c : cases) {
    Runtime r;
    r.clock().setTimeScale(c.scale);
    GameObject& g = r.scene().createObject("G");
    Hook& h = g.addComponent<Hook>();
    // The frame in which the tween is made, except for BeforeFirstFrame, where it is made before
    // any step and counts from 0.
    constexpr uint64_t kMadeIn = 10;
    uint64_t doneIn = 0;
    auto make = [&] { tween::move(g.transform(), Vec3(1), c.duration).onComplete([&] { doneIn = r.frame(); }); };
    // The coroutine takes fn as a parameter because parameters are copied into its frame, while
    // captures would stay in the lambda object.
    auto routine = [](Hook&, std::function<void()>* fn) -> Routine {
      for (;;) {
        if (Runtime::current().frame() == kMadeIn) (*fn)();
        co_await nextFrame();
      }
    };
    auto later = [](Hook&, std::function<void()>* fn) -> Async {
      // The wait runs on wall time, so at scale 2 it still ends in frame 10; on game time it would
      // end in frame 5.
      co_await wait(double(kMadeIn) / 60);
      (*fn)();
    };
    // The coroutines keep the address of fn across frames, so it has to live until the stepping
    // below is over.
    std::function<void()> fn = make;
    switch (c.from) {
      case From::Update: h.onUpdate = [&] { if (r.frame() == kMadeIn) make(); }; break;
      case From::Routine: h.startRoutine(routine(h, &fn)); break;
      case From::WallWait: later(h, &fn); break;
      case From::BeforeFirstFrame: make(); break;
    }
    for (int i = 0; i < 300; ++i) r.step(test::kDt);
    const uint64_t from = c.from == From::BeforeFirstFrame ? 0 : kMadeIn;
    // Scale stretches the duration: 0.5 s at scale 0.5 takes 60 frames. Subtracting 1e-3 absorbs
    // float error: 0.3f * 60 is slightly above 18 and would otherwise round up to 19. A true
    // fraction still rounds up, as 0.25 s at scale 2 is 7.5 frames and ends in the 8th.
    const uint64_t expected = from + uint64_t(std::ceil(c.duration / c.scale * 60 - 1e-3));
    EXPECT_EQ(doneIn, expected) << c.duration << " s at scale " << c.scale << " made by " << int(c.from);
  }
}

TEST_F(TweenTest, ATweenStartedByAnotherOnesCompletionKeepsTheTimeline) {
  uint64_t firstDone = 0, secondDone = 0;
  tween::move(t, Vec3(1, 0, 0), 0.5f).onComplete([&] {
    firstDone = rt.frame();
    // The second tween counts from the game time of the frame that completes the first: 30 + 18 =
    // 48. Starting its count a frame later would give 49.
    tween::scale(t, 2.0f, 0.3f).onComplete([&] { secondDone = rt.frame(); });
  });
  step(100);
  EXPECT_EQ(firstDone, 30u);
  EXPECT_EQ(secondDone, 48u);
  expectNear(t.localScale, Vec3(2));
}

TEST_F(TweenTest, ReadsItsEndValueAtCreationAndItsStartValueAtItsFirstUpdate) {
  Vec3 goal{4, 0, 0};
  tween::move(t, goal, 1.0f).ease(Ease::Linear);
  goal = {100, 100, 100};
  t.localPosition = {2, 0, 0};  // moved after creation, before its first update
  step(30);
  // Halfway from the late start 2 to the early goal 4 is 3. A start read at creation would give 2,
  // and a goal read late would miss by far.
  expectNear(t.position(), {3, 0, 0});
  step(30);
  expectNear(t.position(), {4, 0, 0});
}

TEST_F(TweenTest, EachKindMovesItsOwnPropertyHalfwayAtHalfTime) {
  using Make = std::function<Tween(Transform&)>;
  struct Case {
    const char* name;
    Make make;
    std::function<void(Transform&)> check;
  };
  const Case cases[] = {
      {"move", [](Transform& x) { return tween::move(x, {2, 4, 6}, 1); },
       [](Transform& x) { expectNear(x.position(), {1, 2, 3}); }},
      {"localMove", [](Transform& x) { return tween::localMove(x, {2, 4, 6}, 1); },
       [](Transform& x) { expectNear(x.localPosition, {1, 2, 3}); }},
      {"moveAxis", [](Transform& x) { return tween::moveAxis(x, 1, 4, 1); },
       [](Transform& x) { expectNear(x.position(), {0, 2, 0}); }},
      {"localMoveAxis", [](Transform& x) { return tween::localMoveAxis(x, 2, -4, 1); },
       [](Transform& x) { expectNear(x.localPosition, {0, 0, -2}); }},
      {"scale", [](Transform& x) { return tween::scale(x, 3.0f, 1); },
       [](Transform& x) { expectNear(x.localScale, Vec3(2)); }},
      {"vector scale", [](Transform& x) { return tween::scale(x, Vec3(3, 1, 0), 1); },
       [](Transform& x) { expectNear(x.localScale, {2, 1, 0.5f}); }},
      {"rotate", [](Transform& x) { return tween::rotate(x, {0, 90, 0}, 1); },
       [](Transform& x) { expectNear(x.eulerAngles(), {0, 45, 0}); }},
      {"localRotate", [](Transform& x) { return tween::localRotate(x, {0, 0, 60}, 1); },
       [](Transform& x) { expectNear(x.localEulerAngles(), {0, 0, 30}); }},
  };
  for (const Case& c : cases) {
    GameObject& holder = world().createObject("Holder");
    holder.transform().localPosition = {0, 0, 0};
    // Each case gets a fresh object, so no earlier tween or value affects it. Scales start from 1,
    // which is why halfway to 3 is 2 and halfway to 0 is 0.5.
    Transform& x = world().createObject(c.name, &holder).transform();
    c.make(x).ease(Ease::Linear);
    step(30);
    SCOPED_TRACE(c.name);
    c.check(x);
  }
}

TEST_F(TweenTest, WorldMovesFollowTheWorldUnderAMovedParent) {
  GameObject& parent = world().createObject("Parent");
  parent.transform().localPosition = {10, 0, 0};
  parent.transform().localScale = Vec3(2);
  Transform& child = world().createObject("Child", &parent).transform();
  tween::move(child, {20, 0, 0}, 0.5f);
  tween::localMove(t, {1, 0, 0}, 0.5f);
  step(40);
  expectNear(child.position(), {20, 0, 0});
  // The parent's offset and scale are undone to reach the world goal: (20 - 10) / 2 = 5.
  expectNear(child.localPosition, {5, 0, 0});
}

TEST_F(TweenTest, RotationsTurnTheShortestWayOrByFullAngles) {
  struct Case {
    float fromYaw, toYaw;
    bool full;
    float quarterYaw;  // yaw a quarter of the way (linear)
  };
  // The short way from 350 to 10 is +20, so a quarter adds 5 and gives 355. With full angles the
  // plain difference counts: 90 to 0 is -90, and a quarter of it leaves 67.5.
  const Case cases[] = {
      {350, 10, false, 355}, {10, 350, false, 5}, {0, 360, true, 90},
      {0, 270, false, 337.5f},  // the short way round is -90
      {0, 270, true, 67.5f},  {90, 0, true, 67.5f},
  };
  for (const Case& c : cases) {
    Transform& x = world().createObject("R").transform();
    x.setEulerAngles({0, c.fromYaw, 0});
    Tween tw = c.full ? tween::rotateFull(x, {0, c.toYaw, 0}, 1) : tween::rotate(x, {0, c.toYaw, 0}, 1);
    tw.ease(Ease::Linear);
    step(15);
    SCOPED_TRACE(std::to_string(c.fromYaw) + " to " + std::to_string(c.toYaw));
    EXPECT_NEAR(x.eulerAngles().y, c.quarterYaw, 0.05f);
    step(45);
    EXPECT_FALSE(tw.isActive());
    // Compared as rotations, not as yaw numbers, because 0 and 360 are the same end pose.
    expectSameRotation(x.rotation(), quatFromEuler({0, c.toYaw, 0}));
  }
}

TEST_F(TweenTest, AFullTurnPassesThroughEveryQuarter) {
  t.setEulerAngles({0, 0, 0});
  // Start and end are the same orientation here, so turning the shortest way would not move at
  // all; only the samples in between show the full turn.
  tween::rotateFull(t, {0, 360, 0}, 1).ease(Ease::Linear);
  std::vector<float> yaws;
  for (int i = 0; i < 4; ++i) {
    step(15);
    yaws.push_back(t.eulerAngles().y);
  }
  EXPECT_NEAR(yaws[0], 90, 0.05f);
  EXPECT_NEAR(yaws[1], 180, 0.05f);
  EXPECT_NEAR(yaws[2], 270, 0.05f);
  // The last yaw may read as 0 or 360; fmod maps 360 to 0.
  EXPECT_NEAR(std::fmod(yaws[3], 360.0f), 0, 0.05f);
}

TEST_F(TweenTest, LookAtTurnsTheForwardOntoThePointReadAtCreation) {
  t.localPosition = {1, 0, 1};
  Vec3 point{1, 0, -5};
  tween::lookAt(t, point, 0.5f);
  point = {0, 0, 0};
  step(30);
  // From (1, 0, 1) the original point lies straight along -z. Had the changed point been used, the
  // forward would also lean towards -x.
  expectNear(t.forward(), {0, 0, -1});
}

TEST_F(TweenTest, LookingAtItsOwnPositionKeepsTheRotation) {
  t.localPosition = {1, 2, 3};
  t.setEulerAngles({0, 30, 0});
  // The direction to the point has zero length and so gives no heading; yaw 30 has to survive the
  // whole 12-frame tween.
  tween::lookAt(t, {1, 2, 3}, 0.2f);
  step(20);
  expectNear(t.eulerAngles(), {0, 30, 0});
}

TEST_F(TweenTest, ARotationShakeSwingsAndEndsAtTheStartRotation) {
  t.setLocalEulerAngles({0, 30, 0});
  const Quat start = t.localRotation;
  tween::shakeRotation(t, 0.5f, {0, 0, 20});
  float biggest = 0;
  for (int i = 0; i < 29; ++i) {
    step();
    // The inverse of the start leaves only the turn away from it, so the 30 degree yaw does not
    // count towards the swing.
    biggest = std::max(biggest, glm::degrees(glm::angle(glm::inverse(start) * t.localRotation)));
  }
  EXPECT_GT(biggest, 5.0f);
  // The strength is 20 degrees; the extra half degree is tolerance.
  EXPECT_LE(biggest, 20.5f);
  // The loop stops at frame 29 of 30, so these steps carry the shake past its end, where it must
  // be back at the start.
  step(2);
  expectSameRotation(t.localRotation, start, 1e-6f);
}

TEST_F(TweenTest, EasesOutQuadByDefault) {
  // These follow 1 - (1 - x)^2: for x = 0.25 that is 1 - 0.5625 = 0.4375.
  const std::pair<float, float> outQuad[] = {{0, 0}, {0.25f, 0.4375f}, {0.5f, 0.75f}, {1, 1}};
  for (auto [x, y] : outQuad) EXPECT_FLOAT_EQ(applyEase(Ease::OutQuad, x), y);
  for (Ease e : {Ease::Linear, Ease::OutQuad, Ease::InQuad, Ease::InOutQuad, Ease::OutCubic, Ease::OutBack}) {
    EXPECT_NEAR(applyEase(e, 0), 0, 1e-6f);
    EXPECT_NEAR(applyEase(e, 1), 1, 1e-6f);
  }
  EXPECT_FLOAT_EQ(applyEase(Ease::Linear, 0.3f), 0.3f);
  tween::moveAxis(t, 0, 4, 1);
  step(30);
  // No ease was set, so half time gives 0.75 of the way: 4 * 0.75 = 3.
  EXPECT_NEAR(t.position().x, 3.0f, 1e-3f);
}

TEST_F(TweenTest, EndlessLoopsRestartFromTheStartValueAndNeverComplete) {
  int starts = 0, updates = 0, completes = 0;
  tween::moveAxis(t, 0, 1, 0.5f)
      .ease(Ease::Linear)
      .loops(-1)
      .onStart([&] { ++starts; })
      .onUpdate([&] { ++updates; })
      .onComplete([&] { ++completes; });
  EXPECT_EQ(starts, 0);  // at its first update, not at creation
  step();
  EXPECT_EQ(starts, 1);
  step(44);  // one loop and a half
  EXPECT_NEAR(t.position().x, 0.5f, 1e-3f);
  step(600);
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(completes, 0);
  // One update for each step, 1 + 44 + 600, with none skipped or doubled where a loop restarts.
  EXPECT_EQ(updates, 645);
  EXPECT_NEAR(t.position().x, 0.5f, 1e-3f);  // 645 frames = 21.5 loops
}

TEST_F(TweenTest, CountedLoopsCompleteOnceAtTheEndOfTheLast) {
  int completes = 0;
  Tween tw = tween::moveAxis(t, 0, 1, 0.5f).loops(3).onComplete([&] { ++completes; });
  // Each loop takes 30 frames and the next follows without a gap, so three take 90.
  EXPECT_EQ(framesUntilDone(tw), 90);
  EXPECT_EQ(completes, 1);
  EXPECT_NEAR(t.position().x, 1.0f, 1e-5f);
}

TEST_F(TweenTest, KillStopsEveryTweenOfATransformWithoutCompletingIt) {
  Transform& other = world().createObject("Other").transform();
  int completes = 0;
  Tween a = tween::move(t, {1, 0, 0}, 1).onComplete([&] { ++completes; });
  tween::scale(t, 2.0f, 1).onComplete([&] { ++completes; });
  tween::move(other, {1, 0, 0}, 1).onComplete([&] { ++completes; });
  step(10);
  const Vec3 frozen = t.position();
  // Kills both tweens of t and returns how many there were; the one on `other` runs on and
  // supplies the single completion counted below.
  EXPECT_EQ(tween::kill(t), 2);
  EXPECT_FALSE(a.isActive());
  a.ease(Ease::Linear).kill();  // a dead handle is harmless
  step(100);
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(t.position(), frozen);
  expectNear(other.position(), {1, 0, 0});
}

TEST_F(TweenTest, TweensWaitWhileTimeStandsStill) {
  rt.clock().setTimeScale(0);
  tween::moveAxis(t, 0, 1, 0.5f);
  int wallResumes = 0;
  auto waitWall = [](int* n) -> Async {
    co_await wait(0.25);
    ++*n;
  };
  waitWall(&wallResumes);
  step(60);
  EXPECT_EQ(t.position().x, 0.0f);
  EXPECT_EQ(wallResumes, 1);
  rt.clock().setTimeScale(1);
  // The 60 frozen frames gave no progress, so the tween still needs all of its 30 frames. The
  // wall-time wait above ended regardless of the scale.
  step(30);
  EXPECT_NEAR(t.position().x, 1.0f, 1e-5f);
}

TEST_F(TweenTest, ATweenDiesQuietlyWithItsTarget) {
  int calls = 0;
  tween::move(t, {1, 0, 0}, 0.5f).onUpdate([&] { ++calls; }).onComplete([&] { ++calls; });
  step(5);
  // onUpdate has already counted during the first five steps, so the count restarts to show only
  // calls made after the destruction.
  calls = 0;
  world().destroy(obj);
  step(60);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(rt.tweens().activeCount(), 0);
  EXPECT_EQ(errorLines(), 0u);
}

TEST_F(TweenTest, ATargetMarkedEarlierInTheFrameGetsNoMoreCallbacks) {
  GameObject& child = world().createObject("Child", &obj);
  int calls = 0;
  // Due in frame 5, the very frame in which the hook destroys the parent. The update runs before
  // the tweens, so the completion must be held back although its time has come.
  tween::move(child.transform(), {1, 0, 0}, 5.0f / 60).onComplete([&] { ++calls; });
  Hook& h = world().createObject("Killer").addComponent<Hook>();
  h.onUpdate = [&] {
    if (rt.frame() == 5) world().destroy(obj);  // the parent: children go too
  };
  step(10);
  EXPECT_EQ(calls, 0);
}

TEST_F(TweenTest, ALinkedTweenDiesWithItsOwnerEvenWhenTheTargetLives) {
  GameObject& ownerObj = world().createObject("Owner");
  Hook& owner = ownerObj.addComponent<Hook>();
  int calls = 0;
  tween::move(t, {1, 0, 0}, 0.5f).link(owner).onComplete([&] { ++calls; });
  tween::scale(t, 2.0f, 0.5f).link(ownerObj).onComplete([&] { ++calls; });
  step(5);
  // Removes only the component; its object stays, and so does the tween linked to that object.
  world().destroy(owner);
  step(60);
  EXPECT_EQ(calls, 1);  // only the one linked to the object, which lives
}

TEST_F(TweenTest, AValueTweenWritesThroughItsSetter) {
  float alpha = 1;
  tween::value([&] { return alpha; }, [&](float v) { alpha = v; }, 0, 0.5f).ease(Ease::Linear);
  alpha = 0.5f;  // the start value is read at the first update
  step(15);
  // Half of the 30 frames are over, so 0.5 has fallen to 0.25; starting from the value at creation
  // would give 0.5.
  EXPECT_NEAR(alpha, 0.25f, 1e-4f);
  step(20);
  EXPECT_EQ(alpha, 0.0f);
}

TEST_F(TweenTest, AFailingCallbackIsLoggedOnceNamingItsTarget) {
  GameObject& hero = world().createObject("Hero", &obj);
  int after = 0;
  // Requiring an empty Ref fails inside the callback. The other tween ends six frames later and
  // shows that the failure did not stop the rest.
  tween::move(hero.transform(), {1, 0, 0}, 0.1f).onComplete([] { Ref<Transform>().require("EnemyTrs"); });
  tween::move(t, {1, 0, 0}, 0.2f).onComplete([&] { ++after; });
  step(20);
  ASSERT_EQ(errorLines(), 1u);
  // rfind with position 0 matches only at the start of the string, so this checks the prefix of
  // the message.
  EXPECT_EQ(lastError().rfind("MissingReference in tween onComplete (T/Hero)", 0), 0u) << lastError();
  EXPECT_EQ(after, 1);
}

TEST_F(TweenTest, AZeroDurationTweenCompletesAtItsFirstUpdate) {
  int completes = 0;
  // With no duration to measure progress against, the tween still has to write its end value and
  // complete exactly once.
  tween::move(t, {3, 0, 0}, 0).onComplete([&] { ++completes; });
  step();
  EXPECT_EQ(completes, 1);
  expectNear(t.position(), {3, 0, 0});
}

TEST_F(TweenTest, ACallbackMayKillItsOwnTweenOrMakeManyOthers) {
  std::vector<GameObject*> made;
  for (int i = 0; i < 300; ++i) made.push_back(&world().createObject("M"));
  int completes = 0;
  // Declared before the tween is made so that the callback can capture it; it is assigned before
  // the first step runs the callback.
  Tween self;
  self = tween::move(t, {1, 0, 0}, 1).onUpdate([&] {
    // Adds 300 tweens while the tweens are being updated, then ends the one whose callback is
    // running. Exactly 300 completions show that this ran once; without the kill, later frames
    // would add more.
    for (GameObject* g : made) tween::move(g->transform(), {1, 1, 1}, 0.1f).onComplete([&] { ++completes; });
    self.kill();
  });
  step(30);
  EXPECT_EQ(completes, 300);
  EXPECT_EQ(rt.tweens().activeCount(), 0);
}

}  // namespace
}  // namespace cf
