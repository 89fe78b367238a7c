#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/engine/core/RuntimeFixture.h"

namespace cf {
namespace {

void expectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}
// Same rotation (q and -q are the same turn).
void expectSameRotation(const Quat& a, const Quat& b) { EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, 1e-4f); }

class TransformTest : public test::RuntimeFixture {
 protected:
  TransformTest() : parent(world().createObject("Parent")), child(world().createObject("Child", &parent)) {
    Transform& p = parent.transform();
    p.localPosition = {10, 0, 0};
    p.setLocalEulerAngles({0, 90, 0});
    p.localScale = Vec3(2);
    child.transform().localPosition = {0, 0, 1};
  }
  GameObject& parent;
  GameObject& child;
};

TEST_F(TransformTest, WorldPoseComposesTheParents) {
  Transform& c = child.transform();
  // The parent's yaw of 90 turns its +z onto +x; its scale doubles the offset.
  expectNear(c.position(), {12, 0, 0});
  expectNear(c.forward(), {1, 0, 0});
  expectNear(c.eulerAngles(), {0, 90, 0});
  c.setPosition({10, 4, 0});
  expectNear(c.localPosition, {0, 2, 0});
  c.setRotation(quatFromEuler({0, 180, 0}));
  expectNear(c.localEulerAngles(), {0, 90, 0});
  expectNear(c.lossyScale(), Vec3(2));
}

TEST_F(TransformTest, SetParentKeepsTheWorldPoseOrTheLocalOne) {
  Transform& c = child.transform();
  const Vec3 pos = c.position();
  const Quat rot = c.rotation();
  c.setParent(nullptr);  // keeps the world pose
  expectNear(c.position(), pos);
  expectSameRotation(c.rotation(), rot);
  expectNear(c.localScale, Vec3(2));

  c.setParent(&parent.transform(), false);  // keeps the local pose
  expectNear(c.localPosition, pos);
  expectNear(c.position(), parent.transform().transformPoint(pos));
  expectNear(c.localScale, Vec3(2));
}

TEST_F(TransformTest, KeepingTheWorldScaleUnderAMirroredOrFlatParent) {
  GameObject& mirror = world().createObject("Mirror");
  mirror.transform().localScale = {-2, 0, 4};
  Transform& c = world().createObject("Loose").transform();
  c.localScale = {1, 3, 2};
  c.setParent(&mirror.transform());
  expectNear(c.localScale, {-0.5f, 3, 0.5f});  // a flat axis keeps the child's own
}

TEST_F(TransformTest, EulerAnglesAreDegreesYawThenPitchThenRoll) {
  struct Case {
    Vec3 euler;
    Vec3 forward, up;
  };
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 1}, {0, 1, 0}},
      {{0, 90, 0}, {1, 0, 0}, {0, 1, 0}},    // yaw turns forward towards +x
      {{90, 0, 0}, {0, -1, 0}, {0, 0, 1}},   // positive pitch looks down
      {{0, 0, 90}, {0, 0, 1}, {-1, 0, 0}},   // roll turns about forward
      {{90, 90, 0}, {0, -1, 0}, {1, 0, 0}},  // pitch in the yawed frame
      {{0, 90, 90}, {1, 0, 0}, {0, 0, 1}},   // roll in the yawed frame: about +x
  };
  Transform& t = world().createObject("T").transform();
  for (const Case& c : cases) {
    t.setEulerAngles(c.euler);
    expectNear(t.forward(), c.forward);
    expectNear(t.up(), c.up);
  }
}

TEST_F(TransformTest, EulerAnglesReadBackInZeroTo360) {
  const Vec3 cases[] = {{10, 20, 30}, {-10, -20, -30}, {80, 200, 300}, {0, 350, 0}, {45, 0, 359}};
  Transform& t = world().createObject("T").transform();
  for (const Vec3& e : cases) {
    t.setEulerAngles(e);
    const Vec3 back = t.eulerAngles();
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(back[i], 0.0f);
      EXPECT_LT(back[i], 360.0f);
    }
    expectSameRotation(quatFromEuler(back), quatFromEuler(e));
    expectNear(back, {wrapDegrees(e.x), wrapDegrees(e.y), wrapDegrees(e.z)}, 1e-2f);
  }
}

TEST_F(TransformTest, LookAtTurnsForwardOntoTheTarget) {
  Transform& t = world().createObject("T").transform();
  t.localPosition = {1, 2, 3};
  const Vec3 targets[] = {{1, 2, 10}, {-5, 2, 3}, {4, 6, -1}, {1, 10, 3}};
  for (const Vec3& target : targets) {
    t.lookAt(target);
    expectNear(t.forward(), glm::normalize(target - t.position()));
  }
  t.lookAt({1, 2, 10});
  expectNear(t.up(), {0, 1, 0});
  expectNear(t.right(), {1, 0, 0});
  t.setEulerAngles({0, 45, 0});
  t.lookAt(t.position());  // nowhere to look: keeps its rotation
  expectNear(t.eulerAngles(), {0, 45, 0});
}

TEST_F(TransformTest, PointsGoBetweenLocalAndWorldSpace) {
  Transform& c = child.transform();
  const Vec3 local{1, 2, 3};
  const Vec3 world = c.transformPoint(local);
  expectNear(c.inverseTransformPoint(world), local);
  EXPECT_TRUE(c.isChildOf(parent.transform()));
  EXPECT_FALSE(parent.transform().isChildOf(c));
  EXPECT_EQ(parent.transform().childCount(), 1u);
  EXPECT_EQ(&parent.transform().child(0), &c);
}

// World poses are kept between reads; every way a pose changes must show at once,
// and exactly as a fresh composition of the local poses would give it.
TEST_F(TransformTest, AKeptWorldPoseFollowsEveryChangeUpTheChain) {
  GameObject& top = world().createObject("Top");
  parent.setParent(&top, false);
  Transform& t = top.transform();
  Transform& p = parent.transform();
  Transform& c = child.transform();
  auto expectFresh = [&](const char* what) {
    SCOPED_TRACE(what);
    const Transform* pp = c.parent();
    // Composed from the root down, as a fresh read of every level does.
    std::vector<const Transform*> chain;
    for (const Transform* a = &c; a; a = a->parent()) chain.insert(chain.begin(), a);
    Mat4 m = chain.front()->localMatrix();
    Quat q = chain.front()->localRotation;
    for (size_t i = 1; i < chain.size(); ++i) {
      m = m * chain[i]->localMatrix();
      q = glm::normalize(q * chain[i]->localRotation);
    }
    EXPECT_EQ(c.worldMatrix(), m);
    EXPECT_EQ(c.position(), pp ? Vec3(pp->worldMatrix() * Vec4(c.localPosition, 1)) : c.localPosition);
    EXPECT_EQ(c.rotation(), q);
  };
  expectFresh("first read");
  expectFresh("second read, kept");
  t.localPosition.y = 5;
  expectFresh("the top moved");
  t.localRotation = quatFromEuler({10, 20, 30});
  expectFresh("the top turned");
  p.localScale.z = 3;
  expectFresh("the parent scaled");
  c.localPosition = {1, 1, 1};
  expectFresh("the child moved");
  child.setParent(nullptr, false);
  expectFresh("the child at the root");
  child.setParent(&parent, false);
  expectFresh("the child back under its parent");
  // A new parent in the old one's memory is not taken for it.
  child.setParent(nullptr, false);
  world().destroy(parent);
  step();
  GameObject& other = world().createObject("Other");
  other.transform().localPosition = {-4, 0, 0};
  child.setParent(&other, false);
  expectFresh("under a new parent");
}

}  // namespace
}  // namespace cf
