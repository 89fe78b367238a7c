#include "engine/time/FramePacer.h"

#include <gtest/gtest.h>

namespace cf {
namespace {

// Runs `frames` frames that each take `busy` seconds of work (swap included),
// sleeping what the pacer asks; returns the mean seconds between frame starts
// (after one more frame first, which may start a schedule).
double run(FramePacer& pacer, double& now, int frames, double busy) {
  now += busy;
  now += pacer.afterPresent(now);
  const double start = now;
  for (int i = 0; i < frames; ++i) {
    now += busy;
    now += pacer.afterPresent(now);
  }
  return (now - start) / frames;
}

TEST(FramePacerTest, WithoutVsyncFastFramesAreHeldToTheDisplayRate) {
  struct Case {
    double hz, expectedPeriod;
  };
  for (const Case c : {Case{60, 1.0 / 60}, Case{0, 1.0 / 60}, Case{-5, 1.0 / 60}, Case{120, 1.0 / 120}}) {
    FramePacer pacer(c.hz, false);
    double now = 10;
    EXPECT_TRUE(pacer.pacing());
    EXPECT_NEAR(run(pacer, now, 120, 0.004), c.expectedPeriod, 1e-4) << c.hz << " Hz";
  }
}

TEST(FramePacerTest, SlowFramesAreNotWaitedForAndAStallRestartsTheSchedule) {
  FramePacer pacer(60, false);
  double now = 0;
  EXPECT_NEAR(run(pacer, now, 60, 0.025), 0.025, 1e-9) << "a frame over budget goes on at once";
  now += 2.0;  // a stall: no burst of unpaced frames to catch up afterwards
  EXPECT_DOUBLE_EQ(pacer.afterPresent(now), 0.0);
  now += 0.004;
  EXPECT_NEAR(pacer.afterPresent(now), 1.0 / 60 - 0.004, 1e-9);
}

TEST(FramePacerTest, WithVsyncItPacesOnlyWhenTheSwapDoesNotWait) {
  FramePacer working(60, true);
  double now = 0;
  run(working, now, 200, 1.0 / 60);  // the swap blocks for the display
  EXPECT_FALSE(working.pacing());

  FramePacer ignored(60, true);
  now = 0;
  run(ignored, now, 10, 0.003);
  EXPECT_FALSE(ignored.pacing()) << "decided only once enough frames were seen";
  run(ignored, now, 40, 0.003);
  EXPECT_TRUE(ignored.pacing());
  EXPECT_NEAR(run(ignored, now, 60, 0.003), 1.0 / 60, 1e-4);
}

}  // namespace
}  // namespace cf
