/*
 * Drives an Animator through its parameters and reads back its states, the events its clips fire
 * and the pose of the child "Body/ArmL". The fixture puts the two-layer controller kHero on "Hero"
 * together with a component that counts events, and most checks then step the runtime at 1/60 s or
 * call advance directly. A state entered in a frame starts at time 0, so frame counts below are
 * the entering frame plus the time wanted. The receiver's journal and the probe's counts are
 * static, so they outlive a test and have to be reset.
 */
#include "engine/anim/Animator.h"

#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/anim/AnimatorSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "tests/engine/anim/AnimatorTestSupport.h"
#include "tests/support/AllocCounter.h"

// Receives the clips' events and keeps the order they came in.
struct AnimTestReceiver : cf::Component {
  // Shared by all receivers and throwers, and null when no test records. It points at a vector
  // owned by the test, which must set it back to null before that vector dies.
  static inline std::vector<std::string>* journal = nullptr;
  int begins = 0, halves = 0, hits = 0;
  // Called last in Hit, after the count and the journal entry, so a handler that destroys the
  // object leaves nothing more to touch.
  std::function<void()> onHit;
  void Begin() { ++begins; }
  void Half() { ++halves; }
  void Hit() {
    ++hits;
    if (journal) journal->push_back("receiver");
    if (onHit) onHit();
  }
};
// The strings registered here are the ones a clip's "function" field has to match.
CF_COMPONENT(AnimTestReceiver) {
  t.event("Begin", &AnimTestReceiver::Begin).event("Half", &AnimTestReceiver::Half).event("Hit", &AnimTestReceiver::Hit);
}

// A second handler of "Hit" that fails, to show the next one still runs.
struct AnimTestThrower : cf::Component {
  void Hit() {
    // Recorded before the throw, so the journal shows that this handler was reached.
    if (AnimTestReceiver::journal) AnimTestReceiver::journal->push_back("thrower");
    throw std::runtime_error("thrown by a handler");
  }
};
CF_COMPONENT(AnimTestThrower) { t.event("Hit", &AnimTestThrower::Hit); }

// Counts its calls; on exit, drops layer 1 to weight 0 as the coconut action does.
struct AnimTestProbe : cf::StateMachineBehaviour {
  // Static because the behaviour is named in the controller's JSON and the test never holds the
  // instance; its results can only be read through the class.
  static inline int enters = 0, exits = 0, lastLayer = -1;
  static inline std::string lastState;
  void onStateEnter(cf::Animator&, const cf::AnimatorStateInfo& info, int layer) override {
    ++enters;
    lastState = info.name;
    lastLayer = layer;
  }
  void onStateExit(cf::Animator& a, const cf::AnimatorStateInfo& info, int layer) override {
    ++exits;
    lastState = info.name;
    lastLayer = layer;
    // Changes the animator from inside its own transition, so the weight call has to work while a
    // layer is switching state.
    a.setLayerWeight(1, 0);
  }
};
CF_STATE_BEHAVIOUR(AnimTestProbe);

