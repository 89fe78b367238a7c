/*
 * Checks rotation tweens that interpolate Euler angles one by one, locally and in world space.
 * Results are compared as rotations, because the same orientation can be read back as different
 * angles.
 */
#include "engine/core/Scene.h"
#include "game/ui/tween/TavTweenRotationDriver.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "tests/game/ui/tween/DriverFixture.h"

namespace {

using RotationDriverTest = tweentest::DriverFixture;

// The same rotation, whatever Euler triple names it.
void expectRotation(const cf::Quat& actual, const cf::Vec3& degrees) {
  const cf::Quat expected = cf::quatFromEuler(degrees);
  // A quaternion and its negative are the same rotation, so the dot product may be 1 or -1.
  EXPECT_NEAR(std::abs(glm::dot(actual, expected)), 1.0f, 1e-5f) << degrees.x << " " << degrees.y << " " << degrees.z;
}

TEST_F(RotationDriverTest, TurnsAngleByAngleWithoutWrapping) {
  cf::GameObject& go = object();
  go.transform().setLocalEulerAngles(cf::Vec3(0, 350, 0));
  auto& driver = go.addComponent<TavTweenRotationDriver>();
  driver.DoLocalEulerY(10, 1.0f);  // -340 degrees, the long way round
  stepFrames(15);
  // A quarter of -340 is -85, which gives 265; the short way round would have given 355.
  expectRotation(go.transform().localRotation, cf::Vec3(0, 350 - 85, 0));
  stepFrames(15);
  expectRotation(go.transform().localRotation, cf::Vec3(0, 180, 0));
  stepFrames(29);
  // One frame before the end about 15.7 degrees are reached, and the last frame writes 10.
  expectRotation(go.transform().localRotation, cf::Vec3(0, 350 - 340 * 59 / 60.0f, 0));
  stepFrames(1);
  expectRotation(go.transform().localRotation, cf::Vec3(0, 10, 0));
  EXPECT_FALSE(driver.IsRunning());
}

TEST_F(RotationDriverTest, WorldAnglesUnderATurnedParent) {
  cf::GameObject& parent = object("Parent");
  parent.transform().setLocalEulerAngles(cf::Vec3(0, 90, 0));
  cf::GameObject& go = scene().createObject("Child", &parent);
  auto& driver = go.addComponent<TavTweenRotationDriver>();
  // The child starts with the parent's 90 degrees about y as its world angle; z then turns at 120
  // degrees per second, reaching 30 after 15 frames.
  driver.DoEulerZ(60, 0.5f);  // world (0, 90, 0) -> (0, 90, 60)
  stepFrames(15);
  expectRotation(go.transform().rotation(), cf::Vec3(0, 90, 30));
  stepFrames(15);
  expectRotation(go.transform().rotation(), cf::Vec3(0, 90, 60));
  // Seen from the parent, only the z turn remains.
  expectRotation(go.transform().localRotation, cf::Vec3(0, 0, 60));
}

}  // namespace
