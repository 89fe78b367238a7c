/*
 * Runs a whole Runtime in frames of 1/60 s and checks ray casts, taps and rigid bodies against
 * positions worked out by hand. The fixture's camera sits at z = -10 looking along +z, and
 * castForward() shoots down the same line, so distances count from there. Changes to a transform
 * or collider show in the next cast without a step, while taps, motion and the freeing of
 * destroyed objects need step(). The rigid body tests reuse the same fixture and add a ball to it.
 */
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Physics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Layers.h"
#include "engine/physics/Collider.h"
#include "engine/render/Primitives.h"
#include "engine/render/Renderer.h"

namespace cf {
namespace {

/// Writes "tap N" and "update N" (N = frame) into a shared list.
struct TapLog : Component {
  // Borrowed from the test, which must set it before the first step, because update() writes
  // through it unchecked.
  std::vector<std::string>* events = nullptr;
  void onTap() override { events->push_back("tap " + std::to_string(Runtime::current().frame())); }
  void update() override { events->push_back("update " + std::to_string(Runtime::current().frame())); }
};

struct TapCount : Component {
  int taps = 0;
  void onTap() override { ++taps; }
};

// Holds the Runtime and the camera that pixelOf() projects through, so tests can press on a world
// position instead of working out pixels.
class PhysicsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Camera 10 units behind the origin, looking along +z.
    GameObject& go = rt.scene().createObject("Camera");
    go.transform().localPosition = {0, 0, -10};
    cam = &go.addComponent<Camera>();
  }

  GameObject& box(const char* name, Vec3 pos, int layer = 0, GameObject* parent = nullptr) {
    GameObject& go = rt.scene().createObject(name, parent);
    go.layer = layer;
    go.transform().localPosition = pos;
    go.addComponent<BoxCollider>();
    return go;
  }
  Vec2 pixelOf(Vec3 world) const { return Vec2(cam->worldToScreenPoint(world)); }
  void step(int frames = 1) {
    for (int i = 0; i < frames; ++i) rt.step(1.0 / 60);
  }
  // The press and the release each get a frame of their own, so a resulting tap belongs to the
  // second of the two steps.
  void pressAndRelease(Vec2 down, Vec2 up) {
    rt.input().press(down);
    step();
    rt.input().release(up);
    step();
  }
  // The ray starts at z = -10, so a hit at distance d lies at z = d - 10. The default mask has
  // each layer bit set.
  std::optional<RaycastHit> castForward(float length = 100, unsigned mask = ~0u) {
    return Physics::get().raycast({{0, 0, -10}, {0, 0, 1}}, length, mask);
  }

  Runtime rt;
  // Points to a component made in the scene of rt, and is null until SetUp() has run.
  Camera* cam = nullptr;
};

// ---- ray casts -------------------------------------------------------------------

