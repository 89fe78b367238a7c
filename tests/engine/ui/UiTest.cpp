/*
 * Builds a canvas with widgets in a new Runtime for each test and checks where widgets land in
 * screen pixels and which of them gets a press. Sizes and positions are given in canvas units,
 * results are read in pixels with y pointing up. Input is set before a step and acted on during
 * it, so a click takes two frames, one for the press and one for the release. UiOverColliderTest
 * puts a box behind the canvas to see which presses get past the UI into the world.
 */
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Ui.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/io/Log.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"

namespace cf {
namespace {

struct TapCount : Component {
  int taps = 0;
  void onTap() override { ++taps; }
};

// Records when updates run relative to clicks. The events pointer must be set before the first
// step, as update() writes through it.
struct UpdateLog : Component {
  std::vector<std::string>* events = nullptr;
  void update() override { events->push_back("update " + std::to_string(Runtime::current().frame())); }
};

// Rects are left, bottom, width and height, in pixels.
void expectRect(Vec4 actual, Vec4 expected) {
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(actual[i], expected[i], 1e-3f) << "component " << i;
}

class UiTest : public ::testing::Test {
 protected:
  // 540x960 screen, 1080x1920 reference: half a pixel per canvas unit.
  void SetUp() override { canvas = &rt.scene().createObject("Canvas").addComponent<Canvas>(); }

  // Without a parent the widget goes directly under the canvas. The position is in canvas units
  // from the anchor, which is the centre unless a test changes it: {0, 400} is pixel (270, 680).
  GameObject& widget(const char* name, Vec2 size, Vec2 pos, GameObject* parent = nullptr) {
    GameObject& go = rt.scene().createObject(name, parent ? parent : &canvas->gameObject());
    auto& r = go.addComponent<RectTransform>();
    r.sizeDelta = size;
    r.setAnchoredPosition(pos);
    return go;
  }
  Button& button(const char* name, Vec2 size, Vec2 pos, int* clicks) {
    auto& b = widget(name, size, pos).addComponent<Button>();
    // The listener keeps the pointer, so the counter must outlive the clicks of the test.
    b.addListener([clicks] { ++*clicks; });
    return b;
  }
  void step(int frames = 1) {
    for (int i = 0; i < frames; ++i) rt.step(1.0 / 60);
  }
  // Press and release get a step each, so the UI sees them in two different frames.
  void pressAndRelease(Vec2 down, Vec2 up) {
    rt.input().press(down);
    step();
    rt.input().release(up);
    step();
  }

