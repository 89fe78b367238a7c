/*
 * Checks the shortcut functions that find or add a tween driver on an object and start it.
 * Repeated calls of one kind share a driver, while scale and colour use separate ones and can run
 * side by side.
 */
#include "game/ui/tween/TavTweenExtension.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Ui.h"
#include "tests/game/ui/tween/DriverFixture.h"

namespace {

using TavTweenExtensionTest = tweentest::DriverFixture;

TEST_F(TavTweenExtensionTest, ScaleShortcutReusesTheDriverAndDropsTheOldCompletionAction) {
  cf::GameObject& go = object();
  int first = 0, second = 0;
  TavTweenScaleDriver& a = TavTweenExtension::TavTweenDoScale(go.transform(), cf::Vec3(2), 0.5f);
  a.OnComplete([&] { ++first; });
  stepFrames(10);
  // Ten of the first tween's 30 frames have passed, so its action is still pending when this call
  // drops it.
  TavTweenScaleDriver& b = TavTweenExtension::TavTweenDoScale(go.transform(), cf::Vec3(4), 0.5f);
  EXPECT_EQ(&a, &b);
  stepFrames(30);
  EXPECT_EQ(go.transform().localScale, cf::Vec3(4));
  EXPECT_EQ(first, 0);  // cleared by the second shortcut call

  // The action is attached after the shortcut returns, since the shortcut clears whatever was set
  // before. 0.1 s is 6 frames.
  TavTweenExtension::TavTweenDoScale(go.transform(), cf::Vec3(1), 0.1f).OnComplete([&] { ++second; });
  stepFrames(6);
  EXPECT_EQ(second, 1);
  std::vector<TavTweenScaleDriver*> drivers;
  go.getComponentsInChildren(drivers);
  EXPECT_EQ(drivers.size(), 1u);
}

TEST_F(TavTweenExtensionTest, ScaleAndFadeRunTogetherOnOneObject) {
  cf::GameObject& go = object();
  auto& image = go.addComponent<cf::UiImage>();
  image.color = cf::Color(1, 0.5f, 0, 1);
  bool faded = false;
  TavTweenExtension::TavTweenDoScale(go.transform(), cf::Vec3(2), 0.3f);
  // Both tweens last 18 frames, and neither start may stop the other.
  TavTweenExtension::TavTweenDoFade(image, 0, 0.3f).OnComplete([&] { faded = true; });
  stepFrames(18);
  EXPECT_EQ(go.transform().localScale, cf::Vec3(2));
  EXPECT_EQ(image.color, cf::Color(1, 0.5f, 0, 0));
  EXPECT_TRUE(faded);
  // The fade shortcut also finds its driver again.
  TavTweenColorDriver& again = TavTweenExtension::TavTweenDoFade(image, 1, 0.3f);
  EXPECT_EQ(go.getComponent<TavTweenColorDriver>(), &again);
}

}  // namespace