namespace cf::test {
namespace {

// Base layer: Idle (looping, events at 0 and 0.5), Walk (arm track, looping),
// Strike (one-shot, event at 0.25, exits at its end), Dead (no clip).
// Layer 1 "Get": Empty -> Grab on "Get", back at the clip's end; Grab carries the probe.
const char* kHero = R"({
  "parameters": {
    "Speed": {"type": "float", "default": 0},
    "IsDead": {"type": "bool"},
    "Attack": {"type": "trigger"},
    "Stage": {"type": "int", "default": 0},
    "Get": {"type": "bool", "default": false}
  },
  "layers": [
    {"name": "Base", "default": "Idle",
     "states": {"Idle": {"clip": "idle"}, "Walk": {"clip": "walk"}, "Strike": {"clip": "strike"},
                "Dead": {}, "Staged": {}},
     "transitions": [
       {"from": "any", "to": "Dead", "conditions": [["IsDead", true]]},
       {"from": "Idle", "to": "Walk", "conditions": [["Speed", ">", 0.1]]},
       {"from": "Walk", "to": "Idle", "conditions": [["Speed", "<", 0.1]]},
       {"from": "Idle", "to": "Strike", "conditions": [["Attack"]]},
       {"from": "Strike", "to": "Idle", "exitTime": 1.0},
       {"from": "Idle", "to": "Staged", "conditions": [["Stage", "==", 2]]}
     ]},
    {"name": "Get", "weight": 0, "default": "Empty",
     "states": {"Empty": {}, "Grab": {"clip": "grab", "behaviours": ["AnimTestProbe"]}},
     "transitions": [
       {"from": "Empty", "to": "Grab", "conditions": [["Get", true]]},
       {"from": "Grab", "to": "Empty", "exitTime": 1.0, "conditions": [["Get", false]]}
     ]}
  ],
  "clips": {
    "idle": {"length": 1, "loop": true,
             "events": [{"time": 0, "function": "Begin"}, {"time": 0.5, "function": "Half"}]},
    "walk": {"length": 1, "loop": true,
             "tracks": [{"path": "Body/ArmL", "rotation": [[0, [0, 0, 0]], [0.5, [-60, 0, 0]], [1, [0, 0, 0]]]}]},
    "strike": {"length": 0.5, "events": [{"time": 0.25, "function": "Hit"}],
               "tracks": [{"path": "Body/ArmL", "position": [[0, [0, 0, 0]], [0.5, [0, 1, 0]]]}]},
    "grab": {"length": 0.5, "events": [{"time": 0.25, "function": "Hit"}],
             "tracks": [{"path": "Body/ArmL", "position": [[0, [0, 2, 0]], [0.5, [0, 2, 0]]]},
                        {"path": "Body", "scale": [[0, [2, 2, 2]]]}]}
  }
})";

// The animator is added before the receiver, in the order the members are declared, and the base
// class has already built "Hero" and its children by then.
class AnimatorTest : public AnimatorFixture {
 protected:
  AnimatorTest() : animator(animate(kHero)), receiver(hero.addComponent<AnimTestReceiver>()) {
    // A new fixture object is made for every test, but these statics would carry over from the one
    // before.
    AnimTestProbe::enters = AnimTestProbe::exits = 0;
    AnimTestProbe::lastLayer = -1;
  }
  Animator& animator;
  AnimTestReceiver& receiver;
};

TEST_F(AnimatorTest, ParametersMoveTheBaseLayerInTheFrameTheyAreSet) {
  struct Case {
    const char* what;
    std::function<void(Animator&)> set;
    const char* state;
  };
  // Comparisons are strict, so 0.1 against "> 0.1" stays in Idle. That case also depends on
  // precision: 0.1f widened to double is slightly more than 0.1, and would pass if the threshold
  // were compared as a double.
  const Case cases[] = {
      {"float above", [](Animator& a) { a.setFloat("Speed", 0.9f); }, "Walk"},
      {"float not above", [](Animator& a) { a.setFloat("Speed", 0.1f); }, "Idle"},
      {"bool from any state", [](Animator& a) { a.setBool("IsDead", true); }, "Dead"},
      {"trigger", [](Animator& a) { a.setTrigger("Attack"); }, "Strike"},
      {"int equal", [](Animator& a) { a.setInteger("Stage", 2); }, "Staged"},
      {"int not equal", [](Animator& a) { a.setInteger("Stage", 3); }, "Idle"},
  };
  for (const Case& c : cases) {
    Runtime rt;
    GameObject& g = rt.scene().createObject("Other");
    Animator& a = g.addComponent<Animator>();
    // The cases share one controller, so a parameter value or current state written into it by one
    // case would break the next.
    a.controller = animator.controller;
    // Lets the default state be entered first, so that a change after the next step can only come
    // from the parameter.
    rt.step(kFrame);
    ASSERT_EQ(a.currentState(), "Idle") << c.what;
    c.set(a);
    rt.step(kFrame);
    EXPECT_EQ(a.currentState(), c.state) << c.what;
  }
}

