/*
 * Checks in which frame and in what order a component gets its lifecycle calls. Probes put on
 * scene objects write each call to one shared journal, the runtime is stepped by hand, and the
 * journal is compared with an exact list, so an extra, missing or late call fails the test. Hooks
 * inside an update or start create, destroy or switch off other objects in the middle of a pass.
 * Frame 0 is the time before the first step.
 */
#include "engine/core/Component.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "tests/engine/core/RuntimeFixture.h"

namespace cf {
namespace {

// One list for the whole test program, which is why the fixture empties it before each test.
std::vector<std::string>& journal() {
  static std::vector<std::string> j;
  return j;
}

// The tag the next Probe takes (awake runs inside addComponent).
std::string& nextTag() {
  static std::string t = "p";
  return t;
}

// Writes "tag.call@frame" for every lifecycle call.
class Probe : public Component {
 public:
  std::string tag = nextTag();
  // Runs after the update line is written, so whatever it causes is listed after that line.
  std::function<void()> onUpdate;

  void awake() override { note("awake"); }
  void start() override { note("start"); }
  void update() override {
    note("update");
    if (onUpdate) onUpdate();
  }
  void onApplicationQuit() override { note("quit"); }
  void onDestroy() override { note("destroy"); }
  void onDisable() override { note("disable"); }