TEST_F(PhysicsTest, RaycastKeepsToMaskAndLength) {
  const int texture = layers::index("Texture");
  GameObject& front = box("Front", {0, 0, 0});
  GameObject& back = box("Back", {0, 0, 5}, texture);
  struct Case {
    unsigned mask;
    float length;
    GameObject* expected;
    float distance;
  };
  // A default box is one unit deep. The front one has its near face at z = -0.5, so 10 - 0.5 =
  // 9.5; the back one at z = 4.5, so 14.5. The lengths 14.4, 9.4 and 9.6 lie just short of or just
  // beyond those faces.
  const Case cases[] = {
      {~0u, 100, &front, 9.5f},                  // nearest first
      {layers::mask({"Texture"}), 100, &back, 14.5f},  // the front box neither stops nor takes it
      {layers::mask({"Texture"}), 14.4f, nullptr, 0},  // too short for the back box
      {layers::mask({"Default"}), 9.4f, nullptr, 0},
      {layers::mask({"Default"}), 9.6f, &front, 9.5f},
      {0u, 100, nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mask " << c.mask << " length " << c.length);
    auto hit = castForward(c.length, c.mask);
    ASSERT_EQ(hit.has_value(), c.expected != nullptr);
    // A miss that was expected leaves no hit to compare.
    if (!hit) continue;
    EXPECT_EQ(hit->gameObject, c.expected);
    EXPECT_EQ(hit->collider, c.expected->getComponent<Collider>());
    EXPECT_NEAR(hit->distance, c.distance, 1e-3f);
    EXPECT_NEAR(hit->point.z, c.distance - 10, 1e-3f);
    // The normal points back towards the start of the ray, out of the face that was hit.
    EXPECT_NEAR(hit->normal.z, -1, 1e-3f);
  }
}

TEST_F(PhysicsTest, RaycastSkipsCollidersThatAreOff) {
  GameObject& front = box("Front", {0, 0, 0});
  GameObject& back = box("Back", {0, 0, 5});
  ASSERT_EQ(castForward()->gameObject, &front);

  front.setActive(false);
  EXPECT_EQ(castForward()->gameObject, &back) << "inactive object";
  front.setActive(true);
  EXPECT_EQ(castForward()->gameObject, &front) << "active again";

  front.getComponent<Collider>()->enabled = false;
  EXPECT_EQ(castForward()->gameObject, &back) << "disabled collider";
  front.getComponent<Collider>()->enabled = true;

  GameObject& parent = rt.scene().createObject("Parent");
  front.setParent(&parent);
  // The front object's own active flag stays on; being under an inactive parent must be enough to
  // hide it.
  parent.setActive(false);
  EXPECT_EQ(castForward()->gameObject, &back) << "inactive parent";
  parent.setActive(true);

  // Marking hides the object from ray casts at once, but it is freed in the next step, after which
  // the reference must not be used.
  destroy(front);
  EXPECT_EQ(castForward()->gameObject, &back) << "marked for destruction";
  step();  // frees it
  EXPECT_EQ(castForward()->gameObject, &back);
  destroy(back);
  step();
  EXPECT_FALSE(castForward());
}

TEST_F(PhysicsTest, CollidersFollowTheirTransforms) {
  // Half a unit wide on each side, the box spans x from 2.5 to 3.5 and the ray along x = 0 misses
  // it.
  GameObject& go = box("Box", {3, 0, 0});
  EXPECT_FALSE(castForward());
  // No step runs between these changes and the casts, so each cast must pick up the current values
  // itself. The near face is at 2 - 0.5 = 1.5, giving 11.5.
  go.transform().localPosition = {0, 0, 2};
  EXPECT_NEAR(castForward()->distance, 11.5f, 1e-3f);
  go.transform().localScale = {1, 1, 4};  // front face now at z = 0
  EXPECT_NEAR(castForward()->distance, 10.0f, 1e-3f);
  auto* col = go.getComponent<BoxCollider>();
  // Size 2 times scale 4 is 8 deep, so the near face is at 2 - 4 = -2 and the distance 8.
  col->size = {1, 1, 2};  // size changed by code
  EXPECT_NEAR(castForward()->distance, 8.0f, 1e-3f);
  // The offset of 1 becomes 4 under the scale: the middle moves to z = 6, the near face to 2, the
  // distance to 12.
  col->center = {0, 0, 1};  // in its own space, so scaled too
  EXPECT_NEAR(castForward()->distance, 12.0f, 1e-3f);
  go.layer = layers::index("Texture");
  EXPECT_FALSE(castForward(100, layers::mask({"Default"})));
  EXPECT_TRUE(castForward(100, layers::mask({"Texture"})));
}

TEST_F(PhysicsTest, SphereColliderWithCentre) {
  GameObject& go = rt.scene().createObject("Ball");
  // With radius 1 the ball reaches up to y = -1 and stays below the ray. A centre offset of 2
  // lifts it onto the ray, with its near point at z = -1.
  go.transform().localPosition = {0, -2, 0};
  auto& sphere = go.addComponent<SphereCollider>();
  sphere.radius = 1;
  EXPECT_FALSE(castForward());
  sphere.center = {0, 2, 0};
  EXPECT_NEAR(castForward()->distance, 9.0f, 1e-3f);
}

TEST_F(PhysicsTest, TemplatesStayOutOfTheWorld) {
  // A prototype's collider isn't registered with the physics world; instantiating makes a copy
  // whose collider is.
  GameObject& proto = rt.scene().createPrototype("Template");
  proto.addComponent<BoxCollider>();
  EXPECT_FALSE(proto.getComponent<Collider>()->isRegistered());
  EXPECT_FALSE(castForward());
  GameObject& copy = rt.scene().instantiate(proto);
  EXPECT_TRUE(copy.getComponent<Collider>()->isRegistered());
  EXPECT_EQ(castForward()->gameObject, &copy);
}

// ---- taps ------------------------------------------------------------------------

TEST_F(PhysicsTest, TapArrivesOnceInTheReleaseFrameBeforeUpdate) {
  std::vector<std::string> events;
  GameObject& go = box("Box", {0, 0, 0});
  go.addComponent<TapLog>().events = &events;
  auto& second = go.addComponent<TapCount>();
  // Gets the first frame out of the way, so that the list holds just the press and release frames
  // once cleared.
  step();
  events.clear();
  // The next step raises the frame number before update() reads it, hence the + 1.
  const uint64_t pressFrame = rt.frame() + 1;
  // The release lands on another pixel but still on the same box, so moving the pointer a little
  // doesn't spoil the tap.
  pressAndRelease(pixelOf({0, 0, 0}), pixelOf({0.3f, 0.3f, 0}));
  const std::vector<std::string> expected{"update " + std::to_string(pressFrame), "tap " + std::to_string(pressFrame + 1),
                                          "update " + std::to_string(pressFrame + 1)};
  EXPECT_EQ(events, expected);
  EXPECT_EQ(second.taps, 1) << "every component of the object hears the tap";
  step(3);
  EXPECT_EQ(second.taps, 1);
}

TEST_F(PhysicsTest, PressAndReleaseOnDifferentCollidersIsNoTap) {
  GameObject& a = box("A", {-2, 0, 0});
  GameObject& b = box("B", {2, 0, 0});
  auto& ta = a.addComponent<TapCount>();
  auto& tb = b.addComponent<TapCount>();
  // A tap needs both ends on the same collider. The three pairs here break that rule in turn:
  // another box, nothing at the release, nothing at the press.
  pressAndRelease(pixelOf({-2, 0, 0}), pixelOf({2, 0, 0}));
  pressAndRelease(pixelOf({-2, 0, 0}), pixelOf({0, 3, 0}));  // released over nothing
  pressAndRelease(pixelOf({0, 3, 0}), pixelOf({2, 0, 0}));   // pressed over nothing
  EXPECT_EQ(ta.taps, 0);
  EXPECT_EQ(tb.taps, 0);
  // Shows that the failed pairs left no state behind that would block a proper tap.
  pressAndRelease(pixelOf({2, 0, 0}), pixelOf({2, 0, 0}));
  EXPECT_EQ(tb.taps, 1);
}

TEST_F(PhysicsTest, NoTapOnAnInactiveObject) {
  GameObject& go = box("Box", {0, 0, 0});
  auto& count = go.addComponent<TapCount>();
  // First the object is inactive for the whole gesture, then only from the release on; neither may
  // count.
  go.setActive(false);
  pressAndRelease(pixelOf({0, 0, 0}), pixelOf({0, 0, 0}));
  go.setActive(true);
  rt.input().press(pixelOf({0, 0, 0}));
  step();
  go.setActive(false);  // gone between press and release
  rt.input().release(pixelOf({0, 0, 0}));
  step();
  EXPECT_EQ(count.taps, 0);
}

TEST_F(PhysicsTest, TapsSeeEveryLayer) {
  GameObject& go = box("Box", {0, 0, 0}, layers::index("Ignore Raycast"));
  auto& count = go.addComponent<TapCount>();
  pressAndRelease(pixelOf({0, 0, 0}), pixelOf({0, 0, 0}));
  EXPECT_EQ(count.taps, 1);
}

// ---- rigid bodies ------------------------------------------------------------------

class RigidBodyTest : public PhysicsTest {
 protected:
  // Builds a ball with a default collider, whose radius is 0.5 going by the resting heights below.
  // Mass and gravity are set before any step runs.
  RigidBody& ball(Vec3 pos, bool gravity, float mass = 1) {
    GameObject& go = rt.scene().createObject("Ball");
    go.transform().localPosition = pos;
    go.addComponent<SphereCollider>();
    auto& rb = go.addComponent<RigidBody>();
    rb.mass = mass;
    rb.setUseGravity(gravity);
    return rb;
  }
};

TEST_F(RigidBodyTest, GravityPullsWhenOn) {
  RigidBody& falling = ball({-5, 10, 0}, true);
  RigidBody& floating = ball({5, 10, 0}, false);
  step(60);
  // Half g t² after one second, give or take the integrator.
  EXPECT_NEAR(falling.transform().position().y, 10 - 0.5f * 9.81f, 0.2f);
  // One second of gravity from rest gives 9.81 units per second downwards.
  EXPECT_NEAR(falling.velocity().y, -9.81f, 0.05f);
  EXPECT_NEAR(floating.transform().position().y, 10, 1e-4f);

  step(180);  // long enough to fall asleep
  // Turning gravity on must also wake the sleeping body, or it would hang where it is. A second of
  // falling takes it to about 5.1.
  floating.setUseGravity(true);
  step(60);
  EXPECT_LT(floating.transform().position().y, 6);
}

TEST_F(RigidBodyTest, ImpulseInWorldAxes) {
  RigidBody& rb = ball({0, 0, 0}, false, 2);
  // Turned by 90 degrees about y, the ball would drift along x if the impulse were taken in its
  // own axes; the last check rules that out.
  rb.transform().setEulerAngles({0, 90, 0});  // world axes, not its own
  step(180);  // asleep
  rb.addImpulse({0, 0, 4});
  // Impulse 4 over mass 2 is a speed of 2, readable before any step. Half a second at that speed
  // covers 1 unit.
  EXPECT_NEAR(rb.velocity().z, 2, 1e-4f);
  step(30);
  EXPECT_NEAR(rb.transform().position().z, 1, 0.05f);
  EXPECT_NEAR(rb.transform().position().x, 0, 1e-4f);
}

TEST_F(RigidBodyTest, LandsOnTheGround) {
  GameObject& ground = box("Ground", {0, 0, 0});
  // The top of the ground is at y = 0.5, so a ball of radius 0.5 comes to rest with its centre at
  // 1.
  ground.getComponent<BoxCollider>()->size = {20, 1, 20};
  RigidBody& rb = ball({0, 3, 0}, true);
  step(180);
  EXPECT_NEAR(rb.transform().position().y, 1.0f, 0.05f);
}

TEST_F(RigidBodyTest, BodyUnderAMovingParentFollowsUntilReleased) {
  // Armour on a giant: a body without gravity and without collider, moved by its parent.
  GameObject& giant = rt.scene().createObject("Giant");
  GameObject& shield = rt.scene().createObject("Shield", &giant);
  shield.transform().localPosition = {0, 2, 0};
  shield.addComponent<MeshFilter>().mesh = std::make_shared<Mesh>(primitives::box({1, 2, 0.5f}));
  shield.addComponent<MeshRenderer>();
  auto& rb = shield.addComponent<RigidBody>();
  rb.setUseGravity(false);
  for (int i = 1; i <= 10; ++i) {
    // Only the parent moves. The shield's local x stays 0, so its world x must equal the parent's
    // in the same frame.
    giant.transform().localPosition.x = float(i);
    step();
    EXPECT_NEAR(shield.transform().position().x, float(i), 1e-4f);
    EXPECT_NEAR(shield.transform().position().y, 2, 1e-4f);
  }
  BoxCollider& box = BoxCollider::addFitted(shield);
  EXPECT_EQ(box.size, Vec3(1, 2, 0.5f));
  // From here physics moves the shield, though it is still a child of the giant.
  rb.setUseGravity(true);
  rb.addImpulse({0, 2, 2});
  EXPECT_NEAR(rb.velocity().z, 2, 1e-4f);
  step(30);
  // Half a second at speed 2 is about 1 unit; the lower bound leaves room for losses.
  EXPECT_GT(shield.transform().position().z, 0.5f);
  // The body wears the fitted box: a ray through it hits the shield.
  const Vec3 at = shield.transform().position();
  auto hit = Physics::get().raycast({at + Vec3(0, 0, -5), {0, 0, 1}}, 10);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->gameObject, &shield);
}