// Set from an update at frame 5: the animator phase of that same frame switches.
TEST_F(AnimatorTest, ParameterSetInUpdateSwitchesInThatFrame) {
  struct Driver : Component {
    Animator* a = nullptr;
    void update() override {
      // The fifth step reads frame 5, so the four steps before it leave the state alone.
      if (Runtime::current().frame() == 5) a->setFloat("Speed", 0.9f);
    }
  };
  hero.addComponent<Driver>().a = &animator;
  step(4);
  EXPECT_EQ(animator.currentState(), "Idle");
  step(1);
  EXPECT_EQ(animator.currentState(), "Walk");
  // The new state starts at 0: the time of the switching frame is not added to it.
  EXPECT_FLOAT_EQ(animator.stateTime(), 0);
  animator.setFloat("Speed", 0);
  step(1);
  EXPECT_EQ(animator.currentState(), "Idle");
}

TEST_F(AnimatorTest, TriggerIsConsumedAndExitTimeLeavesAtTheClipsEnd) {
  step(1);
  animator.setTrigger("Attack");
  // A trigger can be read as a bool; it stays true until a transition takes it.
  EXPECT_TRUE(animator.getBool("Attack"));
  step(1);
  ASSERT_EQ(animator.currentState(), "Strike");
  EXPECT_FALSE(animator.getBool("Attack"));
  // The 0.5 s clip ends 30 frames after the state began, not before.
  step(29);
  EXPECT_EQ(animator.currentState(), "Strike");
  // The event at 0.25 s is due 15 frames into the clip, and holding on for the rest of the clip
  // must not repeat it.
  EXPECT_EQ(receiver.hits, 1);
  step(1);
  EXPECT_EQ(animator.currentState(), "Idle");
  // A trigger no transition can take waits until one can.
  animator.setFloat("Speed", 1);
  step(1);
  ASSERT_EQ(animator.currentState(), "Walk");
  animator.setTrigger("Attack");
  step(3);
  EXPECT_EQ(animator.currentState(), "Walk");
  EXPECT_TRUE(animator.getBool("Attack"));
  animator.resetTrigger("Attack");
  animator.setFloat("Speed", 0);
  // The first frame returns to Idle and the second would take the trigger into Strike, had
  // resetTrigger not cleared it.
  step(2);
  EXPECT_EQ(animator.currentState(), "Idle");
}

TEST_F(AnimatorTest, LoopingEventsFireOnEveryLoopEvenWithinOneBigStep) {
  step(180);  // three seconds of the 1 s idle loop
  EXPECT_EQ(receiver.begins, 4);  // at entry and at 1, 2, 3 s
  EXPECT_EQ(receiver.halves, 3);

  Runtime rt;
  GameObject& g = rt.scene().createObject("Big");
  Animator& a = g.addComponent<Animator>();
  auto& r = g.addComponent<AnimTestReceiver>();
  a.controller = animator.controller;
  // Called without the runtime, so all 2.5 s pass in one call, which also has to enter the default
  // state. The last "Half" falls exactly on the end of the interval and still counts.
  a.advance(2.5f);
  EXPECT_EQ(r.begins, 3);  // entry, 1 s, 2 s
  EXPECT_EQ(r.halves, 3);  // 0.5, 1.5, 2.5 s
}

