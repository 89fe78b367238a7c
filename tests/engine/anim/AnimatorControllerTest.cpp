/*
 * Checks how a controller is read from JSON and what is reported when the data is wrong.
 * goodController gives every test a fresh sound document, and loadController turns the text into a
 * controller while gathering problems as "object|field|message" strings. The table test swaps one
 * part of the document at a time, compares the first problem, then runs whatever was loaded on a
 * real object. The last test takes the same document through files on disk and an AssetStore
 * instead.
 */
#include "engine/anim/AnimatorController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/assets/AssetStore.h"
#include "engine/core/GameObject.h"
#include "tests/engine/anim/AnimatorTestSupport.h"
#include "tests/engine/io/TempDir.h"

namespace cf::test {
namespace {

// A sound controller; each bad case below replaces one part of it.
nlohmann::json goodController() {
  // The events of "idle" are listed out of time order on purpose, 0.5 before 0, so that a reader
  // can tell whether loading sorts them. The document is returned by value, so a caller may edit
  // its copy freely.
  return nlohmann::json::parse(R"({
    "parameters": {"Speed": {"type": "float", "default": 0}, "Stage": {"type": "int", "default": 1},
                   "IsDead": {"type": "bool", "default": false}, "Attack": {"type": "trigger"}},
    "layers": [{"name": "Base", "weight": 1, "default": "Idle",
                "states": {"Idle": {"clip": "idle", "speed": 1}, "Walk": {"clip": "walk"}, "Wait": {}},
                "transitions": [
                  {"from": "Idle", "to": "Walk", "conditions": [["Speed", ">", 0.1], ["IsDead", false], ["Stage", "!=", 3]]},
                  {"from": "any", "to": "Wait", "conditions": [["Attack"]], "canTransitionToSelf": true},
                  {"from": "Walk", "to": "Idle", "exitTime": 1.0, "conditions": [["IsDead"]]}]}],
    "clips": {"idle": {"length": 1, "loop": true, "events": [{"time": 0.5, "function": "Attack"}, {"time": 0, "function": "Begin"}],
                       "tracks": [{"path": "Body/ArmL", "rotation": [[0, [0, 0, 0]], [0.5, [-60, 0, 0]]],
                                   "position": [[0, [0, 1, 0]]], "scale": [[1, [1, 1, 1]]]}]},
              "walk": {"length": 0.5}}
  })");
}

TEST(AnimatorControllerTest, ReadsEveryPartOfAGoodController) {
  std::vector<std::string> problems;
  auto c = loadController(goodController().dump(), &problems);
  // The streamed part runs only when the expectation fails, so front() is not reached on an empty
  // vector.
  EXPECT_TRUE(problems.empty()) << problems.front();
  ASSERT_EQ(c->parameters.size(), 4u);
  // nlohmann::json keeps object members sorted by key, not in written order, so parameters, states
  // and clips are looked up by name here. Transitions come from a JSON array, keep their order and
  // can be indexed directly.
  const AnimatorParameter& stage = c->parameters[size_t(c->findParameter("Stage"))];
  EXPECT_EQ(stage.type, ParameterType::Int);
  EXPECT_EQ(stage.defaultInt, 1);
  ASSERT_EQ(c->layers.size(), 1u);
  const AnimatorLayer& base = c->layers[0];
  EXPECT_EQ(base.states[size_t(base.defaultState)].name, "Idle");
  ASSERT_EQ(base.transitions.size(), 3u);
  EXPECT_EQ(base.transitions[0].conditions.size(), 3u);
  EXPECT_EQ(base.transitions[0].conditions[2].op, ConditionOp::NotEqual);
  // The word "any" is no state's name: it becomes a marker value instead of an index into the
  // states.
  EXPECT_EQ(base.transitions[1].from, AnimatorTransition::kAnyState);
  EXPECT_TRUE(base.transitions[1].canTransitionToSelf);
  EXPECT_TRUE(base.transitions[2].hasExitTime);
  const AnimationClip& idle = c->clips[size_t(c->findClip("idle"))];
  EXPECT_TRUE(idle.loop);
  ASSERT_EQ(idle.events.size(), 2u);
  EXPECT_EQ(idle.events[0].function, "Begin");  // sorted by time
  ASSERT_EQ(idle.tracks.size(), 1u);
  EXPECT_EQ(idle.tracks[0].rotation.size(), 2u);
  // "Wait" is written as an empty object; a state without a clip is legal and holds -1 instead of
  // a clip index.
  EXPECT_EQ(base.states[size_t(base.findState("Wait"))].clip, -1);
}

// All three are string literals, so the plain pointers stay valid for the whole run.
struct BadCase {
  const char* pointer;  // JSON pointer of the part replaced
  const char* value;    // what it becomes
  const char* problem;  // "object|field|message", the first problem reported
};

TEST(AnimatorControllerTest, BadDataIsReportedWithObjectPathAndField) {
  // Each value is JSON text, so a string needs its own quotes inside the raw literal. Where order
  // matters, the problem names the later part: setting the first rotation key to 0.75 puts it
  // after the second key at 0.5, and rotation[1] is reported as going backwards.
  const BadCase cases[] = {
      {"/layers/0/transitions/0/conditions/0/0", R"("Sped")", "layers[0].transitions[0]|conditions[0]|unknown parameter \"Sped\""},
      {"/layers/0/transitions/0/to", R"("Run")", "layers[0].transitions[0]|to|unknown state \"Run\""},
      {"/layers/0/transitions/1/from", R"("Jump")", "layers[0].transitions[1]|from|unknown state \"Jump\""},
      {"/layers/0/states/Idle/clip", R"("idel")", "layers[0].states.Idle|clip|unknown clip \"idel\""},
      {"/layers/0/states/Idle/speed", R"("fast")", "layers[0].states.Idle|speed|expects a number of at least 0, got \"fast\""},
      {"/layers/0/states/Idle/behaviours", R"(["NoSuchBehaviour"])", "layers[0].states.Idle|behaviours[0]|unknown state behaviour \"NoSuchBehaviour\""},
      {"/layers/0/default", R"("Sleep")", "layers[0]|default|unknown state \"Sleep\""},
      {"/parameters/Speed/default", R"(true)", "parameters.Speed|default|expects a number, got a bool"},
      {"/parameters/Stage/default", R"(1.5)", "parameters.Stage|default|expects an integer, got a number"},
      {"/parameters/Speed/type", R"("double")", "parameters.Speed|type|unknown parameter type \"double\" (known: bool, float, int, trigger)"},
      {"/layers/0/transitions/0/conditions/0", R"(["Speed", "==", 1])", "layers[0].transitions[0]|conditions[0]|float \"Speed\" expects [\"Speed\", \">\"|\"<\", number]"},
      {"/layers/0/transitions/0/conditions/1", R"(["IsDead", 1])", "layers[0].transitions[0]|conditions[1]|bool \"IsDead\" expects [\"IsDead\", true|false]"},
      {"/layers/0/transitions/1/conditions/0", R"(["Attack", true])", "layers[0].transitions[1]|conditions[0]|trigger \"Attack\" takes no value: [\"Attack\"]"},
      {"/layers/0/transitions/2/exitTime", R"("end")", "layers[0].transitions[2]|exitTime|expects a normalized time of at least 0 (1 is the clip's end) or null, got \"end\""},
      {"/layers/0/transitions/1/conditions", R"([])", "layers[0].transitions[1]|conditions|a transition needs conditions or an exitTime"},
      {"/layers/0/transitions/0/exit", R"(1)", "layers[0].transitions[0]|exit|unknown field"},
      {"/clips/walk/length", R"(0)", "clips.walk|length|must be greater than 0"},
      {"/clips/idle/loop", R"("yes")", "clips.idle|loop|expects a bool, got a string"},
      {"/clips/idle/events/0/time", R"(2)", "clips.idle|events[0].time|must lie within the clip (0 to its length)"},
      {"/clips/idle/events/0/function", R"(3)", "clips.idle|events[0].function|expects a function name, got an integer"},
      {"/clips/idle/tracks/0/rotation/1/0", R"(-1)", "clips.idle|tracks[0].rotation[1]|key time must lie within the clip (0 to its length)"},
      {"/clips/idle/tracks/0/rotation/0/0", R"(0.75)", "clips.idle|tracks[0].rotation[1]|key times must not go backwards"},
      {"/clips/idle/tracks/0/position/0", R"([0, [1, 2]])", "clips.idle|tracks[0].position[0]|expects [time, [x, y, z]], got [0,[1,2]]"},
      {"/clips/idle/tracks/0/path", R"(null)", "clips.idle|tracks[0].path|expects a child path such as \"Body/ArmL\", got null"},
      {"/layers", R"([])", "|layers|expects a non-empty list of layers, got a list"},
      {"/layers/0/states", R"({})", "layers[0]|states|expects a non-empty object of states, got an object"},
      {"/layers/0/states/any", R"({})", "layers[0].states.any||\"any\" and \"\" are not usable state names"},
      {"/clip", R"({})", "|clip|unknown field"},
  };
  for (const BadCase& c : cases) {
    nlohmann::json data = goodController();
    // Indexing with a JSON pointer creates a missing last member, which is how cases such as
    // "/clip" and "/layers/0/transitions/0/exit" add a field instead of replacing one. The
    // document is rebuilt for each case so that changes do not pile up.
    data[nlohmann::json::json_pointer(c.pointer)] = nlohmann::json::parse(c.value);
    std::vector<std::string> problems;
    auto controller = loadController(data.dump(), &problems);
    // This must be fatal, because front() on an empty vector is undefined. Only the first problem
    // is compared; later ones may follow from it.
    ASSERT_FALSE(problems.empty()) << c.pointer;
    EXPECT_EQ(problems.front(), c.problem) << c.pointer;
    // What is left still runs.
    Runtime rt;
    GameObject& g = rt.scene().createObject("G");
    Animator& a = g.addComponent<Animator>();
    a.controller = controller;
    // Speed 1 passes the "> 0.1" condition and the trigger feeds the "any" transition, so the
    // surviving transitions get a chance to run.
    a.setFloat("Speed", 1);
    a.setTrigger("Attack");
    // 90 frames are 1.5 s, longer than both clips. Nothing is expected afterwards: the case passes
    // if the run neither crashes nor lets an exception out.
    for (int i = 0; i < 90; ++i) rt.step(kFrame);
  }
}

// The text is valid JSON of the wrong shape, so parsing succeeds and the loader has to object.
// Object path and field are both empty, hence the leading "||", and the caller still gets a
// controller, with no layers.
TEST(AnimatorControllerTest, NotAnObjectIsReported) {
  std::vector<std::string> problems;
  auto c = loadController("[1, 2]", &problems);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0], "||expects an animator controller object, got a list");
  EXPECT_TRUE(c->layers.empty());
}

