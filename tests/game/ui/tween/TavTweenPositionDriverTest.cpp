/*
 * Compares world and local position tweens with the same target under a parent shifted by 100 on
 * x.
 */
#include "engine/core/Scene.h"
#include "game/ui/tween/TavTweenPositionDriver.h"

#include "engine/core/GameObject.h"
#include "tests/game/ui/tween/DriverFixture.h"

namespace {

using PositionDriverTest = tweentest::DriverFixture;

TEST_F(PositionDriverTest, WorldAndLocalTargetsUnderAMovedParent) {
  cf::GameObject& parent = object("Parent");
  parent.transform().localPosition = cf::Vec3(100, 0, 0);
  cf::GameObject& world = scene().createObject("World", &parent);
  cf::GameObject& local = scene().createObject("Local", &parent);
  world.addComponent<TavTweenPositionDriver>().DoMove(cf::Vec3(0, 6, 0), 0.5f);
  local.addComponent<TavTweenPositionDriver>().DoLocalMove(cf::Vec3(0, 6, 0), 0.5f);
  stepFrames(15);
  // The world tween starts at x = 100 and heads for 0, so halfway it is at 50.
  EXPECT_NEAR(world.transform().position().x, 50.0f, 1e-3f);
  EXPECT_NEAR(local.transform().localPosition.y, 3.0f, 1e-4f);
  stepFrames(15);
  EXPECT_EQ(world.transform().position(), cf::Vec3(0, 6, 0));
  EXPECT_EQ(local.transform().localPosition, cf::Vec3(0, 6, 0));
  // The local target ignores the parent, whose 100 still shows in the world position.
  EXPECT_EQ(local.transform().position(), cf::Vec3(100, 6, 0));
}

}  // namespace