TEST_F(AnimatorTest, EveryHandlerRunsInComponentOrderAndAFailureDoesNotStopTheRest) {
  std::vector<std::string> journal;
  AnimTestReceiver::journal = &journal;
  hero.addComponent<AnimTestThrower>();
  hero.addComponent<AnimTestReceiver>();
  step(1);
  animator.setTrigger("Attack");
  // The first frame enters Strike and the event comes 15 frames later, so 20 frames cover one blow
  // and stop before the clip ends.
  step(20);
  AnimTestReceiver::journal = nullptr;
  // The order is that in which the components were added: the fixture's receiver, the thrower,
  // then the second receiver.
  EXPECT_EQ(journal, (std::vector<std::string>{"receiver", "thrower", "receiver"}));
  EXPECT_EQ(log.count("error in animation event (AnimTestThrower on Hero): thrown by a handler"), 1u);
}

TEST_F(AnimatorTest, AHandlerThatDestroysTheObjectEndsTheAdvance) {
  int first = 0, second = 0;
  // The handler counts in a local because hero and receiver no longer exist when the expectations
  // run.
  receiver.onHit = [&] {
    ++first;
    runtime.scene().destroy(hero);
  };
  // This receiver comes after the destroying one, so its count shows whether dispatch went on
  // after the object was destroyed.
  hero.addComponent<AnimTestReceiver>().onHit = [&] { ++second; };
  step(1);
  animator.setTrigger("Attack");
  step(20);  // the hero is gone after the frame of the blow
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
}

TEST_F(AnimatorTest, AnEventNobodyHandlesIsLoggedOnceAtDebugLevel) {
  GameObject& g = runtime.scene().createObject("Lonely");
  Animator& a = g.addComponent<Animator>();
  a.controller = animator.controller;
  // 2.5 s of the looping idle make "Begin" due at 0, 1 and 2 s, yet only one line may appear.
  step(150);
  const std::string line = "Animator on Lonely: no component handles animation event \"Begin\"";
  EXPECT_EQ(log.count(line), 1u);
  // The count above has already shown that the line is there, so this loop cannot pass by finding
  // nothing.
  for (const auto& l : log.lines()) {
    if (l.text == line) {
      EXPECT_EQ(l.level, log::Level::Debug);
    }
  }
  EXPECT_EQ(log.count("Animator on Hero: no component handles animation event \"Begin\""), 0u);
}

TEST_F(AnimatorTest, UnknownOrMistypedParametersWarnOnceAndChangeNothing) {
  // No frame is stepped in this test: the warnings come from the setters themselves, and repeating
  // the same wrong name adds no second line.
  animator.setFloat("Sped", 1);
  animator.setFloat("Sped", 2);
  animator.setBool("Speed", true);
  EXPECT_FALSE(animator.hasParameter("Sped"));
  EXPECT_FLOAT_EQ(animator.getFloat("Speed"), 0);
  EXPECT_EQ(log.count("Animator on Hero: unknown parameter \"Sped\""), 1u);
  EXPECT_EQ(log.count("Animator on Hero: parameter \"Speed\" is a float, not a bool"), 1u);
}

TEST_F(AnimatorTest, ZeroWeightLayerStillTransitionsAndFiresEventsButDoesNotPose) {
  step(1);
  animator.setBool("Get", true);
  step(1);
  EXPECT_EQ(animator.currentState(1), "Grab");
  EXPECT_EQ(AnimTestProbe::enters, 1);
  // "Hit" is due 15 frames into Grab. If the layer posed at weight 0, the arm would be at y 2 and
  // Body at scale 2.
  step(20);
  EXPECT_EQ(receiver.hits, 1);  // the grab's event, at weight 0
  EXPECT_FLOAT_EQ(arm->transform().localPosition.y, 0);
  EXPECT_FLOAT_EQ(hero.find("Body")->transform().localScale.x, 1);
}