TEST(AnimatorControllerTest, StoreLoadsAnimatorsFolderByName) {
  auto kinds = assetKinds();
  auto it = std::find_if(kinds.begin(), kinds.end(), [](const AssetKindInfo& k) { return k.kind == "animator"; });
  ASSERT_NE(it, kinds.end());
  EXPECT_EQ(it->folder, "animators");

  TempDir dir;
  std::filesystem::create_directories(dir / "animators");
  // The temporary stream is destroyed at the end of the statement, which flushes and closes the
  // file before the store reads the folder.
  std::ofstream(dir / "animators" / "hero.json") << goodController().dump();
  nlohmann::json bad = goodController();
  bad["layers"][0]["default"] = "Nowhere";
  std::ofstream(dir / "animators" / "broken.json") << bad.dump();
  Scene scene;
  AssetStore store(scene);
  store.load(dir.path());
  // An asset's name is its file name without the extension.
  auto hero = store.get<AnimatorController>("hero");
  ASSERT_NE(hero, nullptr);
  EXPECT_EQ(hero->name, "hero");
  // A controller with a bad part is still handed out; the fault shows only in the problem list.
  EXPECT_NE(store.get<AnimatorController>("broken"), nullptr);
  // Read after both get calls, so the check does not depend on whether a file is parsed by load or
  // on first use.
  const auto problems = store.problems();
  EXPECT_NE(std::find_if(problems.begin(), problems.end(),
                         [](const std::string& p) { return p.find("animators/broken.json") != std::string::npos && p.find("Nowhere") != std::string::npos; }),
            problems.end());
}

}  // namespace
}  // namespace cf::test
