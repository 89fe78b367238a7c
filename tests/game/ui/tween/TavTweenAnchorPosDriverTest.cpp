/*
 * Checks that moving a widget's anchored position along one axis leaves the other as it was,
 * including after an earlier tween on that other axis.
 */
#include "engine/core/Scene.h"
#include "game/ui/tween/TavTweenAnchorPosDriver.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Ui.h"
#include "tests/game/ui/tween/DriverFixture.h"

namespace {

using AnchorPosDriverTest = tweentest::DriverFixture;

TEST_F(AnchorPosDriverTest, OneAxisTargetsKeepTheOtherAxis) {
  cf::GameObject& canvas = object("Canvas");
  canvas.addComponent<cf::Canvas>();
  cf::GameObject& go = scene().createObject("Widget", &canvas);
  auto& rect = go.addComponent<cf::RectTransform>();
  rect.setAnchoredPosition(cf::Vec2(10, 20));
  auto& driver = go.addComponent<TavTweenAnchorPosDriver>();
  EXPECT_EQ(driver.rectTransform(), &rect);

  driver.DoAnchorPosX(-50, 0.25f);
  stepFrames(15);
  EXPECT_EQ(rect.anchoredPosition(), cf::Vec2(-50, 20));
  driver.DoAnchorPosY(80, 0.25f);
  stepFrames(7);
  // From 20 to 80 in 15 frames is 4 per frame, so 7 frames give 48.
  EXPECT_NEAR(rect.anchoredPosition().y, 20 + 60 * 7 / 15.0f, 1e-3f);
  stepFrames(8);
  EXPECT_EQ(rect.anchoredPosition(), cf::Vec2(-50, 80));
}

}  // namespace
