#include "engine/input/Input.h"

#include <gtest/gtest.h>

namespace cf {
namespace {

TEST(InputTest, APressAndItsReleaseQueuedTogetherLandInFramesOfTheirOwn) {
  Input in;
  in.press({10, 20});
  in.move({11, 21});
  in.release({12, 22});
  in.beginFrame();
  EXPECT_TRUE(in.pointerPressed());
  EXPECT_FALSE(in.pointerReleased());
  EXPECT_TRUE(in.pointerHeld());
  EXPECT_EQ(in.pointerPosition(), Vec2(11, 21));
  in.beginFrame();
  EXPECT_FALSE(in.pointerPressed());
  EXPECT_TRUE(in.pointerReleased());
  EXPECT_FALSE(in.pointerHeld());
  EXPECT_EQ(in.pointerPosition(), Vec2(12, 22));
  in.beginFrame();
  EXPECT_FALSE(in.pointerPressed() || in.pointerReleased() || in.pointerHeld());
}

TEST(InputTest, TwoTapsInOneBatchMakeFourFrames) {
  Input in;
  for (int i = 0; i < 2; ++i) {
    in.press({1, 1});
    in.release({1, 1});
  }
  int presses = 0, releases = 0, frames = 0;
  for (; frames < 10; ++frames) {
    in.beginFrame();
    if (!in.pointerPressed() && !in.pointerReleased()) break;
    EXPECT_NE(in.pointerPressed(), in.pointerReleased());
    presses += in.pointerPressed();
    releases += in.pointerReleased();
  }
  EXPECT_EQ(presses, 2);
  EXPECT_EQ(releases, 2);
  EXPECT_EQ(frames, 4);
}

TEST(InputTest, AKeyPressCountsInTheFrameItBeganOnly) {
  Input in;
  const int sdlScancodeKey = (1 << 30) | 58;  // a key outside ASCII, as SDL sends F1
  in.keyDown('s');
  in.keyDown(sdlScancodeKey);
  in.beginFrame();
  EXPECT_TRUE(in.keyPressed('s'));
  EXPECT_TRUE(in.keyHeld('s'));
  EXPECT_TRUE(in.keyPressed(sdlScancodeKey));
  EXPECT_FALSE(in.keyPressed('a'));
  in.keyDown('s');  // key repeat while held
  in.beginFrame();
  EXPECT_FALSE(in.keyPressed('s'));
  EXPECT_TRUE(in.keyHeld('s'));
  in.keyUp('s');
  in.beginFrame();
  EXPECT_FALSE(in.keyHeld('s'));
  in.keyDown('s');
  in.keyUp('s');  // a quick tap between two frames still counts
  in.beginFrame();
  EXPECT_TRUE(in.keyPressed('s'));
  EXPECT_FALSE(in.keyHeld('s'));
}

}  // namespace
}  // namespace cf