 private:
  void note(const char* what) { journal().push_back(tag + "." + what + "@" + std::to_string(Runtime::current().frame())); }
};

using Lines = std::vector<std::string>;

class ComponentTest : public test::RuntimeFixture {
 protected:
  ComponentTest() { journal().clear(); }
  // The tag must be set before addComponent(): a Probe copies it while being built, and a later
  // change would miss the awake line.
  Probe& probe(GameObject& g, std::string tag) {
    nextTag() = std::move(tag);
    return g.addComponent<Probe>();
  }
};

TEST_F(ComponentTest, AwakesAtCreationAndStartsBeforeItsFirstUpdateInTheNextFrame) {
  probe(world().createObject("A"), "a");
  EXPECT_EQ(journal(), Lines({"a.awake@0"}));
  step(2);
  EXPECT_EQ(journal(), Lines({"a.awake@0", "a.start@1", "a.update@1", "a.update@2"}));
}

TEST_F(ComponentTest, ComponentMadeDuringAnUpdateStartsInTheFrameAfter) {
  Probe& spawner = probe(world().createObject("Spawner"), "s");
  spawner.onUpdate = [&] {
    // Made in frame 2, the new Probe awakes at once but waits for frame 3 to start. Its start is
    // then listed before the spawner's update, because starts run ahead of the updates of a frame.
    if (rt.frame() == 2) probe(world().createObject("Made"), "m");
  };
  step(3);
  EXPECT_EQ(journal(), Lines({"s.awake@0", "s.start@1", "s.update@1", "s.update@2", "m.awake@2", "m.start@3",
                              "s.update@3", "m.update@3"}));
}

TEST_F(ComponentTest, ObjectCreatedInactiveAwakesAtItsFirstActivationOnly) {
  GameObject& parent = world().createObject("Parent");
  parent.setActive(false);
  GameObject& child = world().createObject("Child", &parent);
  probe(parent, "p");
  probe(child, "c");
  step(2);
  EXPECT_TRUE(journal().empty());

  // Activation awakes the sleeping components inside the call, parent before child, and not at the
  // next step; hence frame 2.
  parent.setActive(true);
  EXPECT_EQ(journal(), Lines({"p.awake@2", "c.awake@2"}));
  step();
  // The disable calls also come at once, still in frame 3. Frame 4 then passes without a line, and
  // the second activation brings neither another awake nor another start, only updates in frame 5.
  parent.setActive(false);
  step();
  parent.setActive(true);
  step();
  EXPECT_EQ(journal(), Lines({"p.awake@2", "c.awake@2", "p.start@3", "c.start@3", "p.update@3", "c.update@3",
                              "p.disable@3", "c.disable@3", "p.update@5", "c.update@5"}));
}

TEST_F(ComponentTest, InactiveChildOfAnActivatedParentStaysAsleep) {
  GameObject& parent = world().createObject("Parent");
  parent.setActive(false);
  GameObject& child = world().createObject("Child", &parent);
  // The child's own flag is off, and switching the parent on does not change it, so the child
  // never awakes.
  child.setActive(false);
  probe(child, "c");
  parent.setActive(true);
  step();
  EXPECT_TRUE(journal().empty());
  EXPECT_FALSE(child.activeInHierarchy());
}

TEST_F(ComponentTest, DisabledComponentIsAwakeButStartsOnlyOnceEnabled) {
  Probe& p = probe(world().createObject("A"), "a");
  // Awake has already run inside addComponent(). Frames 1 and 2 then pass without start or update,
  // and frame 3 brings both.
  p.enabled = false;
  step(2);
  EXPECT_FALSE(p.hasStarted());
  p.enabled = true;
  step();
  EXPECT_EQ(journal(), Lines({"a.awake@0", "a.start@3", "a.update@3"}));
  EXPECT_TRUE(p.isActiveAndEnabled());
}

TEST_F(ComponentTest, CallsSkipComponentsDestroyedOrDeactivatedEarlierInThePass) {
  GameObject& a = world().createObject("A");
  GameObject& b = world().createObject("B");
  GameObject& c = world().createObject("C");
  probe(a, "a").onUpdate = [&] {
    if (rt.frame() == 2) {
      // The destroyed Probe gets no more updates from here on, but its onDestroy comes later in
      // the frame. Switching off c reports at once, so c.disable is listed before b.destroy.
      world().destroy(*b.getComponent<Probe>());
      c.setActive(false);
    }
  };
  probe(b, "b");
  probe(c, "c");
  step(3);
  EXPECT_EQ(journal(), Lines({"a.awake@0", "b.awake@0", "c.awake@0", "a.start@1", "b.start@1", "c.start@1",
                              "a.update@1", "b.update@1", "c.update@1", "a.update@2", "c.disable@2",
                              "b.destroy@2", "a.update@3"}));
  // Only the component was destroyed; its object remains and can still be asked.
  EXPECT_EQ(b.getComponent<Probe>(), nullptr);
}

TEST_F(ComponentTest, StartSkipsAComponentDestroyedByAnEarlierStart) {
  GameObject& a = world().createObject("A");
  GameObject& b = world().createObject("B");
  // Object a is made before b, so Killer's start runs first in the pass and b's Probe goes from
  // awake to destroy without a start.
  class Killer : public Component {
   public:
    GameObject* victim = nullptr;
    void start() override { scene().destroy(*victim); }
  };
  a.addComponent<Killer>().victim = &b;
  probe(b, "b");
  step();
  EXPECT_EQ(journal(), Lines({"b.awake@0", "b.destroy@1"}));
}

TEST_F(ComponentTest, ApplicationQuitReachesEveryAwakeComponentOnActiveObjects) {
  probe(world().createObject("A"), "a");
  GameObject& off = world().createObject("Off");
  off.setActive(false);
  probe(off, "off");
  step();
  // Drops the awake line so that only the quit is compared. The Probe on the inactive object never
  // awoke and hears nothing.
  journal().clear();
  rt.quit();
  EXPECT_EQ(journal(), Lines({"a.quit@1"}));
}

TEST_F(ComponentTest, LooksUpNeighboursThroughItsObject) {
  GameObject& root = world().createObject("Root");
  GameObject& child = world().createObject("Child", &root);
  Probe& top = probe(root, "top");
  Probe& low = probe(child, "low");
  EXPECT_EQ(low.getComponentInParent<Probe>(), &low);  // itself first
  EXPECT_EQ(top.getComponentInChildren<Probe>(), &top);
  // Addresses are compared: a component hands out its owner's own transform and object, not
  // copies.
  EXPECT_EQ(&low.transform(), &child.transform());
  EXPECT_EQ(&low.gameObject(), &child);
}

}  // namespace
}  // namespace cf
