#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Reflect.h"
#include "engine/render/Camera.h"
#include "tests/engine/core/RuntimeFixture.h"

namespace cf {
namespace {

class SceneTestLink : public Component {
 public:
  int number = 0;
  std::string label;
  Ref<GameObject> target;
  Ref<Transform> anchor;
  Ref<SceneTestLink> peer;
  std::vector<Ref<GameObject>> list;
  int awakes = 0;
  void awake() override { ++awakes; }
};
CF_COMPONENT(SceneTestLink) {
  t.field("number", &SceneTestLink::number)
      .field("label", &SceneTestLink::label)
      .field("target", &SceneTestLink::target)
      .field("anchor", &SceneTestLink::anchor)
      .field("peer", &SceneTestLink::peer)
      .field("list", &SceneTestLink::list);
}

// A component whose Component part does not sit at the start of the object.
struct Padding {
  virtual ~Padding() = default;
  double junk[3] = {1, 2, 3};
};
class SceneTestMixed : public Padding, public Component {
 public:
  int value = 0;
  Ref<GameObject> self;
};
CF_COMPONENT(SceneTestMixed) { t.field("value", &SceneTestMixed::value).field("self", &SceneTestMixed::self); }

class Unregistered : public Component {};
class Base : public Component {};
class Derived : public Base {};

class SceneTest : public test::RuntimeFixture {};

TEST_F(SceneTest, InstantiateCopiesATemplateAndRemapsReferencesInsideTheCopy) {
  GameObject& outside = world().createObject("Outside");
  GameObject& proto = world().createPrototype("Level");
  GameObject& child = world().createObject("Child", &proto);
  GameObject& off = world().createObject("Off", &proto);
  off.setActive(false);
  child.transform().localPosition = {1, 2, 3};
  child.transform().setLocalEulerAngles({0, 90, 0});
  child.layer = 5;
  SceneTestLink& rootLink = proto.addComponent<SceneTestLink>();
  SceneTestLink& childLink = child.addComponent<SceneTestLink>();
  SceneTestLink& offLink = off.addComponent<SceneTestLink>();
  rootLink.number = 7;
  rootLink.label = "root";
  rootLink.target = child;
  rootLink.anchor = child.transform();
  rootLink.peer = childLink;
  rootLink.list = {Ref<GameObject>(child), Ref<GameObject>(outside)};
  childLink.peer = rootLink;
  childLink.enabled = false;

  GameObject& copy = world().instantiate(proto);
  GameObject* copyChild = copy.find("Child");
  ASSERT_NE(copyChild, nullptr);
  auto* cl = copy.getComponent<SceneTestLink>();
  auto* ccl = copyChild->getComponent<SceneTestLink>();
  ASSERT_TRUE(cl && ccl);
  EXPECT_EQ(cl->number, 7);
  EXPECT_EQ(cl->label, "root");
  EXPECT_EQ(cl->target.get(), copyChild);
  EXPECT_EQ(cl->anchor.get(), &copyChild->transform());
  EXPECT_EQ(cl->peer.get(), ccl);
  ASSERT_EQ(cl->list.size(), 2u);
  EXPECT_EQ(cl->list[0].get(), copyChild);
  EXPECT_EQ(cl->list[1].get(), &outside);  // outside the tree: unchanged
  EXPECT_EQ(ccl->peer.get(), cl);
  EXPECT_FALSE(ccl->enabled);
  EXPECT_EQ(copyChild->layer, 5);
  EXPECT_EQ(copyChild->transform().localPosition, Vec3(1, 2, 3));
  EXPECT_FALSE(copy.find("Off")->activeSelf());

  // Copies awake at once (the inactive one waits); the template never does.
  EXPECT_EQ(cl->awakes, 1);
  EXPECT_EQ(ccl->awakes, 1);
  auto* offCopy = copy.find("Off")->getComponent<SceneTestLink>();
  EXPECT_EQ(offCopy->awakes, 0);
  EXPECT_EQ(rootLink.awakes + childLink.awakes + offLink.awakes, 0);
  copy.find("Off")->setActive(true);
  EXPECT_EQ(offCopy->awakes, 1);
  EXPECT_EQ(world().findFirst<SceneTestLink>(), cl);
  EXPECT_EQ(copy.parent(), nullptr);
}

TEST_F(SceneTest, InstantiatePlacesTheCopyUnderAParentAtAPose) {
  GameObject& original = world().createObject("Coin");
  original.addComponent<SceneTestLink>().target = original;
  GameObject& holder = world().createObject("Holder");
  holder.transform().localPosition = {0, 10, 0};
  GameObject& copy = world().instantiate(original, Vec3(1, 0, 0), quatFromEuler({0, 90, 0}), &holder);
  EXPECT_EQ(copy.parent(), &holder);
  EXPECT_NEAR(glm::distance(copy.transform().position(), Vec3(1, 0, 0)), 0.0f, 1e-5f);
  EXPECT_NEAR(copy.transform().eulerAngles().y, 90.0f, 1e-3f);
  EXPECT_EQ(copy.getComponent<SceneTestLink>()->target.get(), &copy);
  EXPECT_EQ(original.getComponent<SceneTestLink>()->target.get(), &original);
}

TEST_F(SceneTest, FieldCopyFindsTheComponentInsideAnObjectWithOtherBases) {
  GameObject& original = world().createPrototype("Mixed");
  auto& m = original.addComponent<SceneTestMixed>();
  m.value = 42;
  m.self = original;
  GameObject& copy = world().instantiate(original);
  auto* c = copy.getComponent<SceneTestMixed>();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->value, 42);
  EXPECT_EQ(c->self.get(), &copy);
  EXPECT_EQ(c->junk[2], 3);
}

TEST_F(SceneTest, InstantiateLogsAComponentOfAnUnregisteredTypeAndCopiesTheRest) {
  GameObject& original = world().createPrototype("Thing");
  world().createObject("Part", &original).addComponent<Unregistered>();
  original.addComponent<SceneTestLink>().number = 3;
  GameObject& copy = world().instantiate(original);
  EXPECT_EQ(copy.getComponent<SceneTestLink>()->number, 3);
  EXPECT_EQ(copy.find("Part")->getComponent<Unregistered>(), nullptr);
  EXPECT_EQ(errorLines(), 1u);
  EXPECT_NE(lastError().find("Thing/Part"), std::string::npos) << lastError();
}

TEST_F(SceneTest, DestroyMarksAtOnceAndFreesTheTreeAtTheEndOfTheFrame) {
  GameObject& g = world().createObject("Doomed");
  GameObject& kid = world().createObject("Kid", &g);
  kid.addComponent<Base>();
  Ref<GameObject> ref(g);
  Ref<Base> kidRef(kid.getComponent<Base>());
  world().destroy(g);
  EXPECT_TRUE(g.isMarked());
  EXPECT_TRUE(kid.isMarked());
  EXPECT_TRUE(ref);  // still there until the frame ends
  EXPECT_EQ(world().findFirst<Base>(), nullptr);
  EXPECT_EQ(world().findRoot("Doomed"), nullptr);
  step();
  EXPECT_FALSE(ref);
  EXPECT_FALSE(kidRef);
  EXPECT_TRUE(world().roots().empty());
}

TEST_F(SceneTest, LookUpsInTheFrameOfADestroyFindTheNewCopyNotTheOld) {
  GameObject& level = world().createPrototype("Level");
  world().createObject("Camera", &level).addComponent<Camera>();
  level.addComponent<SceneTestLink>();
  GameObject& old = world().instantiate(level);
  Camera* oldCamera = Camera::main();
  ASSERT_NE(oldCamera, nullptr);
  ASSERT_NE(world().findFirst<SceneTestLink>(), nullptr);
  world().destroy(old);
  EXPECT_EQ(Camera::main(), nullptr);
  EXPECT_EQ(world().findFirst<SceneTestLink>(), nullptr);
  GameObject& fresh = world().instantiate(level);
  EXPECT_EQ(world().findFirst<SceneTestLink>(), fresh.getComponent<SceneTestLink>());
  EXPECT_EQ(errorLines(), 0u);
  EXPECT_EQ(Camera::main(), fresh.find("Camera")->getComponent<Camera>());
}

TEST_F(SceneTest, DelayedDestroyCountsGameTimeToTheFrame) {
  struct Case {
    double seconds, timeScale;
    int frames;  // the frame in which it goes
  };
  const Case cases[] = {{1.0, 1.0, 60}, {0.3f, 1.0, 18}, {0.5, 0.5, 60}, {1.0 / 60, 1.0, 1}};
  for (const Case& c : cases) {
    Runtime r;
    r.clock().setTimeScale(c.timeScale);
    GameObject& g = r.scene().createObject("Timed");
    Ref<GameObject> ref(g);
    r.scene().destroy(g, c.seconds);
    int frame = 0;
    while (ref && frame < 1000) {
      EXPECT_FALSE(ref->isMarked()) << "a delayed destroy marks only when due";
      r.step(test::kDt);
      ++frame;
    }
    EXPECT_EQ(frame, c.frames) << c.seconds << " s at scale " << c.timeScale;
  }
}

TEST_F(SceneTest, DelayedDestroyWaitsWhileTimeStandsStill) {
  GameObject& g = world().createObject("Timed");
  Ref<GameObject> ref(g);
  world().destroy(g, 0.1);
  rt.clock().setTimeScale(0);
  step(100);
  EXPECT_TRUE(ref);
  rt.clock().setTimeScale(1);
  step(6);
  EXPECT_FALSE(ref);
}

TEST_F(SceneTest, UnloadSparesObjectsKeptAcrossLoads) {
  world().createObject("Level");
  GameObject& kept = world().createObject("GameManager");
  kept.keepAcrossLoads = true;
  world().unload();
  step();
  ASSERT_EQ(world().roots().size(), 1u);
  EXPECT_EQ(world().roots()[0].get(), &kept);
}

TEST_F(SceneTest, FindFirstWalksTheSceneInOrderAndSkipsInactiveObjects) {
  GameObject& a = world().createObject("A");
  GameObject& a1 = world().createObject("A1", &a);
  GameObject& b = world().createObject("B");
  Derived& deep = a1.addComponent<Derived>();
  Base& later = b.addComponent<Base>();
  EXPECT_EQ(world().findFirst<Base>(), &deep);  // derived types count
  a.setActive(false);
  EXPECT_EQ(world().findFirst<Base>(), &later);
  std::vector<Base*> all;
  world().findAll(all);
  EXPECT_EQ(all, std::vector<Base*>{&later});
  all.clear();
  world().findAll(all, true);
  EXPECT_EQ(all, (std::vector<Base*>{&deep, &later}));
  world().destroy(later);
  EXPECT_EQ(world().findFirst<Base>(), nullptr);
}

// Look-ups keep what they found until the structure changes; changes that are
// not structural (a field, a component's destroy or enabled flag) must show too.
TEST_F(SceneTest, FindFirstSeesEveryChangeSinceTheLastLookUp) {
  auto isMain = [](const Camera& c) { return c.isMain && c.enabled; };
  auto walk = [&]() -> Camera* {
    std::vector<Camera*> all;
    world().findAll(all);
    for (Camera* c : all)
      if (!c->isMarked() && isMain(*c)) return c;
    return nullptr;
  };
  GameObject& a = world().createObject("A");
  GameObject& b = world().createObject("B");
  Camera& first = a.addComponent<Camera>();
  Camera& second = b.addComponent<Camera>();
  GameObject* late = nullptr;
  const std::vector<std::pair<const char*, std::function<void()>>> changes = {
      {"nothing", [] {}},
      {"the first is no longer main", [&] { first.isMain = false; }},
      {"the first is main again", [&] { first.isMain = true; }},
      {"the first is disabled", [&] { first.enabled = false; }},
      {"a camera joins ahead of both", [&] { late = &world().createObject("Late", &a); late->addComponent<Camera>(); }},
      {"its object goes inactive", [&] { late->setActive(false); }},
      {"the second's component is destroyed", [&] { world().destroy(second); }},
      {"the first is enabled", [&] { first.enabled = true; }},
      {"A goes inactive", [&] { a.setActive(false); }},
      {"A is active again", [&] { a.setActive(true); }},
      {"A is destroyed", [&] { world().destroy(a); }},
      {"the frame ends", [&] { step(); }},
  };
  for (const auto& [what, change] : changes) {
    change();
    SCOPED_TRACE(what);
    EXPECT_EQ(world().findFirst<Camera>(isMain), walk());
  }
  // A look-up of a type not seen before, inside another's condition.
  GameObject& c = world().createObject("C");
  auto& link = c.addComponent<SceneTestLink>();
  c.addComponent<Camera>();
  EXPECT_EQ(world().findFirst<Camera>([&](const Camera&) { return world().findFirst<SceneTestLink>() == &link; }),
            c.getComponent<Camera>());
}

TEST_F(SceneTest, FindFirstTakesACondition) {
  auto& one = world().createObject("One").addComponent<SceneTestLink>();
  auto& two = world().createObject("Two").addComponent<SceneTestLink>();
  one.number = 1;
  two.number = 2;
  EXPECT_EQ(world().findFirst<SceneTestLink>([](const SceneTestLink& l) { return l.number == 2; }), &two);
  EXPECT_EQ(world().findFirst<SceneTestLink>([](const SceneTestLink& l) { return l.number == 3; }), nullptr);
}

TEST_F(SceneTest, ACopyMadeInsideATemplateStaysAsleep) {
  GameObject& proto = world().createPrototype("Proto");
  GameObject& part = world().createObject("Part");
  part.addComponent<SceneTestLink>();
  GameObject& copy = world().instantiate(part, &proto);
  EXPECT_TRUE(copy.isPrototype());
  EXPECT_EQ(copy.getComponent<SceneTestLink>()->awakes, 0);
  EXPECT_EQ(world().findFirst<SceneTestLink>(), part.getComponent<SceneTestLink>());
}

TEST_F(SceneTest, DestroyingAComponentLeavesItsObject) {
  GameObject& g = world().createObject("G");
  Base& b = g.addComponent<Base>();
  g.addComponent<Derived>();
  world().destroy(b);
  EXPECT_TRUE(b.isMarked());
  EXPECT_EQ(world().findFirst<Base>(), g.getComponent<Derived>());
  step();
  EXPECT_EQ(g.components().size(), 1u);
  EXPECT_FALSE(g.isMarked());
}

}  // namespace
}  // namespace cf