TEST_F(AnimatorTest, StateBehaviourRunsOnExit) {
  step(1);
  animator.setLayerWeight(1, 1);
  animator.setBool("Get", true);
  step(1);
  ASSERT_EQ(animator.currentState(1), "Grab");
  EXPECT_FLOAT_EQ(arm->transform().localPosition.y, 2);  // layer 1 overrides the base
  EXPECT_FLOAT_EQ(hero.find("Body")->transform().localScale.x, 2);
  animator.setBool("Get", false);
  // The way back needs both the clip's end and "Get" false. Clearing the bool now changes nothing
  // until 30 frames, 0.5 s, have passed since Grab began.
  step(30);
  EXPECT_EQ(animator.currentState(1), "Empty");
  EXPECT_EQ(AnimTestProbe::exits, 1);
  EXPECT_EQ(AnimTestProbe::lastState, "Grab");
  EXPECT_EQ(AnimTestProbe::lastLayer, 1);
  // The test set this to 1; only the probe's exit callback brings it to 0.
  EXPECT_FLOAT_EQ(animator.getLayerWeight(1), 0);
  step(1);
  EXPECT_FLOAT_EQ(hero.find("Body")->transform().localScale.x, 1);  // back to its rest pose
}

TEST_F(AnimatorTest, AnyStateTransitionDoesNotRestartTheStateItLeadsTo) {
  animator.setBool("IsDead", true);
  // The first frame enters Dead at time 0 and the other ten add up to about 0.167 s. If the "any"
  // transition kept firing while IsDead is true, the time would stay at 0.
  step(11);
  EXPECT_EQ(animator.currentState(), "Dead");
  EXPECT_NEAR(animator.stateTime(), 10 * kFrame, 1e-5);
}

TEST_F(AnimatorTest, SteadyFramesDoNotAllocate) {
  hero.addComponent<AnimTestReceiver>();
  animator.setFloat("Speed", 1);
  animator.setLayerWeight(1, 0.5f);
  animator.setBool("Get", true);
  // Warm-up of 1.5 s: both layers make their transitions, Grab fires its event to two receivers
  // and the walk loops once. Calling advance directly keeps the rest of the runtime out of the
  // count.
  for (int i = 0; i < 90; ++i) animator.advance(float(kFrame));
  // Without a working counter, a count of zero below would prove nothing.
  ASSERT_TRUE(allocationCounterActive());
  AllocScope scope;
  for (int i = 0; i < 240; ++i) animator.advance(float(kFrame));
  EXPECT_EQ(scope.count(), 0u);
}

TEST_F(AnimatorTest, LayerZeroWeightIsAlwaysOne) {
  // Layer 0 ignores the call, while other layers have their weight clamped, here from 3 to 1.
  animator.setLayerWeight(0, 0);
  animator.setLayerWeight(1, 3);
  EXPECT_FLOAT_EQ(animator.getLayerWeight(0), 1);
  EXPECT_FLOAT_EQ(animator.getLayerWeight(1), 1);
  EXPECT_EQ(animator.layerCount(), 2);
}

TEST_F(AnimatorTest, PartTracksMoveTheChildAndOneShotsHoldTheirLastPose) {
  arm->transform().localScale = Vec3(3);
  step(1);
  animator.setFloat("Speed", 1);
  step(1);
  step(30);  // half way through the walk: arm raised to -60 degrees of pitch
  const Quat want = quatFromEuler({-60, 0, 0});
  // A quaternion and its negative are the same rotation, so the absolute dot product is compared
  // with 1.
  EXPECT_NEAR(std::abs(glm::dot(arm->transform().localRotation, want)), 1.0f, 1e-4f);
  EXPECT_FLOAT_EQ(arm->transform().localScale.x, 3);  // a channel no clip animates stays the game's

  animator.setFloat("Speed", 0);
  step(1);
  animator.setTrigger("Attack");
  step(1);
  step(15);  // a quarter second into the 0.5 s strike
  // The strike moves y from 0 to 1 over 0.5 s, so 0.25 s gives 0.5.
  EXPECT_NEAR(arm->transform().localPosition.y, 0.5f, 1e-3f);
  animator.setLayerWeight(1, 0.5f);
  animator.setBool("Get", true);
  step(1);  // layer 1 holds y at 2: half weight lands half way from the base's pose
  // The base has moved on one more frame to 0.5 + 1/30, about 0.533. Half way from there to 2 is
  // about 1.267.
  EXPECT_NEAR(arm->transform().localPosition.y, (0.5f + 1.0f / 30 + 2) / 2, 1e-3f);
}

