#include "engine/core/GameObject.h"
#include "game/fusion/PropSlider.h"

#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "game/flow/GameManager.h"
#include "game/fusion/PropTable.h"
#include "game/fusion/SelectObj.h"
#include "game/fusion/SelectProp.h"
#include "game/fusion/SlideArrows.h"
#include "game/ui/MainPanel.h"
#include "tests/game/fusion/FusionScene.h"

namespace {

using K = MaterialType;

class PropSliderTest : public fusiontest::FusionFixture {
 protected:
  void buildWith(std::vector<float> stops, int width = 540, int height = 960) {
    // The screen size has to be in place before the level is built and its first frame runs. That
    // frame also sets the first hints, which some tests read straight away.
    setScreen(width, height);
    fusiontest::FusionOptions o;
    o.stops = std::move(stops);
    build(o);
    stepFrames(1);
  }
  float stripX() { return f.strip->transform().position().x; }
  // Sets x directly, past the damping and the limits, and leaves the hints as they were.
  void placeStrip(float x) {
    cf::Vec3 p = f.strip->transform().position();
    p.x = x;
    f.strip->transform().setPosition(p);
  }
  bool left() { return ui.mainPanel->leftMove->activeSelf(); }
  bool right() { return ui.mainPanel->rightMove->activeSelf(); }
  void setHints(bool l, bool r) {
    ui.mainPanel->SetLeftMoveActive(l);
    ui.mainPanel->SetRightMoveActive(r);
  }
  cf::Input& input() { return runtime().input(); }
  /// A pixel on the strip between the row models (only the strip's collider is hit there).
  cf::Vec2 stripPixel() {
    const cf::Vec3 p = f.camera->worldToScreenPoint(f.strip->transform().position() + cf::Vec3(0.75f, 0, 0));
    return {p.x, p.y};
  }
  // Valid only while the strip stands still; after a move the pixel has to be worked out again.
  cf::Vec2 pixelOf(const cf::GameObject& g) {
    const cf::Vec3 p = f.camera->worldToScreenPoint(g.transform().position());
    return {p.x, p.y};
  }
  /// Press at `from`, move in `steps` frames to `to`, then step one frame; no release.
  void dragTo(cf::Vec2 from, cf::Vec2 to, int steps = 4) {
    input().press(from);
    // The press gets a frame of its own, so the slider can register it before the pointer moves.
    stepFrames(1);
    for (int i = 1; i <= steps; ++i) {
      // Even steps that end exactly on the target: a 200 px drag in 4 steps passes 50, 100, 150
      // and 200 px.
      input().move(from + (to - from) * (float(i) / float(steps)));
      stepFrames(1);
    }
  }
  void releaseAt(cf::Vec2 at) {
    input().release(at);
    stepFrames(1);
  }
};

TEST_F(PropSliderTest, FirstFrameShowsOnlyTheRightHint) {
  buildWith({-3, 0, 3});
  // The strip starts at the middle stop, where a snap would show both hints (see the Middle case);
  // before the first snap only the right one is on.
  EXPECT_FALSE(left());
  EXPECT_TRUE(right());
}

TEST_F(PropSliderTest, MoveIsDampedAndClampedToTheOuterStops) {
  buildWith({-3, 0, 3});
  const cf::Vec3 start = f.strip->transform().position();
  // Input is scaled by 0.3, so 1 moves the strip from 0 to 0.3. The 100 would add 30 and is cut to
  // the outer stop 3. The -1 then gives 3 - 0.3 = 2.7, which shows that the overshoot was not
  // stored.
  f.slider->SetTransformMove(1);
  EXPECT_NEAR(stripX(), 0.3f, 1e-5);
  f.slider->SetTransformMove(100);
  EXPECT_FLOAT_EQ(stripX(), 3);
  f.slider->SetTransformMove(-1);
  EXPECT_NEAR(stripX(), 2.7f, 1e-5) << "turning back leaves the limit at once";
  f.slider->SetTransformMove(-100);
  EXPECT_FLOAT_EQ(stripX(), -3);
  EXPECT_FLOAT_EQ(f.strip->transform().position().y, start.y);
  EXPECT_FLOAT_EQ(f.strip->transform().position().z, start.z);
}

struct SnapCase {
  const char* name;
  std::vector<float> stops;
  float from;
  float to;
  bool found;        // a stop within 100
  bool left, right;  // hints after
};

class SnapTest : public PropSliderTest, public ::testing::WithParamInterface<SnapCase> {};

// Seeding the hints with the opposite values makes a snap that forgets to set them fail. With no
// stop in reach they are seeded with the expected values, because the call must then leave them
// alone.
TEST_P(SnapTest, SnapsToTheNearestStopAndSetsTheHints) {
  const SnapCase& c = GetParam();
  buildWith(c.stops);
  // Start from the opposite hints when they must change, from the expected ones when not.
  if (c.found) setHints(!c.left, !c.right);
  else setHints(c.left, c.right);
  placeStrip(c.from);
  f.slider->SetTransformToSpecifyPosition();
  EXPECT_FLOAT_EQ(stripX(), c.to);
  EXPECT_EQ(left(), c.left);
  EXPECT_EQ(right(), c.right);
}

INSTANTIATE_TEST_SUITE_P(
    Stops, SnapTest,
    ::testing::Values(SnapCase{"NearFirst", {-3, 0, 3}, -2.2f, -3, true, true, false},
                      SnapCase{"NearLast", {-3, 0, 3}, 2.2f, 3, true, false, true},
                      SnapCase{"Middle", {-3, 0, 3}, 0.4f, 0, true, true, true},
                      SnapCase{"TieGoesToTheEarlierStop", {-3, 0, 3}, 1.5f, 0, true, true, true},
                      SnapCase{"TieBetweenFirstAndSecond", {-3, 0, 3}, -1.5f, -3, true, true, false},
                      SnapCase{"SingleStopNothingWaitsLeft", {2}, 40, 2, true, false, false},
                      SnapCase{"NoneWithin100", {0}, 150, 150, false, true, false},
                      SnapCase{"Exactly100AwayIsTooFar", {0}, 100, 100, false, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The strip in the middle: creatures wait off both edges. Asked for one side,
// the other reads false whatever waits there.
TEST_F(PropSliderTest, WaitingCreaturesLooksOnlyAtTheSidesAskedFor) {
  buildWith({-3, 0, 3});
  placeStrip(0);
  struct Case {
    bool askLeft, askRight, left, right;
  };
  for (const Case c : {Case{true, true, true, true}, Case{true, false, true, false}, Case{false, true, false, true},
                       Case{false, false, false, false}}) {
    const slidearrows::Waiting w = slidearrows::WaitingCreatures(*f.selectProp, *f.camera, c.askLeft, c.askRight);
    EXPECT_EQ(w.left, c.left) << c.askLeft << c.askRight;
    EXPECT_EQ(w.right, c.right) << c.askLeft << c.askRight;
  }
  placeStrip(-3);  // the first stop: the creatures on the right are in view
  const slidearrows::Waiting w = slidearrows::WaitingCreatures(*f.selectProp, *f.camera);
  EXPECT_TRUE(w.left);
  EXPECT_FALSE(w.right);
}

class HalfScreenDragTest : public PropSliderTest, public ::testing::WithParamInterface<std::pair<int, int>> {};

// The move depends on the share of the screen width and not on pixels: 270 px on the 540 screen
// and 720 px on the 1440 one both give 1.125.
TEST_P(HalfScreenDragTest, MovesTheStrip1125UnitsOnAnyWidth) {
  const auto [w, h] = GetParam();
  // Stops this far apart keep the limits out of the measurement.
  buildWith({-20, 20}, w, h);
  startGame();
  const float before = stripX();
  const cf::Vec2 from = stripPixel();
  const cf::Vec2 to = from + cf::Vec2(float(w) / 2, 0);
  dragTo(from, to);
  // Measured before the release, since that snaps the strip to a stop.
  EXPECT_NEAR(stripX() - before, 1.125f, 1e-3);
  EXPECT_TRUE(f.selectProp->isSlider);
  releaseAt(to);
  EXPECT_FALSE(f.selectProp->isSlider);
  EXPECT_FALSE(f.slider->isCanMove);
}

INSTANTIATE_TEST_SUITE_P(Screens, HalfScreenDragTest,
                         ::testing::Values(std::pair{540, 1170}, std::pair{1440, 1920}),
                         [](const auto& info) { return std::to_string(info.param.first) + "wide"; });

TEST_F(PropSliderTest, ADragThatMovedIsNotAPickAStillPressIs) {
  buildWith({0});  // the release snaps the strip back to where it was
  startGame();
  cf::GameObject& hippo = f.row(K::Hippo).gameObject();
  const cf::Vec2 at = pixelOf(hippo);
  // Half a pixel is enough to make this press a slide.
  dragTo(at, at + cf::Vec2(0.5f, 0), 1);
  releaseAt(at + cf::Vec2(0.5f, 0));
  EXPECT_TRUE(hippo.activeSelf()) << "the release of a drag is no pick";
  // The flag must outlast the release long enough to block the pick, yet be gone after that frame,
  // or the still press below would be refused too.
  EXPECT_FALSE(f.selectProp->isSlider) << "cleared after the tap";

  // Looked up afresh, after the snap has put the strip back.
  const cf::Vec2 still = pixelOf(hippo);
  input().press(still);
  stepFrames(1);
  EXPECT_TRUE(f.slider->isCanMove) << "the ray reached the strip behind the model";
  releaseAt(still);
  EXPECT_FALSE(hippo.activeSelf()) << "picked";
  EXPECT_EQ(f.table1->currentSelectMaterial(), K::Hippo);
}

// A finger gets about 8 dp (1/45 of the screen's short side) before a tap turns
// into a slide; the mouse keeps treating any movement as a slide.
struct SlopCase {
  const char* name;
  int width, height;
  bool touch;
  float moved;  // pixels between press and release
  bool picked;
};

class TouchSlopTest : public PropSliderTest, public ::testing::WithParamInterface<SlopCase> {};

// The pointer makes its whole move in one frame before the release, so the slider has seen the
// full distance by the time the pick is decided. A picked model turns inactive, which is what the
// check reads.
TEST_P(TouchSlopTest, FingerWobbleStaysATap) {
  const SlopCase& c = GetParam();
  buildWith({0}, c.width, c.height);
  startGame();
  cf::GameObject& hippo = f.row(K::Hippo).gameObject();
  const cf::Vec2 at = pixelOf(hippo);
  input().press(at, c.touch);
  stepFrames(1);
  input().move(at + cf::Vec2(c.moved, 0));
  stepFrames(1);
  releaseAt(at + cf::Vec2(c.moved, 0));
  EXPECT_EQ(!hippo.activeSelf(), c.picked);
}

// The limit follows the short side: 540 / 45 = 12 px, so 10 picks and 13 slides; 1080 / 45 = 24
// px, so 22 picks and 26 slides, with the height of 2340 playing no part.
INSTANTIATE_TEST_SUITE_P(Pointers, TouchSlopTest,
                         ::testing::Values(SlopCase{"FingerWithinSlop", 540, 960, true, 10, true},  // 8 dp = 12 px
                                           SlopCase{"FingerPastSlop", 540, 960, true, 13, false},
                                           SlopCase{"TallFingerWithinSlop", 1080, 2340, true, 22, true},  // 24 px
                                           SlopCase{"TallFingerPastSlop", 1080, 2340, true, 26, false},
                                           SlopCase{"MouseWobble", 540, 960, false, 1, false},
                                           SlopCase{"MouseStill", 540, 960, false, 0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The arrows are buttons: a tap glides the strip one stop towards the creatures
// waiting that way and never reaches the creature behind the arrow.
TEST_F(PropSliderTest, ArrowTapsScrollOneStopAndPickNothingBehind) {
  buildWith({-3, 0, 3});
  startGame();
  placeStrip(0);
  // Snapping to the middle stop turns both hints on, so both arrows are there to be tapped.
  f.slider->SetTransformToSpecifyPosition();
  stepFrames(1);
  ASSERT_TRUE(left());
  ASSERT_TRUE(right());

  // The right arrow over the hippo in the middle of the row.
  cf::GameObject& hippo = f.row(K::Hippo).gameObject();
  const cf::Vec2 at = pixelOf(hippo);
  cf::GameObject& arrow = *ui.mainPanel->rightMove;
  auto& rect = *arrow.getComponent<cf::RectTransform>();
  rect.sizeDelta = cf::Vec2(100);
  const cf::Vec4 r = cf::UiSystem::screenRectOf(arrow);
  const float scale = cf::Canvas::rootOf(arrow)->scaleFactor();
  // Shifts the arrow by the distance from its centre to the hippo's pixel; dividing by the scale
  // factor turns screen pixels into canvas units.
  arrow.transform().localPosition += cf::Vec3((at - cf::Vec2(r.x + r.z / 2, r.y + r.w / 2)) / scale, 0);
  // Without this hit the tap would miss the arrow and the checks below would prove nothing.
  ASSERT_EQ(cf::UiSystem::get().hit(at), &arrow);
  input().press(at);
  stepFrames(1);
  releaseAt(at);
  EXPECT_TRUE(hippo.activeSelf()) << "the tap went to the arrow";
  EXPECT_FALSE(f.selectProp->isSlider);
  // Leaves time for the glide to finish.
  stepSeconds(0.3);
  EXPECT_FLOAT_EQ(stripX(), -3) << "the right arrow brings the right-hand creatures in";
  EXPECT_FALSE(right()) << "the last stop: nothing more waits that way";

  // click() fires the button without a pointer. Each click raises x by one stop, from -3 to 0 and
  // then to 3.
  ui.mainPanel->leftMove->getComponent<cf::Button>()->click();
  stepSeconds(0.3);
  EXPECT_FLOAT_EQ(stripX(), 0);
  ui.mainPanel->leftMove->getComponent<cf::Button>()->click();
  stepSeconds(0.3);
  EXPECT_FLOAT_EQ(stripX(), 3);
}

TEST_F(PropSliderTest, ArrowsHideWhenTheWholeRowIsOnScreen) {
  // At this width the whole row fits, so even the middle stop, which shows both hints on a narrow
  // screen, shows none.
  buildWith({-3, 0, 3}, 2400, 700);
  EXPECT_FALSE(left());
  EXPECT_FALSE(right());
  startGame();
  placeStrip(0);
  f.slider->SetTransformToSpecifyPosition();
  stepFrames(1);
  EXPECT_FALSE(left());
  EXPECT_FALSE(right());
}

TEST_F(PropSliderTest, APressOffTheStripMovesNothingButItsReleaseSnaps) {
  buildWith({-3, 0, 3});
  startGame();
  placeStrip(2.2f);
  // Both hints start on, so the snap has to switch the left one off.
  setHints(true, true);
  const cf::Vec2 sky(10, 950);
  dragTo(sky, sky + cf::Vec2(200, 0));
  EXPECT_FALSE(f.slider->isCanMove);
  EXPECT_FLOAT_EQ(stripX(), 2.2f);
  releaseAt(sky + cf::Vec2(200, 0));
  // The release snaps wherever the press began: 2.2 is 0.8 from the stop at 3 and 2.2 from the one
  // at 0.
  EXPECT_FLOAT_EQ(stripX(), 3);
  EXPECT_FALSE(left());
  EXPECT_TRUE(right());
}

TEST_F(PropSliderTest, NothingHappensBeforeTheStart) {
  buildWith({-3, 0, 3});
  // 1 lies between two stops, so a snap would pull the strip to 0 and be noticed just as a drag
  // would.
  placeStrip(1);
  const cf::Vec2 from = stripPixel();
  dragTo(from, from + cf::Vec2(200, 0));
  releaseAt(from + cf::Vec2(200, 0));
  EXPECT_FLOAT_EQ(stripX(), 1) << "neither dragged nor snapped";
  EXPECT_FALSE(f.selectProp->isSlider);
  EXPECT_FALSE(f.slider->isCanMove);
}

TEST_F(PropSliderTest, AfterTheMergeHintsStayOffAndDragsDoNothing) {
  buildWith({-3, 0, 3});
  startGame();
  // Set by hand, which gives the locked state without running the merge and its animations.
  f.selectProp->isMerge = true;
  stepFrames(1);
  EXPECT_FALSE(left());
  EXPECT_FALSE(right());
  // Turned on again to show that the hints are switched off repeatedly after the merge and not
  // just once.
  setHints(true, true);
  const cf::Vec2 from = stripPixel();
  dragTo(from, from + cf::Vec2(200, 0));
  releaseAt(from + cf::Vec2(200, 0));
  EXPECT_FLOAT_EQ(stripX(), 0);
  EXPECT_FALSE(left());
  EXPECT_FALSE(right());
}

}  // namespace
