/*
 * Runs one Clock through a table of scales and steps, comparing game time, wall time, delta and
 * frame count after each row; totals carry over, so row order matters.
 */
#include "engine/time/Clock.h"

#include <gtest/gtest.h>

namespace cf {
namespace {

TEST(ClockTest, GameTimeFollowsTheScaleAndWallTimeDoesNot) {
  Clock c;
  struct Step {
    double scale, dt;
    double time, wall, delta;
  };
  const Step steps[] = {
      {1.0, 0.5, 0.5, 0.5, 0.5},   {0.5, 0.5, 0.75, 1.0, 0.25}, {0.0, 1.0, 0.75, 2.0, 0.0},
      {-3, 1.0, 0.75, 3.0, 0.0},   // a negative scale counts as 0
      {2.0, -1, 0.75, 3.0, 0.0},   // a negative step counts as none
      {2.0, 0.25, 1.25, 3.25, 0.5},
  };
  uint64_t frames = 0;
  for (const Step& s : steps) {
    c.setTimeScale(s.scale);
    c.advance(s.dt);
    EXPECT_DOUBLE_EQ(c.time(), s.time);
    EXPECT_DOUBLE_EQ(c.wallTime(), s.wall);
    EXPECT_DOUBLE_EQ(c.deltaTime(), s.delta);
    // The count rises on each advance, even in the row where a negative step adds no time.
    EXPECT_EQ(c.frameCount(), ++frames);
  }
  EXPECT_DOUBLE_EQ(c.unscaledDeltaTime(), 0.25);
  EXPECT_DOUBLE_EQ(c.timeScale(), 2.0);
}

}  // namespace
}  // namespace cf