TEST_F(AnimatorTest, OneShotWithoutExitHoldsItsLastPose) {
  auto c = loadController(R"({"layers": [{"default": "Raise", "states": {"Raise": {"clip": "raise"}}}],
    "clips": {"raise": {"length": 0.5, "tracks": [{"path": "Body/ArmL", "position": [[0, [0, 0, 0]], [0.5, [0, 1, 0]]]}]}}})");
  // Replaces the fixture's controller before the first step, so kHero never runs here.
  animator.controller = c;
  step(120);
  EXPECT_FLOAT_EQ(arm->transform().localPosition.y, 1);
  // Time keeps counting after the pose is held. 120 frames are 2 s, or four clip lengths; losing
  // the entering frame still leaves about 3.97.
  EXPECT_GT(animator.normalizedTime(), 3.9f);
}

TEST_F(AnimatorTest, DisabledOrInactiveAnimatorNeitherAdvancesNorFires) {
  const std::function<void(Animator&, bool)> stops[] = {
      [](Animator& a, bool off) { a.enabled = !off; },
      [](Animator& a, bool off) { a.gameObject().setActive(!off); },
  };
  for (const auto& stop : stops) {
    GameObject& g = runtime.scene().createObject("Still");
    Animator& a = g.addComponent<Animator>();
    a.controller = animator.controller;
    auto& r = g.addComponent<AnimTestReceiver>();
    stop(a, true);
    step(90);
    // A direct call must be refused as well, not just the call made by the runtime's step.
    a.advance(1);
    EXPECT_EQ(r.begins, 0);
    stop(a, false);
    step(1);
    // Entry was put off, not lost: the event at time 0 fires on the first frame the animator may
    // run.
    EXPECT_EQ(r.begins, 1);
    stop(a, true);
    const float held = a.stateTime();
    step(90);
    EXPECT_FLOAT_EQ(a.stateTime(), held);
    // Only that single "Begin" was ever delivered; "Half" lies 0.5 s in and was not reached.
    EXPECT_EQ(r.begins + r.halves, 1);
  }
}

TEST_F(AnimatorTest, AdvancesByScaledGameTime) {
  runtime.clock().setTimeScale(0.5);
  step(60);
  // 60 frames are one second of real steps and half a second at scale 0.5.
  EXPECT_NEAR(animator.stateTime(), 0.5f, 1e-4f);
  // The test registers nothing itself, so the runtime must have brought the system along.
  EXPECT_NE(runtime.findService<AnimatorSystem>(), nullptr);
}

TEST_F(AnimatorTest, AnimatorsOnTemplatesStayStillUntilCopied) {
  GameObject& proto = runtime.scene().createPrototype("Proto");
  Animator& pa = proto.addComponent<Animator>();
  pa.controller = animator.controller;
  proto.addComponent<AnimTestReceiver>();
  step(10);
  EXPECT_FLOAT_EQ(pa.stateTime(), 0);
  GameObject& copy = runtime.scene().instantiate(proto);
  step(60);
  Animator* ca = copy.getComponent<Animator>();
  ASSERT_NE(ca, nullptr);
  // The copy points at the same controller object; only the running state is its own.
  EXPECT_EQ(ca->controller, animator.controller);
  // One second of the loop passes 0.5 s once; the next "Half" would be due at 1.5 s.
  EXPECT_EQ(copy.getComponent<AnimTestReceiver>()->halves, 1);
}

}  // namespace
}  // namespace cf::test
