/*
 * Checks the colour driver on a UI image: a fade touches only alpha, a colour tween ends on the
 * exact target, and an object without an image yields a log line instead of a tween. The driver
 * advances a colour of its own and writes it to the image in each running frame, so outside
 * changes to the image are lost.
 */
#include "game/ui/tween/TavTweenColorDriver.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Ui.h"
#include "tests/game/ui/tween/DriverFixture.h"

namespace {

using ColorDriverTest = tweentest::DriverFixture;

TEST_F(ColorDriverTest, FadeKeepsRedGreenBlueAndEndsOnTheAlpha) {
  cf::GameObject& go = object();
  auto& image = go.addComponent<cf::UiImage>();
  image.color = cf::Color(0.2f, 0.4f, 0.6f, 1.0f);
  auto& driver = go.addComponent<TavTweenColorDriver>();
  driver.DoFade(0.0f, 0.3f);
  // 0.3 s is 18 frames; these 17 leave alpha above 0, and the next one writes the target.
  for (int i = 0; i < 17; ++i) {
    stepFrames(1);
    EXPECT_EQ(cf::Vec3(image.color), cf::Vec3(0.2f, 0.4f, 0.6f)) << i;
  }
  EXPECT_GT(image.color.a, 0.0f);
  stepFrames(1);
  EXPECT_EQ(image.color, cf::Color(0.2f, 0.4f, 0.6f, 0.0f));
}

TEST_F(ColorDriverTest, ColourEndsExactlyAndItsRunningValueIsItsOwn) {
  cf::GameObject& go = object();
  auto& image = go.addComponent<cf::UiImage>();
  image.color = cf::Color(0, 0, 0, 0);
  auto& driver = go.addComponent<TavTweenColorDriver>();
  const cf::Color target(1.0f, 0.5f, 0.25f, 0.75f);
  driver.DoColor(target, 1.0f);
  stepFrames(30);
  image.color = cf::Color(9, 9, 9, 9);  // overwritten: the driver does not read the image back
  stepFrames(1);
  // Red has run for 31 of 60 frames, unaffected by the 9 written before.
  EXPECT_NEAR(image.color.r, 31.0f / 60.0f, 1e-4f);
  stepFrames(29);
  EXPECT_EQ(image.color, target);
}

TEST_F(ColorDriverTest, WithoutAnImageItReportsTheObjectAndStaysIdle) {
  cf::GameObject& go = object("Lonely");
  auto& driver = go.addComponent<TavTweenColorDriver>();
  int completions = 0;
  // DoFade still returns the driver, so the call can be chained, but the action must not run.
  driver.DoFade(0.0f, 0.2f).OnComplete([&] { ++completions; });
  stepFrames(20);
  EXPECT_FALSE(driver.IsRunning());
  EXPECT_EQ(completions, 0);
  EXPECT_TRUE(log_.contains("Lonely: TavTweenColorDriver needs a UiImage on its object"));
}

}  // namespace
