/*
 * Checks the object tree: how the active state passes down it, how children are ordered and moved,
 * and how objects and components are found through it. The fixture builds the same five objects
 * for each test, so a move or switch in one test cannot reach the next. Whether an object is
 * active depends on its own flag and on its current ancestors, and the component look-ups climb or
 * descend the same links.
 */
#include "engine/core/GameObject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "tests/engine/core/RuntimeFixture.h"

namespace cf {
namespace {

class Base : public Component {};
// Derived is found as a Base while Other is related to neither, so a look-up by the wrong type has
// something to miss.
class Derived : public Base {};
class Other : public Component {};
// A component whose Component part does not sit at the start of the object.
struct Payload {
  virtual ~Payload() = default;
  double data[3]{};
};
// Payload comes first and takes up space, so a Base pointer into this object differs in address
// from a pointer to the whole. A look-up has to adjust the pointer and not just relabel it.
class AtAnOffset : public Payload, public Base {};

class GameObjectTest : public test::RuntimeFixture {
 protected:
  // Root -> A -> (A1, A2), Root -> B
  GameObjectTest()
      : root(world().createObject("Root")),
        a(world().createObject("A", &root)),
        b(world().createObject("B", &root)),
        a1(world().createObject("A1", &a)),
        a2(world().createObject("A2", &a)) {}
  // Members are initialised in the order declared here, whatever the constructor's list says. Each
  // parent must stay above its children, or a child would be created under an unset reference.
  GameObject& root;
  GameObject& a;
  GameObject& b;
  GameObject& a1;
  GameObject& a2;
};

std::vector<std::string> names(const GameObject& g) {
  std::vector<std::string> out;
  for (const auto& c : g.children()) out.push_back(c->name);
  return out;
}

TEST_F(GameObjectTest, ActiveInHierarchyNeedsEveryAncestorActive) {
  struct Case {
    bool root, a, a1;
    bool a1InHierarchy;
  };
  const Case cases[] = {{true, true, true, true},   {false, true, true, false}, {true, false, true, false},
                        {true, true, false, false}, {false, false, false, false}};
  // All rows use the same objects, and each row sets all three flags, so nothing carries over. In
  // the third row a1 is on itself but a is off, so a1 is inactive in the hierarchy.
  for (const Case& c : cases) {
    root.setActive(c.root);
    a.setActive(c.a);
    a1.setActive(c.a1);
    EXPECT_EQ(a1.activeInHierarchy(), c.a1InHierarchy) << c.root << c.a << c.a1;
    EXPECT_EQ(a1.activeSelf(), c.a1);
  }
}

TEST_F(GameObjectTest, ActiveInHierarchyFollowsReparentingAndNewChildren) {
  a.setActive(false);
  GameObject& late = world().createObject("Late", &a1);
  EXPECT_FALSE(late.activeInHierarchy());
  // Moving a1 takes Late along, out from under the inactive a. Neither flag changes, only the
  // ancestors that count.
  a1.setParent(&b);
  EXPECT_TRUE(a1.activeInHierarchy());
  EXPECT_TRUE(late.activeInHierarchy());
  b.setActive(false);
  a1.setParent(nullptr);
  EXPECT_TRUE(late.activeInHierarchy());
  a1.setParent(&a2);  // under an inactive ancestor
  EXPECT_FALSE(late.activeInHierarchy());
  a.setActive(true);
  EXPECT_TRUE(late.activeInHierarchy());
  // A copy takes over the object's own flag: b was switched off above, late never was.
  EXPECT_FALSE(world().instantiate(b).activeInHierarchy());
  EXPECT_TRUE(world().instantiate(late).activeInHierarchy());
}

TEST_F(GameObjectTest, ChildrenKeepTheirOrderAndReparentingAppends) {
  EXPECT_EQ(names(root), (std::vector<std::string>{"A", "B"}));
  a1.setParent(&b);
  EXPECT_EQ(names(a), (std::vector<std::string>{"A2"}));
  // a1 moved to b first, so a lands behind it, and a2 follows its parent, as the path shows.
  a.setParent(&b);
  EXPECT_EQ(names(b), (std::vector<std::string>{"A1", "A"}));
  EXPECT_EQ(a.parent(), &b);
  EXPECT_EQ(a2.path(), "Root/B/A/A2");
}

TEST_F(GameObjectTest, ReparentingUnderADescendantIsRefused) {
  // The move would close a ring Root, A, A1, Root. It is refused without a throw and both links
  // stay as they were.
  root.setParent(&a1);
  EXPECT_EQ(root.parent(), nullptr);
  EXPECT_EQ(a1.parent(), &a);
}

TEST_F(GameObjectTest, ParentToRootAndBack) {
  a.setParent(nullptr);
  EXPECT_EQ(a.parent(), nullptr);
  EXPECT_EQ(world().findRoot("A"), &a);
  a.setParent(&root);
  // findRoot() sees only objects without a parent, so a is gone from there once it is back under
  // root. It returns as the last child, not to its old place.
  EXPECT_EQ(world().findRoot("A"), nullptr);
  EXPECT_EQ(names(root), (std::vector<std::string>{"B", "A"}));
}

TEST_F(GameObjectTest, FindsChildrenByNameOrPathIncludingInactiveOnes) {
  a.setActive(false);
  EXPECT_EQ(root.find("A"), &a);
  EXPECT_EQ(root.find("A/A2"), &a2);
  EXPECT_EQ(a.find("A1"), &a1);
  EXPECT_EQ(root.find("A1"), nullptr);  // only direct children by a bare name
  EXPECT_EQ(root.find("A/Nope"), nullptr);
  // Each step of a path must match: B exists, but A1 is a child of A.
  EXPECT_EQ(root.find("B/A1"), nullptr);
  EXPECT_EQ(root.find(""), nullptr);
}

TEST_F(GameObjectTest, ComponentLookUpsCountDerivedTypes) {
  Derived& d = a1.addComponent<Derived>();
  a.addComponent<Other>();
  EXPECT_EQ(a1.getComponent<Base>(), &d);
  EXPECT_EQ(a1.getComponent<Derived>(), &d);
  EXPECT_EQ(a1.getComponent<Other>(), nullptr);
  // a1 has no Other, so the search climbs to a. From a2 the same climb meets no Base and ends in
  // null.
  EXPECT_EQ(a1.getComponentInParent<Other>(), a.getComponent<Other>());
  EXPECT_EQ(a2.getComponentInParent<Base>(), nullptr);
  EXPECT_EQ(root.getComponentInChildren<Base>(), &d);

  AtAnOffset& off = a2.addComponent<AtAnOffset>();
  for (int i = 0; i < 2; ++i) {  // the second round reads the cached casts
    EXPECT_EQ(a2.getComponent<Base>(), static_cast<Base*>(&off));
    EXPECT_EQ(a2.getComponent<AtAnOffset>(), &off);
    EXPECT_EQ(a2.getComponent<Derived>(), nullptr);
    EXPECT_EQ(Ref<Base>(off).get(), static_cast<Base*>(&off));
    Ref<Other> other;
    // setId() takes the id of any kind of object; the type is checked on reading, and a mismatch
    // gives null.
    other.setId(off.id());
    EXPECT_EQ(other.get(), nullptr);
  }
}

TEST_F(GameObjectTest, ChildLookUpsIncludeInactiveObjectsUnlessAsked) {
  Base& onA2 = a2.addComponent<Base>();
  // a2 keeps its own flag but is inactive through a, and that is enough for a search limited to
  // active objects to pass it by.
  a.setActive(false);
  EXPECT_EQ(root.getComponentInChildren<Base>(), &onA2);
  EXPECT_EQ(root.getComponentInChildren<Base>(false), nullptr);
  b.addComponent<Derived>();
  std::vector<Base*> all;
  root.getComponentsInChildren<Base>(all);
  EXPECT_EQ(all.size(), 2u);
  all.clear();
  root.getComponentsInChildren<Base>(all, false);
  EXPECT_EQ(all.size(), 1u);
}

TEST_F(GameObjectTest, AComponentMadeOnAnObjectIsOwnedByIt) {
  Other& o = b.addComponent<Other>();
  EXPECT_EQ(&o.gameObject(), &b);
  // The transform is not listed among the components, so one added component makes a size of 1.
  EXPECT_EQ(b.components().size(), 1u);
  EXPECT_TRUE(o.hasAwoken());
}

}  // namespace
}  // namespace cf