  Runtime rt;
  Canvas* canvas = nullptr;
};

TEST_F(UiTest, CanvasScaleBlendsWidthAndHeightInLogSpace) {
  struct Case {
    int w, h;
    float match, scale;
  };
  // For 1080x2340 the width ratio is 1 and the height ratio 1.21875. Halfway in log space is their
  // geometric mean, sqrt(1.21875) = 1.10397; a linear blend would give 1.10938.
  const Case cases[] = {
      {540, 960, 0.5f, 0.5f}, {1080, 2340, 0.5f, 1.10397f}, {1080, 2340, 0, 1}, {1080, 2340, 1, 1.21875f}, {2160, 1920, 0.5f, 1.41421f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " match " << c.match);
    rt.screen() = {c.w, c.h};
    canvas->matchWidthOrHeight = c.match;
    EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-4f);
    // The screen changed without a step, so the layout is run by hand before the transform is
    // read.
    UiSystem::get().layout();
    const Transform& t = canvas->transform();
    EXPECT_NEAR(t.position().x, c.w / 2.0f, 1e-3f);
    EXPECT_NEAR(t.position().y, c.h / 2.0f, 1e-3f);
    EXPECT_NEAR(t.lossyScale().x, c.scale, 1e-4f);
    // The canvas size is in units, so times the scale it must give back the screen width.
    EXPECT_NEAR(canvas->size().x * c.scale, float(c.w), 1e-2f);
  }
}

TEST_F(UiTest, WidgetRectsInScreenPixels) {
  GameObject& centre = widget("Centre", {200, 100}, {0, 0});
  // 200x100 units are 100x50 pixels; centred on (270, 480) the lower left corner is (220, 455).
  expectRect(centre.getComponent<RectTransform>()->screenRect(), {220, 455, 100, 50});
  EXPECT_NEAR(centre.transform().position().x, 270, 1e-3f);

  // Top right corner, 20 units in from each edge.
  GameObject& corner = widget("Corner", {100, 100}, {0, 0});
  auto* r = corner.getComponent<RectTransform>();
  // With the pivot in the same corner as the anchors, the offset runs from corner to corner: 20
  // units are 10 pixels, so the right edge is at 530 and the left at 480.
  r->anchorMin = r->anchorMax = r->pivot = {1, 1};
  r->setAnchoredPosition({-20, -20});
  expectRect(r->screenRect(), {480, 900, 50, 50});

  // Stretched across the top: anchors span the width.
  GameObject& bar = widget("Bar", {-40, 200}, {0, 0});
  auto* b = bar.getComponent<RectTransform>();
  b->anchorMin = {0, 1};
  b->anchorMax = {1, 1};
  b->pivot = {0.5f, 1};
  b->setAnchoredPosition({0, 0});
  // With spread anchors sizeDelta is added to the span between them: 1080 - 40 = 1040 units wide.
  // The height has no span, so it stays 200.
  EXPECT_EQ(b->size(), Vec2(1040, 200));
  expectRect(b->screenRect(), {10, 860, 520, 100});
}

TEST_F(UiTest, AnchoredPositionFollowsTheTransform) {
  GameObject& go = widget("Coin", {100, 100}, {30, 40});
  auto* r = go.getComponent<RectTransform>();
  r->anchorMin = r->anchorMax = {1, 1};
  // Set after the anchors, because the position is measured from them.
  r->setAnchoredPosition({-100, -50});
  EXPECT_EQ(r->anchoredPosition(), Vec2(-100, -50));
  // World position is in pixels: the anchor is the top right corner.
  EXPECT_NEAR(go.transform().position().x, 540 - 50, 1e-3f);
  EXPECT_NEAR(go.transform().position().y, 960 - 25, 1e-3f);

  go.transform().setPosition({270, 480, 0});  // e.g. a tween moving it
  step();
  // The offset from the corner (540, 960) is (-270, -480) pixels, and dividing by the scale of 0.5
  // gives units.
  EXPECT_NEAR(r->anchoredPosition().x, -540, 1e-3f);
  EXPECT_NEAR(r->anchoredPosition().y, -960, 1e-3f);

  r->setAnchoredPosition({-100, -50});
  rt.screen() = {1080, 2340};  // a new screen keeps the anchored position
  step();
  EXPECT_NEAR(r->anchoredPosition().x, -100, 1e-3f);
  EXPECT_NEAR(r->anchoredPosition().y, -50, 1e-3f);
  const float s = canvas->scaleFactor();
  // The same 100 units now cover about 110 pixels, as the scale has risen from 0.5 to about 1.104,
  // so the pixel position moves while the anchored one stays.
  EXPECT_NEAR(go.transform().position().x, 1080 - 100 * s, 1e-2f);
  EXPECT_NEAR(go.transform().position().y, 2340 - 50 * s, 1e-2f);
}

TEST_F(UiTest, DataAnchoredPositionAppliesAtCreation) {
  auto r = std::make_unique<RectTransform>();
  r->anchorMin = r->anchorMax = {0, 0};
  // Written straight into the field while the component has no object yet; adding it to one must
  // place the transform. From the lower left corner, 60 and 80 units are 30 and 40 pixels.
  r->anchoredPosition_ = {{60, 80}, true};
  GameObject& go = rt.scene().createObject("FromData", &canvas->gameObject());
  go.addComponent(std::move(r));
  EXPECT_NEAR(go.transform().position().x, 30, 1e-3f);
  EXPECT_NEAR(go.transform().position().y, 40, 1e-3f);
  // Copies of the live widget keep where it is now.
  go.transform().setPosition({100, 100, 0});
  GameObject& copy = rt.scene().instantiate(go, &canvas->gameObject());
  // The copy starts at 100, the position after the move, and not at the 30 that came from the
  // data.
  EXPECT_NEAR(copy.transform().position().x, 100, 1e-3f);
}

// ---- clicks ----------------------------------------------------------------------

TEST_F(UiTest, ClickOnReleaseOverTheSameButtonBeforeUpdate) {
  std::vector<std::string> events;
  rt.scene().createObject("Log").addComponent<UpdateLog>().events = &events;
  Button& b = widget("Start", {200, 100}, {0, 0}).addComponent<Button>();
  b.addListener([&] { events.push_back("first " + std::to_string(rt.frame())); });
  // Throws between two good listeners: the error must be logged, and the third listener must still
  // run.
  b.addListener([] { throw std::runtime_error("listener failed"); });
  b.addListener([&] { events.push_back("third " + std::to_string(rt.frame())); });
  step();
  // Drops the update of the first step, so only the press and release frames are compared.
  events.clear();
  log::Capture capture;
  // Taken before the two steps: the press falls in the next frame and the release in the one
  // after. In the release frame both listeners come before the update.
  const uint64_t release = rt.frame() + 2;
  pressAndRelease({270, 480}, {300, 470});
  const std::vector<std::string> expected{"update " + std::to_string(release - 1), "first " + std::to_string(release),
                                          "third " + std::to_string(release), "update " + std::to_string(release)};
  EXPECT_EQ(events, expected);
  EXPECT_TRUE(capture.contains("error in onClick (Button on Canvas/Start): listener failed"));
}

TEST_F(UiTest, NoClickWithoutPressAndReleaseOverTheButton) {
  int clicks = 0, other = 0;
  button("Start", {200, 100}, {0, 0}, &clicks);
  button("Other", {200, 100}, {0, 400}, &other);
  pressAndRelease({270, 480}, {270, 100});  // released elsewhere
  pressAndRelease({270, 100}, {270, 480});  // pressed elsewhere
  pressAndRelease({270, 480}, {270, 680});  // released over another button
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(other, 0);
  // A full click at the end shows that the button does work, and that the broken-off presses left
  // nothing behind to block it.
  pressAndRelease({270, 480}, {270, 480});
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, ButtonsThatAreOffTakeNothing) {
  int clicks = 0;
  Button& b = button("Start", {200, 100}, {0, 0}, &clicks);
  b.interactable = false;
  pressAndRelease({270, 480}, {270, 480});
  b.interactable = true;
  b.gameObject().setActive(false);
  pressAndRelease({270, 480}, {270, 480});
  b.gameObject().setActive(true);
  rt.input().press({270, 480});
  step();
  // The held button has taken the press. Hiding it before the release must still cancel the click.
  EXPECT_TRUE(UiSystem::get().pressTaken());
  b.gameObject().setActive(false);  // hidden while held
  rt.input().release({270, 480});
  step();
  EXPECT_EQ(clicks, 0);
}

TEST_F(UiTest, TopmostWidgetTakesThePress) {
  int below = 0, above = 0, parent = 0;
  button("Below", {200, 100}, {0, 0}, &below);
  button("Above", {200, 100}, {50, 0}, &above);  // later in scene order, overlapping
  // Below spans x from 220 to 320 and Above from 245 to 345, so 280 lies in both and the later one
  // wins.
  pressAndRelease({280, 480}, {280, 480});
  EXPECT_EQ(below, 0);
  EXPECT_EQ(above, 1);

  // An image over a button, inside it: the press goes to the button above the image.
  Button& framed = button("Framed", {200, 100}, {0, -400}, &parent);
  GameObject& icon = widget("Icon", {50, 50}, {0, 0}, &framed.gameObject());
  icon.addComponent<UiImage>().raycastTarget = true;
  pressAndRelease({270, 280}, {270, 280});
  EXPECT_EQ(parent, 1);
  // The hit is the icon itself, while the click went to the button that holds it.
  EXPECT_EQ(UiSystem::get().hit({270, 280}), &icon);
}

class UiOverColliderTest : public UiTest {
 protected:
  void SetUp() override {
    // Has to run first, as it makes the canvas that widget() and button() attach to.
    UiTest::SetUp();
    GameObject& camGo = rt.scene().createObject("Camera");
    camGo.transform().localPosition = {0, 0, -10};
    camGo.addComponent<Camera>();
    // A wide box behind the middle of the screen.
    GameObject& box = rt.scene().createObject("Box");
    box.addComponent<BoxCollider>().size = {4, 4, 1};
    taps = &box.addComponent<TapCount>();
  }
  TapCount* taps = nullptr;
};

TEST_F(UiOverColliderTest, ButtonPressIsNoTap) {
  int clicks = 0;
  button("Start", {100, 100}, {0, 0}, &clicks);
  pressAndRelease({270, 480}, {270, 480});
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(taps->taps, 0);
  // The button is 50 pixels wide and ends at x = 295, so this press misses it by 5 pixels and
  // reaches the box.
  pressAndRelease({300, 480}, {300, 480});  // beside the button, still over the box
  EXPECT_EQ(taps->taps, 1);
  // The press began on the box, but ending over the button keeps it from counting as a tap, so the
  // count stays at 1.
  pressAndRelease({300, 480}, {270, 480});  // released over the button
  EXPECT_EQ(taps->taps, 1);
}

TEST_F(UiOverColliderTest, ImagesBlockTapsOnlyAsRaycastTargets) {
  GameObject& panel = widget("Panel", {400, 400}, {0, 0});
  auto& image = panel.addComponent<UiImage>();
  // The panel covers x from 170 to 370 and thus the pressed point, so only raycastTarget decides
  // between the two outcomes.
  pressAndRelease({270, 480}, {270, 480});
  EXPECT_EQ(taps->taps, 1) << "a plain image lets the tap through";
  image.raycastTarget = true;
  pressAndRelease({270, 480}, {270, 480});
  EXPECT_EQ(taps->taps, 1) << "a raycast target takes it";
}

TEST_F(UiTest, WidgetsForTheRenderer) {
  GameObject& title = widget("Title", {400, 100}, {0, 0});  // a plain holder
  GameObject& label = widget("Text", {200, 100}, {0, 0}, &title);
  label.addComponent<Text>().text = "Level1";
  GameObject& hidden = widget("Hidden", {10, 10}, {0, 0});
  hidden.addComponent<UiImage>();
  hidden.setActive(false);
  GameObject& coin = widget("Coin", {10, 10}, {0, 0});
  coin.addComponent<UiImage>().color = {1, 0.8f, 0, 1};
  std::vector<UiSystem::Widget> widgets;
  UiSystem::get().collectWidgets(widgets);
  // Four widgets exist, but Title has neither text nor image and Hidden is inactive. The other two
  // come in scene order, the nested label before the coin.
  ASSERT_EQ(widgets.size(), 2u);
  EXPECT_EQ(widgets[0].object, &label);
  EXPECT_EQ(widgets[0].text->text, "Level1");
  EXPECT_EQ(widgets[0].image, nullptr);
  EXPECT_EQ(widgets[0].canvas, canvas);
  // The canvas scale: 540x960 is half the reference size in both directions.
  EXPECT_NEAR(widgets[0].pixelsPerUnit, 0.5f, 1e-5f);
  expectRect(widgets[0].rect, {220, 455, 100, 50});
  EXPECT_EQ(widgets[1].object, &coin);
  EXPECT_EQ(widgets[1].image->color.g, 0.8f);
}

}  // namespace
}  // namespace cf