TEST_F(RigidBodyTest, KinematicBodyFollowsItsTransform) {
  // The top of the ground is at y = -0.5, so the ball's resting height is 0, the height it starts
  // from.
  GameObject& ground = box("Ground", {0, -1, 0});
  ground.getComponent<BoxCollider>()->size = {20, 1, 20};
  RigidBody& rb = ball({0, 0, 0}, true);
  rb.isKinematic = true;
  step(30);
  // Gravity is on, yet a kinematic body must not move at all, hence the exact comparison.
  EXPECT_EQ(rb.transform().position(), Vec3(0));
  rb.transform().localPosition = {0, 0, 3};
  // The ball's near point is at 3 - 0.5 = 2.5, seen by the cast before any step.
  EXPECT_NEAR(castForward()->distance, 12.5f, 1e-3f);
  rb.isKinematic = false;  // now it falls onto the ground
  step(120);
  EXPECT_NEAR(rb.transform().position().y, 0, 0.05f);
}

TEST_F(RigidBodyTest, BodyOutlivesItsColliderAndTheReverse) {
  RigidBody& rb = ball({0, 0, 0}, false);
  step();
  ASSERT_TRUE(castForward());
  scene().destroy(*rb.gameObject().getComponent<Collider>());
  step();
  EXPECT_FALSE(castForward());
  // Without a collider the body must still take impulses: ten frames at speed 1 cover about 0.17.
  rb.addImpulse({0, 1, 0});
  step(10);
  EXPECT_GT(rb.transform().position().y, 0.1f);

  RigidBody& other = ball({0, 0, 0}, true);
  // Fetched while the body still exists, since the object is needed after the body is destroyed.
  GameObject& go = other.gameObject();
  step();
  scene().destroy(other);  // only the body: the collider stays, as a plain one
  step();
  // Read after the step that follows the removal. From then on nothing moves the object, so its
  // height must stay exactly equal.
  const float y = go.transform().position().y;
  step(10);
  EXPECT_EQ(go.transform().position().y, y);
  EXPECT_EQ(castForward()->gameObject, &go);
  destroy(go);
  step(2);
  EXPECT_FALSE(castForward());
}

