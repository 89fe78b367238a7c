/*
 * Checks the scale driver's timing and its contract: the exact target and one completion in the
 * frame the time runs out, no movement at zero time scale, and the handling of outside changes and
 * retargeting. In each frame the driver adds velocity times scaled time to the object's current
 * scale, and in the last one it writes the target itself.
 */
#include "game/ui/tween/TavTweenScaleDriver.h"

#include "engine/core/GameObject.h"
#include "tests/game/ui/tween/DriverFixture.h"

namespace {

using tweentest::DriverFixture;
using ScaleDriverTest = DriverFixture;

struct EndCase {
  float duration;
  int frames;  // whole frames whose summed time reaches the duration
};

// Adds a parameter to the fixture, so the same end check runs for several durations.
class ScaleDriverEnds : public DriverFixture, public ::testing::WithParamInterface<EndCase> {};

TEST_P(ScaleDriverEnds, WritesTheExactTargetInTheFrameTheTimeRunsOut) {
  const EndCase c = GetParam();
  cf::GameObject& go = object();
  go.transform().localScale = cf::Vec3(1, 2, 3);
  auto& driver = go.addComponent<TavTweenScaleDriver>();
  int completions = 0;
  // The axes move by different amounts and directions, one of them through zero.
  const cf::Vec3 target(0.3f, -1.7f, 7.1f);
  driver.DoScale(target, c.duration).OnComplete([&] { ++completions; });

  // For 0.01 s this steps no frame at all, as a single frame of about 0.0167 s already covers the
  // duration; the check then sees the starting scale.
  stepFrames(c.frames - 1);
  EXPECT_NE(go.transform().localScale, target);
  EXPECT_EQ(completions, 0);
  stepFrames(1);
  EXPECT_EQ(go.transform().localScale, target);  // exact, not within a step
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(driver.IsRunning());
  // Idle frames after the end must neither move the scale nor complete again.
  stepFrames(30);
  EXPECT_EQ(go.transform().localScale, target);
  EXPECT_EQ(completions, 1);
}

// 0.31 s ends in the 19th frame: the last step overshoots before the target is written.
INSTANTIATE_TEST_SUITE_P(Durations, ScaleDriverEnds,
                         ::testing::Values(EndCase{0.3f, 18}, EndCase{1.0f, 60}, EndCase{0.31f, 19},
                                           EndCase{0.01f, 1}));

TEST_F(ScaleDriverTest, ZeroOrNegativeDurationChangesNothingAndNeverCompletes) {
  for (float duration : {0.0f, -1.0f}) {
    cf::GameObject& go = object();
    auto& driver = go.addComponent<TavTweenScaleDriver>();
    int completions = 0;
    // The scale stays at 1 instead of jumping to 5, and the action stays silent, so code that
    // waits for completion must not pass such a duration.
    driver.DoScale(cf::Vec3(5), duration).OnComplete([&] { ++completions; });
    stepFrames(10);
    EXPECT_EQ(go.transform().localScale, cf::Vec3(1)) << duration;
    EXPECT_EQ(completions, 0) << duration;
  }
}

TEST_F(ScaleDriverTest, StandsStillWhileTheTimeScaleIsZero) {
  cf::GameObject& go = object();
  auto& driver = go.addComponent<TavTweenScaleDriver>();
  driver.DoScale(cf::Vec3(3), 1.0f);
  stepFrames(30);
  const cf::Vec3 halfway = go.transform().localScale;
  EXPECT_NEAR(halfway.x, 2.0f, 1e-4f);
  runtime().clock().setTimeScale(0);
  // These 120 frames would finish the tween twice over if it ran on unscaled time.
  stepFrames(120);
  EXPECT_EQ(go.transform().localScale, halfway);
  EXPECT_TRUE(driver.IsRunning());
  runtime().clock().setTimeScale(1);
  stepFrames(30);
  EXPECT_EQ(go.transform().localScale, cf::Vec3(3));
}

TEST_F(ScaleDriverTest, OutsideChangesSurviveAndTheVelocityAddsToThem) {
  cf::GameObject& go = object();
  auto& driver = go.addComponent<TavTweenScaleDriver>();
  driver.DoScale(cf::Vec3(2), 1.0f);  // +1 per second
  stepFrames(30);
  // The driver goes on from this value: 6 frames at +1 per second give 10.1. The last frame still
  // writes 2, so the outside change does not outlive the tween.
  go.transform().localScale = cf::Vec3(10);
  stepFrames(6);
  EXPECT_NEAR(go.transform().localScale.x, 10.1f, 1e-4f);
  stepFrames(24);
  EXPECT_EQ(go.transform().localScale, cf::Vec3(2));
}

TEST_F(ScaleDriverTest, RetargetingStartsFromTheCurrentValueAndKeepsTheCompletionAction) {
  cf::GameObject& go = object();
  auto& driver = go.addComponent<TavTweenScaleDriver>();
  int completions = 0;
  driver.DoScale(cf::Vec3(3), 1.0f).OnComplete([&] { ++completions; });
  stepFrames(30);  // at 2
  // The new velocity comes from the scale reached so far: (0 - 2) / 0.5 = -4 per second, so 15
  // frames lead to 1. The first call's action is kept and runs once, at the new end; the shortcut
  // functions, by contrast, clear it.
  driver.DoScale(cf::Vec3(0), 0.5f);  // -4 per second
  stepFrames(15);
  EXPECT_NEAR(go.transform().localScale.y, 1.0f, 1e-4f);
  stepFrames(15);
  EXPECT_EQ(go.transform().localScale, cf::Vec3(0));
  EXPECT_EQ(completions, 1);
}

TEST_F(ScaleDriverTest, ClearedCompletionActionDoesNotRun) {
  cf::GameObject& go = object();
  auto& driver = go.addComponent<TavTweenScaleDriver>();
  int completions = 0;
  // Clearing removes only the action: the tween still reaches 3 after 6 of the 10 frames.
  driver.DoScale(cf::Vec3(3), 0.1f).OnComplete([&] { ++completions; }).ClearCompleteAction();
  stepFrames(10);
  EXPECT_EQ(go.transform().localScale, cf::Vec3(3));
  EXPECT_EQ(completions, 0);
}

}  // namespace
