#include "engine/render/DynamicResolution.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace cf {
namespace {

// This is 85 percent of a frame at 60 Hz, about 14.2 ms; many costs below are multiples of it.
constexpr double kTarget = 0.85 / 60.0;

// Settings without the warm-up, so each test counts its frames from the first.
DynamicResolution::Settings noWarmup() {
  DynamicResolution::Settings s;
  s.warmupFrames = 0;
  return s;
}

// A frame that costs a fixed part plus a part that grows with the scene's pixels.
double frameAt(float scale, double fixedSeconds, double fullSizeSeconds) {
  // The scale applies to each side, so pixels go with its square: at 0.5 the variable part costs a
  // quarter.
  return fixedSeconds + fullSizeSeconds * double(scale) * double(scale);
}

TEST(DynamicResolutionTest, StartsOnTheGridWithinItsBounds) {
  EXPECT_FLOAT_EQ(DynamicResolution(7.0f / 16.0f).scale(), 7.0f / 16.0f);
  // 0.443 * 32 is 14.18, which goes to the grid step 14. Values outside the bounds are clamped,
  // and a NaN starts at full size.
  EXPECT_FLOAT_EQ(DynamicResolution(0.443f).scale(), 14.0f / 32.0f);
  EXPECT_FLOAT_EQ(DynamicResolution(5.0f).scale(), 1.0f);
  EXPECT_FLOAT_EQ(DynamicResolution(0.01f).scale(), 0.25f);
  EXPECT_FLOAT_EQ(DynamicResolution(std::nanf("")).scale(), 1.0f);
}

TEST(DynamicResolutionTest, SlowFramesTakeTheScaleDownByThePixelsTheyOverrun) {
  DynamicResolution dynamic(1.0f, noWarmup());
  for (int i = 0; i < 7; ++i) dynamic.observe(frameAt(dynamic.scale(), 0, 4 * kTarget));
  EXPECT_FLOAT_EQ(dynamic.scale(), 1.0f) << "not before a few frames say so";
  dynamic.observe(frameAt(dynamic.scale(), 0, 4 * kTarget));
  // Four times too slow: a quarter of the pixels, half the side.
  EXPECT_FLOAT_EQ(dynamic.scale(), 0.5f);
  // At 0.5 the cost is 4 * 0.25 = 1 target: not too slow, and with no room to go up.
  for (int i = 0; i < 100; ++i) dynamic.observe(frameAt(dynamic.scale(), 0, 4 * kTarget));
  EXPECT_FLOAT_EQ(dynamic.scale(), 0.5f) << "it fits now";
  // Even at the floor a frame costs 100 * 0.0625 = 6.25 targets, so the pressure to go lower never
  // ends.
  for (int i = 0; i < 100; ++i) dynamic.observe(frameAt(dynamic.scale(), 0, 100 * kTarget));
  EXPECT_FLOAT_EQ(dynamic.scale(), 0.25f) << "never below the floor";
}

// Slow for reasons other than the scene's pixels: a coarser scene would not help.
TEST(DynamicResolutionTest, StepThatBuysNothingIsTakenBackAndHeldForAWhile) {
  DynamicResolution dynamic(0.5f, noWarmup());
  std::uint64_t lowered = 0;
  float lowest = 1.0f;
  for (int i = 0; i < dynamic.settings().holdFrames; ++i) {
    // At 0.5 this costs 2.025 targets, and even at 0.25 still 2.006, so a lower scale saves under
    // one percent.
    dynamic.observe(frameAt(dynamic.scale(), 2 * kTarget, 0.1 * kTarget));
    lowest = std::min(lowest, dynamic.scale());
  }
  lowered = dynamic.changes();
  EXPECT_FLOAT_EQ(dynamic.scale(), 0.5f) << "back where it was";
  EXPECT_EQ(lowered, 2u) << "one step down, taken back";
  EXPECT_LT(lowest, 0.5f);
  // Ten more hold periods allow at most one try each, and a try counts as two changes: down and
  // back.
  for (int i = 0; i < 10 * dynamic.settings().holdFrames; ++i)
    dynamic.observe(frameAt(dynamic.scale(), 2 * kTarget, 0.1 * kTarget));
  EXPECT_FLOAT_EQ(dynamic.scale(), 0.5f);
  EXPECT_LE(dynamic.changes(), lowered + 2 * 10) << "it tries again only once a hold is over";
}

// A third of the frame the scene's pixels, the rest drawn whatever the scale
// (the 2D and the stretch at 1080x2340): each step buys less than its pixels'
// share of the whole frame, but going down does bring it within the target.
TEST(DynamicResolutionTest, PixelsThatAreAThirdOfTheFrameStillTakeItDownToWhereItFits) {
  DynamicResolution dynamic(14.0f / 32.0f, noWarmup());
  const auto frame = [&] { return frameAt(dynamic.scale(), 0.8 * kTarget, 2.0 * kTarget); };
  for (int i = 0; i < 3000; ++i) dynamic.observe(frame());
  EXPECT_LE(frame(), kTarget) << "stuck at " << dynamic.scale();
  EXPECT_FLOAT_EQ(dynamic.scale(), 10.0f / 32.0f) << "the largest scale that fits";
}

TEST(DynamicResolutionTest, FirstFramesAreOnlyWatched) {
  DynamicResolution dynamic(1.0f);
  for (int i = 0; i < dynamic.settings().warmupFrames; ++i) dynamic.observe(frameAt(dynamic.scale(), 0, 4 * kTarget));
  EXPECT_FLOAT_EQ(dynamic.scale(), 1.0f);
  // Slow frames seen during the warm-up don't count towards the run; a full set of downFrames is
  // needed after it.
  for (int i = 0; i < dynamic.settings().downFrames; ++i) dynamic.observe(frameAt(dynamic.scale(), 0, 4 * kTarget));
  EXPECT_FLOAT_EQ(dynamic.scale(), 0.5f);
}

TEST(DynamicResolutionTest, SpikesAndFramesWithLittleRoomChangeNothing) {
  DynamicResolution dynamic(0.5f, noWarmup());
  // Every tenth frame is a spike, so the mean is (10 + 9 * 0.8) / 10 = 1.72 targets. A plain
  // average would call that slow, but the scale has to hold.
  for (int i = 0; i < 1000; ++i) dynamic.observe(i % 10 == 0 ? 10 * kTarget : 0.8 * kTarget);
  EXPECT_FLOAT_EQ(dynamic.scale(), 0.5f);
  EXPECT_EQ(dynamic.changes(), 0u);
  // Times that are no times are not frames.
  for (double bad : {0.0, -1.0, std::numeric_limits<double>::infinity(), std::nan("")})
    for (int i = 0; i < 20; ++i) dynamic.observe(bad);
  // Counted as frames, the infinities would look slow and the zeros fast, and twenty in a row is
  // more than the eight that bring the scale down.
  EXPECT_EQ(dynamic.changes(), 0u);
}

TEST(DynamicResolutionTest, FastFramesTakeItUpOneStepAtATimeToFullSize) {
  DynamicResolution dynamic(0.5f, noWarmup());
  const int upFrames = dynamic.settings().upFrames;
  for (int i = 0; i < upFrames - 1; ++i) dynamic.observe(0.3 * kTarget);
  EXPECT_FLOAT_EQ(dynamic.scale(), 0.5f);
  dynamic.observe(0.3 * kTarget);
  EXPECT_FLOAT_EQ(dynamic.scale(), 0.5f + 1.0f / 32.0f);
  // Full size is 16 steps above 0.5 and one is done, so 100 rounds leave many in which the ceiling
  // must hold.
  for (int i = 0; i < 100 * upFrames; ++i) dynamic.observe(0.3 * kTarget);
  EXPECT_FLOAT_EQ(dynamic.scale(), 1.0f) << "never above the ceiling";
}

// Frames whose cost follows the scale: the scale settles where frames fit,
// and stays there.
TEST(DynamicResolutionTest, SettlesWhereFramesFitWithoutSwinging) {
  struct Case {
    double fixed, fullSize;
    float start;
  };
  for (const Case c : {Case{0.004, 0.040, 1.0f}, Case{0.009, 0.012, 0.25f}, Case{0.002, 0.006, 0.4375f}}) {
    DynamicResolution dynamic(c.start, noWarmup());
    for (int i = 0; i < 3000; ++i) dynamic.observe(frameAt(dynamic.scale(), c.fixed, c.fullSize));
    const float settled = dynamic.scale();
    const std::uint64_t changes = dynamic.changes();
    for (int i = 0; i < 3000; ++i) dynamic.observe(frameAt(dynamic.scale(), c.fixed, c.fullSize));
    EXPECT_EQ(dynamic.changes(), changes) << "fixed " << c.fixed << ": settled, it stays";
    EXPECT_FLOAT_EQ(dynamic.scale(), settled);
    EXPECT_LE(frameAt(settled, c.fixed, c.fullSize), kTarget) << "fixed " << c.fixed;
    if (settled < 1.0f) {
      EXPECT_GT(frameAt(settled + 1.0f / 32.0f, c.fixed, c.fullSize), kTarget * dynamic.settings().upFraction)
          << "fixed " << c.fixed << ": a step up would leave too little room";
    }
  }
}

}  // namespace
}  // namespace cf