TEST(ColliderFitTest, FitsTheMeshOfTheObjectOrOfItsChildren) {
  Runtime rt;
  GameObject& go = rt.scene().createObject("Model");
  auto mesh = std::make_shared<Mesh>();
  // The box spans the two corners: the size is their difference (2, 4, 6), the centre their
  // midpoint (2, 3, 4).
  mesh->setPositions(std::vector<Vec3>{{1, 1, 1}, {3, 5, 7}});
  go.addComponent<MeshFilter>().mesh = mesh;
  auto& own = go.addComponent<BoxCollider>();
  own.fitToMesh();
  EXPECT_EQ(own.size, Vec3(2, 4, 6));
  EXPECT_EQ(own.center, Vec3(2, 3, 4));

  GameObject& root = rt.scene().createObject("Root");
  // The fit is in the root's own space, so this scale must not show: size 1 and centre y = 2, not
  // 2 and 4.
  root.transform().localScale = Vec3(2);
  GameObject& part = rt.scene().createObject("Part", &root);
  part.transform().localPosition = {0, 2, 0};
  part.addComponent<MeshFilter>().mesh = std::make_shared<Mesh>(primitives::box(Vec3(1)));
  part.addComponent<MeshRenderer>();
  BoxCollider& fitted = BoxCollider::addFitted(root);
  EXPECT_NEAR(glm::length(fitted.size - Vec3(1)), 0, 1e-5f);
  EXPECT_NEAR(glm::length(fitted.center - Vec3(0, 2, 0)), 0, 1e-5f);

  GameObject& bare = rt.scene().createObject("Bare");
  EXPECT_EQ(BoxCollider::addFitted(bare).size, Vec3(1));  // nothing to fit: keeps its size
}

}  // namespace
}  // namespace cf
