#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/SceneRenderer.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <utility>
#include <unistd.h>
#include <vector>

#include "engine/io/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/Shapes.h"
#include "engine/render/gl/GlDevice.h"
#include "engine/render/gl/NullDevice.h"
#include "tests/support/AllocCounter.h"

namespace cf {
namespace {

// The runtime's screen, the canvas reference, the GL context and the recorder all use this size,
// so one canvas unit is one pixel. The tests contain pixel positions worked out for it.
constexpr int kWidth = 90;
constexpr int kHeight = 160;

std::shared_ptr<Material> material(std::string name, glm::vec4 colour, Shading shading = Shading::Lit) {
  auto m = std::make_shared<Material>();
  m->name = std::move(name);
  m->colour = colour;
  m->shading = shading;
  return m;
}

class TempFolder {
 public:
  TempFolder() {
    static std::atomic<int> counter{0};
    // The process id keeps test processes running side by side apart, and the counter separates
    // folders within one process.
    path_ = std::filesystem::temp_directory_path() /
            ("cf-scene-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    // With an error code the removal reports failure instead of throwing, which a destructor must
    // not do.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

/// Remembers every draw call in order; draws nothing.
class RecordingDevice final : public RenderDevice {
 public:
  enum class Kind { Sky, Mesh, Outline, Billboards, Rect, Text };
  struct Call {
    explicit Call(Kind k, const Material* m = nullptr) : kind(k), material(m) {}
    Kind kind;
    // Not owned. Tests compare this address with the material they created, so that material must
    // outlive the recorded call.
    const Material* material = nullptr;
    float width = 0;  // outline pixels
    std::vector<Billboard> billboards;
    Rect rect;
    Rect uv;
    const Image* texture = nullptr;
    glm::vec4 colour{0};
    std::string text;
  };

  glm::ivec2 drawableSize() const override { return {kWidth, kHeight}; }
  void swap() override {}
  void readPixels(std::vector<std::uint8_t>& rgba) override { rgba.assign(std::size_t(kWidth) * kHeight * 4, 0); }
  bool drawsPixels() const override { return false; }
  void setCamera(const glm::mat4&, const glm::mat4&) override {}
  void setLighting(const Lighting&) override {}

  std::vector<Call> calls;
  std::vector<Kind> kinds() const {
    std::vector<Kind> k;
    for (const Call& c : calls) k.push_back(c.kind);
    return k;
  }

 protected:
  // Recorded calls are those of the latest frame. A test that draws several times within one frame
  // has to clear the list itself.
  void doBeginFrame(glm::vec4) override { calls.clear(); }
  void doEndFrame() override {}
  void doDrawSky(glm::vec4, glm::vec4) override { calls.emplace_back(Kind::Sky); }
  // One call recorded per copy, so batching does not change what the tests count.
  void doDrawMeshes(const Mesh&, const Material& m, std::span<const glm::mat4> models) override {
    for (std::size_t i = 0; i < models.size(); ++i) calls.emplace_back(Kind::Mesh, &m);
  }
  void doDrawOutlines(const Mesh&, std::span<const OutlineInstance> instances, glm::vec4 colour) override {
    // Unrolled to one call per instance, as for meshes, so each outline's own width can be
    // checked.
    for (const OutlineInstance& i : instances) {
      Call c{Kind::Outline};
      c.width = i.width;
      c.colour = colour;
      calls.push_back(c);
    }
  }
  void doDrawBillboards(std::span<const Billboard> b, const Image*, BillboardBlend) override {
    Call c{Kind::Billboards};
    // The span points into the caller's storage, so the billboards are copied to be readable after
    // the frame.
    c.billboards.assign(b.begin(), b.end());
    calls.push_back(c);
  }
  void doDrawRect(const Rect& rect, glm::vec4 colour, const Image* texture, const Rect& uv) override {
    Call c{Kind::Rect};
    c.rect = rect;
    c.uv = uv;
    c.texture = texture;
    c.colour = colour;
    calls.push_back(c);
  }
  void doDrawText(const Font&, std::string_view utf8, glm::vec2, float, glm::vec4 colour, FontAlign) override {
    Call c{Kind::Text};
    c.text = std::string(utf8);
    c.colour = colour;
    calls.push_back(c);
  }
};

using Kind = RecordingDevice::Kind;

/// A runtime with a screen of the test size and helpers to build a small scene.
class SceneFixture : public ::testing::Test {
 protected:
  SceneFixture() { rt.screen() = {kWidth, kHeight}; }

  Camera& camera(Vec3 position, Vec3 lookAt) {
    GameObject& go = rt.scene().createObject("Main Camera");
    // The position comes first because the direction towards the target is worked out from it.
    go.transform().setPosition(position);
    go.transform().lookAt(lookAt);
    return go.addComponent<Camera>();
  }
  MeshRenderer& box(const char* name, Vec3 position, std::shared_ptr<Material> m, GameObject* parent = nullptr) {
    GameObject& go = rt.scene().createObject(name, parent);
    go.transform().setPosition(position);
    go.addComponent<MeshFilter>().mesh = boxMesh;
    auto& r = go.addComponent<MeshRenderer>();
    r.material = std::move(m);
    return r;
  }
  Canvas& canvas() {
    auto& c = rt.scene().createObject("Canvas").addComponent<Canvas>();
    // Widget sizes and positions can therefore be read as pixels.
    c.referenceResolution = {kWidth, kHeight};  // one pixel per unit
    return c;
  }
  GameObject& widget(const char* name, GameObject& parent, Vec2 size, Vec2 position) {
    GameObject& go = rt.scene().createObject(name, &parent);
    auto& r = go.addComponent<RectTransform>();
    r.sizeDelta = size;
    // Counted from the anchor, which in these tests is the middle of the canvas unless a test
    // changes it.
    r.setAnchoredPosition(position);
    return go;
  }

  Runtime rt;
  // Collects log lines while a test runs, so that tests can look for errors and messages.
  log::Capture log;
  // Two units on a side: a box centred at x = 4 reaches from 3 to 5. All boxes share this one
  // mesh, which copies need in order to share a draw call.
  std::shared_ptr<Mesh> boxMesh = std::make_shared<Mesh>(primitives::box(Vec3(2.0f)));
};

// ---- on the GLES device, off screen ----

const glm::vec4 kSkyTop{0.1f, 0.3f, 0.9f, 1.0f};
const glm::vec4 kSkyBottom{0.9f, 0.9f, 0.7f, 1.0f};

// A missing off-screen context is a failure, never a skip: CI renders without a display.
class SceneRendererGlTest : public SceneFixture {
 protected:
  void SetUp() override {
    try {
      GlContextOptions options;
      options.width = kWidth;
      options.height = kHeight;
      options.offscreen = true;
      options.depth = drawableDepth;
      device = std::make_unique<GlDevice>(std::make_unique<GlContext>(options));
    } catch (const std::exception& e) {
      FAIL() << "no off-screen GL: " << e.what();
    }
    ASSERT_EQ(device->drawableSize(), glm::ivec2(kWidth, kHeight));
    renderer = std::make_unique<SceneRenderer>(rt, *device);
    auto sky = material("Sky", glm::vec4(1), Shading::Unlit);
    sky->gradientTop = kSkyTop;
    sky->gradientBottom = kSkyBottom;
    rt.service<RenderSettings>().sky = sky;
  }
  void TearDown() override {
    renderer.reset();
    device.reset();
  }

  void frame() {
    renderer->render();
    // Read before the swap, since the back buffer's contents are undefined afterwards.
    device->readPixels(pixels);
    device->swap();
  }
  // x from the left, y from the bottom.
  glm::ivec4 at(int x, int y) const {
    // Four bytes a pixel, rows from the bottom: x = 2, y = 1 starts at (1 x 90 + 2) x 4 = 368.
    const std::size_t i = (std::size_t(y) * kWidth + std::size_t(x)) * 4;
    return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
  }
  static bool near(glm::ivec4 a, glm::vec4 colour, int tolerance = 6) {
    // The tolerance is in steps of 1/255 for each channel, alpha included: with 6, a colour value
    // of 1 accepts 249 to 255.
    return glm::all(glm::lessThanEqual(glm::abs(a - glm::ivec4(glm::round(colour * 255.0f))), glm::ivec4(tolerance)));
  }
  // Pixels of the rectangle darker than `limit` (sum of r, g, b).
  int darkPixels(int x0, int y0, int x1, int y1, int limit = 120) const {
    int n = 0;
    // The rectangle leaves out x1 and y1, so neighbouring rectangles share no pixel.
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += at(x, y).r + at(x, y).g + at(x, y).b < limit;
    return n;
  }

  bool drawableDepth = true;  // for SetUp
  std::unique_ptr<GlDevice> device;
  std::unique_ptr<SceneRenderer> renderer;
  std::vector<std::uint8_t> pixels;
};

TEST_F(SceneRendererGlTest, SkyLitBoxAndUiOverlay) {
  camera({3, 4, 6}, {0, 0, 0});
  box("Box", {0, 0, 0}, material("Brick", {0.9f, 0.3f, 0.2f, 1}));
  Canvas& c = canvas();
  // Offsets start at the canvas centre (45, 80), which puts the panel's middle at (25, 20), the
  // pixel tested below.
  widget("Panel", c.gameObject(), {40, 20}, {-20, -60}).addComponent<UiImage>().color = {0, 1, 0, 1};
  // Centred at (45, 135) and 80 by 30 in size, so it covers x 5 to 85 and y 120 to 150, the area
  // searched for dark pixels.
  Text& label = widget("Label", c.gameObject(), {80, 30}, {0, 55}).addComponent<Text>();
  label.text = "HHH";
  label.fontSize = 24;
  label.color = {0, 0, 0, 1};
  frame();

  ASSERT_EQ(pixels.size(), std::size_t(kWidth * kHeight * 4));
  EXPECT_TRUE(near(at(2, kHeight - 1), kSkyTop, 10)) << "sky top";
  EXPECT_TRUE(near(at(2, 0), kSkyBottom, 10)) << "sky bottom";
  const glm::ivec4 middle = at(kWidth / 2, kHeight / 2);
  EXPECT_GT(middle.r, 150) << "the lit box is missing or dark";
  EXPECT_GT(middle.r, middle.g + 60);
  EXPECT_EQ(at(25, 20), glm::ivec4(0, 255, 0, 255)) << "the UI image";
  EXPECT_GT(darkPixels(5, 120, 85, 150), 30) << "the label's glyphs";

  // Rules out the sky as the source of the dark pixels: even its darker top colour sums to about
  // 331, far above the limit of 120.
  label.text.clear();
  frame();
  EXPECT_EQ(darkPixels(5, 120, 85, 150), 0) << "only the text darkens the sky there";
}

// Under a full-screen backdrop the world is kept from the frame it first covered:
// it is not drawn again, yet looks the same, and moves again once the panel goes.
TEST_F(SceneRendererGlTest, WorldUnderAFullScreenPanelIsKeptNotDrawnAgain) {
  camera({3, 4, 6}, {0, 0, 0});
  MeshRenderer& brick = box("Box", {0, 0, 0}, material("Brick", {0.9f, 0.3f, 0.2f, 1}));
  Canvas& c = canvas();
  GameObject& panel = widget("Panel", c.gameObject(), {0, 0}, {0, 0});
  // Anchors at opposite corners with a size delta of zero stretch the panel over the whole canvas.
  panel.getComponent<RectTransform>()->anchorMin = {0, 0};
  panel.getComponent<RectTransform>()->anchorMax = {1, 1};
  UiImage& backdrop = panel.addComponent<UiImage>();
  backdrop.color = {0, 0, 0, 0.3f};  // too faint to hide the world: drawn as usual
  frame();
  EXPECT_FALSE(device->stats().sceneHeld);
  // Now strong enough to count as a backdrop; the limit lies somewhere between 0.3 and 0.6.
  backdrop.color.a = 0.6f;
  frame();
  EXPECT_FALSE(device->stats().sceneHeld) << "the first covered frame is drawn, to be kept";
  EXPECT_GT(device->stats().meshes, 0);
  // A copy, because the next frame overwrites the pixel buffer.
  const std::vector<std::uint8_t> covered = pixels;

  brick.gameObject().transform().setPosition({0, 5, 0});  // out of sight, were it drawn
  frame();
  EXPECT_TRUE(device->stats().sceneHeld);
  EXPECT_EQ(device->stats().meshes, 0);
  // Compared byte for byte: the kept world and the panel drawn over it must give the same picture,
  // although the box has moved meanwhile.
  EXPECT_EQ(pixels, covered);

  panel.setActive(false);
  frame();
  EXPECT_FALSE(device->stats().sceneHeld);
  EXPECT_LT(at(kWidth / 2, kHeight / 2).r, 150) << "the box moved away";
}

// Under a panel, the world and the UI that did not change are kept as one
// image: frames from it look like frames drawn whole, what goes over the
// backdrop still changes, and any change under it (a count, a colour, the
// layout, the screen) has it drawn again.
struct DrawableSetup {
  bool depth;
  float sceneScale;
};

class PanelBackgroundTest : public SceneRendererGlTest, public ::testing::WithParamInterface<DrawableSetup> {
 protected:
  void SetUp() override {
    drawableDepth = GetParam().depth;
    SceneRendererGlTest::SetUp();
    device->setSceneScale(GetParam().sceneScale);
    renderer->setScenePixelBudget(GetParam().sceneScale < 1.0f ? kWidth * kHeight * 0.25 : 0.0);
  }
  // A blended quad may round one step apart in the kept image's target, whose
  // format has alpha, from the drawable without depth, whose has none.
  int tolerance() const { return GetParam().depth ? 0 : 1; }
  static int largestDifference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    if (a.size() != b.size()) return 255;
    int worst = 0;
    for (std::size_t i = 0; i < a.size(); ++i) worst = std::max(worst, std::abs(int(a[i]) - int(b[i])));
    return worst;
  }
};

TEST_P(PanelBackgroundTest, UiUnderAPanelIsKeptUntilWhatItShowsChanges) {
  camera({3, 4, 6}, {0, 0, 0});
  box("Box", {0, 0, 0}, material("Brick", {0.9f, 0.3f, 0.2f, 1}));
  Canvas& c = canvas();
  UiImage& title = widget("Title", c.gameObject(), {60, 20}, {0, 60}).addComponent<UiImage>();
  title.color = {0, 1, 0, 1};
  Text& coins = widget("Coins", c.gameObject(), {80, 30}, {0, 30}).addComponent<Text>();
  coins.text = "100";
  coins.fontSize = 24;
  coins.color = {0, 0, 0, 1};
  GameObject& panel = widget("Panel", c.gameObject(), {0, 0}, {0, 0});
  panel.getComponent<RectTransform>()->anchorMin = {0, 0};
  panel.getComponent<RectTransform>()->anchorMax = {1, 1};
  panel.addComponent<UiImage>().color = {0, 0, 0.2f, 0.6f};
  Text& amount = widget("Amount", panel, {80, 30}, {0, -40}).addComponent<Text>();
  amount.text = "+1";
  amount.fontSize = 24;
  amount.color = {1, 1, 1, 1};

  // Drawn whole while the panel is new, then once more into the kept image.
  frame();
  const std::vector<std::uint8_t> direct = pixels;
  frame();
  EXPECT_FALSE(device->stats().backgroundHeld);
  const std::vector<std::uint8_t> whole = pixels;
  frame();
  ASSERT_TRUE(device->stats().backgroundHeld);
  EXPECT_EQ(device->stats().rects + device->stats().texts, 0) << "nothing changed: all of it is kept";
  EXPECT_EQ(pixels, whole);
  EXPECT_LE(largestDifference(pixels, direct), tolerance());

  // A change over the backdrop: what is under it is kept, the rest drawn over it.
  amount.text = "+2";
  frame();
  EXPECT_FALSE(device->stats().backgroundHeld);
  EXPECT_NE(pixels, whole);
  amount.text = "+1";
  frame();
  EXPECT_TRUE(device->stats().backgroundHeld);
  EXPECT_EQ(device->stats().rects, 0);
  EXPECT_EQ(device->stats().texts, 1);
  EXPECT_LE(largestDifference(pixels, direct), tolerance());
  // Still once it stops changing: all of it kept again.
  frame();
  EXPECT_FALSE(device->stats().backgroundHeld);
  frame();
  EXPECT_TRUE(device->stats().backgroundHeld);
  EXPECT_EQ(device->stats().texts, 0);
  EXPECT_LE(largestDifference(pixels, direct), tolerance());

  // Each change under the backdrop: drawn whole, and the image kept after it shows the change.
  const std::pair<const char*, std::function<void()>> changes[] = {
      {"the coin count", [&] { coins.text = "200"; }},
      {"a colour", [&] { title.color = {1, 0, 1, 1}; }},
      {"the layout", [&] { title.gameObject().getComponent<RectTransform>()->setAnchoredPosition({10, 50}); }},
      {"the screen", [&] { rt.screen() = {kWidth * 2, kHeight * 2}; }},
  };
  for (const auto& [what, change] : changes) {
    SCOPED_TRACE(what);
    const std::vector<std::uint8_t> before = pixels;
    change();
    frame();
    EXPECT_FALSE(device->stats().backgroundHeld);
    EXPECT_NE(pixels, before) << "the change does not show";
    const std::vector<std::uint8_t> changed = pixels;
    frame();
    frame();
    EXPECT_TRUE(device->stats().backgroundHeld);
    EXPECT_LE(largestDifference(pixels, changed), tolerance());
  }
  log.clear();  // the screen that no longer matches the drawable is warned about

  panel.setActive(false);
  frame();
  EXPECT_FALSE(device->stats().backgroundHeld);
  EXPECT_FALSE(device->stats().sceneHeld);
}

INSTANTIATE_TEST_SUITE_P(Drawables, PanelBackgroundTest,
                         ::testing::Values(DrawableSetup{true, 1.0f}, DrawableSetup{false, 0.5f}));

// Particles under the backdrop move every frame: nothing under it is kept while they live.
// Over it, they are drawn over the kept image.
TEST_F(SceneRendererGlTest, LiveParticlesUnderAPanelKeepItsBackgroundFromBeingKeptNotOverIt) {
  Canvas& c = canvas();
  GameObject& under = widget("Under", c.gameObject(), {20, 20}, {0, 0});
  under.addComponent<UiImage>().color = {1, 0, 0, 1};
  auto& ps = rt.scene().createObject("Sparks", &under).addComponent<ParticleSystem>();
  ps.shape = EmitterShape::Point;
  ps.speed = 0;
  ps.emit(3);
  GameObject& panel = widget("Panel", c.gameObject(), {0, 0}, {0, 0});
  panel.getComponent<RectTransform>()->anchorMin = {0, 0};
  panel.getComponent<RectTransform>()->anchorMax = {1, 1};
  panel.addComponent<UiImage>().color = {0, 0, 0, 0.6f};
  for (int i = 0; i < 4; ++i) {
    frame();
    EXPECT_TRUE(i == 0 || device->stats().sceneHeld);
    EXPECT_FALSE(device->stats().backgroundHeld) << "frame " << i;
  }

  ps.enabled = false;
  auto& confetti = rt.scene().createObject("Confetti", &panel).addComponent<ParticleSystem>();
  confetti.shape = EmitterShape::Point;
  confetti.speed = 0;
  confetti.emit(3);
  frame();
  frame();
  frame();
  EXPECT_TRUE(device->stats().backgroundHeld);
  EXPECT_EQ(device->stats().rects, 3);
}

TEST_F(SceneRendererGlTest, ScreenCaptureWritesThePngOfThatFrame) {
  TempFolder folder;
  // The folder "shots" does not exist yet, so writing the capture has to create it.
  const auto file = folder / "shots/one.png";
  requestScreenCapture(file);
  EXPECT_EQ(pendingScreenCaptures(), 1u);
  frame();
  EXPECT_EQ(pendingScreenCaptures(), 0u);
  ASSERT_TRUE(std::filesystem::exists(file));
  const Image shot = loadPng(file.string());
  EXPECT_EQ(shot.width(), kWidth);
  EXPECT_EQ(shot.height(), kHeight);
  // The PNG's rows run from the top while GL reads from the bottom, so this pixel shows that the
  // rows were flipped.
  EXPECT_TRUE(near(glm::ivec4(shot.pixel(2, 0)), kSkyTop, 10)) << "row 0 of the file is the top of the screen";

  // With the first file removed, a request that was still pending would show up as a new one.
  std::filesystem::remove(file);
  frame();
  EXPECT_FALSE(std::filesystem::exists(file)) << "a request is written once";
}

TEST_F(SceneRendererGlTest, CaptureThatCannotBeWrittenIsOneErrorLine) {
  TempFolder folder;
  // A regular file stands where the capture needs a folder, so the path below it can never be
  // created.
  std::ofstream(folder / "taken") << "a file, not a folder";
  requestScreenCapture(folder / "taken/shot.png");
  EXPECT_NO_THROW(frame());
  int errors = 0;
  for (const auto& line : log.lines()) errors += line.level == log::Level::Error;
  EXPECT_EQ(errors, 1);
  // The failed request must not trouble the frame after it either.
  EXPECT_NO_THROW(frame());
}

// A one-sided plane seen from its front must show whichever of view and model mirror.
TEST_F(SceneRendererGlTest, MirroringViewOrModelKeepsFrontFaces) {
  const Mesh plane = primitives::plane(Vec2(4.0f));
  const Material red = *material("Red", {1, 0, 0, 1}, Shading::Unlit);
  // Negating x reverses the winding of every triangle on screen. One mirror alone would turn the
  // front into a culled back face, while mirrors in both view and model cancel out.
  const Mat4 mirror = glm::scale(Mat4(1), Vec3(-1, 1, 1));
  // Looks down from above and in front, so the upper side of the plane faces the eye and covers
  // the centre pixel. The plane is symmetric in x, so mirroring leaves that coverage unchanged.
  const Mat4 view = glm::lookAt(Vec3(0, 3, 3), Vec3(0), Vec3(0, 1, 0));
  const Mat4 projection = glm::perspective(glm::radians(60.0f), float(kWidth) / kHeight, 0.1f, 50.0f);
  for (const bool mirroredView : {false, true}) {
    for (const bool mirroredModel : {false, true}) {
      SCOPED_TRACE(testing::Message() << "view mirrored " << mirroredView << ", model mirrored " << mirroredModel);
      // Drawn straight on the device, without the scene renderer, to control both matrices.
      device->beginFrame();
      device->setCamera(mirroredView ? mirror * view : view, projection);
      device->drawMesh(plane, red, mirroredModel ? mirror : Mat4(1));
      device->endFrame();
      device->readPixels(pixels);
      EXPECT_EQ(at(kWidth / 2, kHeight / 2), glm::ivec4(255, 0, 0, 255));
    }
  }
}

// Mipmaps are made on the CPU: a fine checkerboard shrunk to a few pixels averages to grey.
TEST_F(SceneRendererGlTest, MinifiedTexturesUseTheirMipmaps) {
  std::vector<std::uint8_t> rgba(64 * 48 * 4);
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x)
      for (int c = 0; c < 4; ++c) rgba[std::size_t((y * 64 + x) * 4 + c)] = c == 3 || (x + y) % 2 ? 255 : 0;
  const Image checker(64, 48, std::move(rgba));
  device->beginFrame();
  // Shrinks 64 x 48 texels by 16 each way. Sampling the full-size image would hit single black or
  // white squares, while the averaged levels give about 127.5.
  device->drawRect({0, 0, 4, 3}, glm::vec4(1), &checker);
  // One texel per pixel, so here the squares must stay pure black or white.
  device->drawRect({10, 10, 64, 48}, glm::vec4(1), &checker);
  device->endFrame();
  device->readPixels(pixels);
  const glm::ivec4 small = at(1, 1);
  EXPECT_NEAR(small.r, 128, 12) << "the smallest levels average the squares";
  EXPECT_EQ(small.a, 255);
  const int full = at(20, 20).r;
  EXPECT_TRUE(full < 10 || full > 245) << "full size keeps the squares: " << full;
}

// ---- what is asked of the device ----

class SceneRendererTest : public SceneFixture {
 protected:
  RecordingDevice device;
};

TEST_F(SceneRendererTest, OpaqueThenOutlinesThenSkyThenTransparentBackToFrontThenParticlesThenUi) {
  camera({0, 0, -10}, {0, 0, 0});
  auto opaque = material("Opaque", glm::vec4(1));
  auto glassNear = material("Near", glm::vec4(1, 1, 1, 0.5f), Shading::Transparent);
  auto glassFar = material("Far", glm::vec4(1, 1, 1, 0.5f), Shading::Transparent);
  // Added before the far box, which is 15 units from the camera against 10 here, so drawing far
  // first can only come from sorting.
  box("Near", {0, 0, 0}, glassNear);
  box("Far", {0, 0, 5}, glassFar);
  box("Solid", {2, 0, 0}, opaque);
  // This and the next two entries must leave no call: an inactive object, a disabled renderer and
  // a renderer without a mesh.
  box("Hidden", {0, 0, 0}, opaque).gameObject().setActive(false);
  box("Disabled", {0, 0, 0}, opaque).enabled = false;
  rt.scene().createObject("No mesh").addComponent<MeshRenderer>().material = opaque;
  auto skin = material("Skin", glm::vec4(1));
  GameObject& skinned = rt.scene().createObject("Skinned");
  auto& smr = skinned.addComponent<SkinnedMeshRenderer>();
  smr.mesh = boxMesh;
  smr.material = skin;
  auto& ps = rt.scene().createObject("Sparks").addComponent<ParticleSystem>();
  // Emitted directly, since the runtime is never stepped in this test.
  ps.emit(3);
  widget("Image", canvas().gameObject(), {10, 10}, {0, 0}).addComponent<UiImage>();

  SceneRenderer renderer(rt, device);
  renderer.render();
  EXPECT_EQ(device.kinds(), (std::vector<Kind>{Kind::Mesh, Kind::Mesh, Kind::Sky, Kind::Mesh, Kind::Mesh,
                                               Kind::Billboards, Kind::Rect}));
  std::vector<const Material*> meshes;
  for (const auto& call : device.calls)
    if (call.kind == Kind::Mesh) meshes.push_back(call.material);
  // The skinned mesh belongs to the opaque part before the sky; the two transparent boxes follow
  // the sky, farthest first.
  EXPECT_EQ(meshes, (std::vector<const Material*>{opaque.get(), skin.get(), glassFar.get(), glassNear.get()}));
  EXPECT_EQ(device.calls[5].billboards.size(), 3u);
}

TEST_F(SceneRendererTest, OutlinesCoverActiveRenderersBelowAnEnabledOutline) {
  camera({0, 0, -10}, {0, 0, 0});
  auto m = material("Body", glm::vec4(1));
  GameObject& hero = rt.scene().createObject("Hero");
  auto& outline = hero.addComponent<Outline>();
  outline.width = 0.3f;
  outline.colour = {1, 0, 0, 1};
  box("Body", {0, 0, 0}, m, &hero);
  box("Hat", {0, 1, 0}, m, &hero).gameObject().setActive(false);
  GameObject& other = rt.scene().createObject("Other");
  other.addComponent<Outline>().enabled = false;
  box("Other body", {1, 0, 0}, m, &other);

  SceneRenderer renderer(rt, device);
  renderer.render();
  std::vector<float> widths;
  for (const auto& call : device.calls)
    if (call.kind == Kind::Outline) widths.push_back(call.width);
  ASSERT_EQ(widths.size(), 1u);
  // 0.3 units at 10 units away with 60 degrees over 160 pixels.
  EXPECT_NEAR(widths[0], 0.3f * kHeight / (2 * 10 * std::tan(glm::radians(30.0f))), 1e-3f);

  outline.enabled = false;
  renderer.render();
  for (const auto& call : device.calls) EXPECT_NE(call.kind, Kind::Outline);
}

TEST_F(SceneRendererTest, OutlineWidthInPixels) {
  struct Case {
    float width, depth, fov, height, sceneHeight, pixels;
  };
  const Case cases[] = {
      {0.03f, 10, 60, 960, 960, 2.4941f},    // a typical highlight
      {0.03f, 5, 60, 960, 960, 4.9883f},     // twice as near, twice as wide
      {0.03f, 10, 30, 960, 960, 5.3740f},    // narrower view, wider
      {0.03f, 0, 60, 960, 960, 64},          // at the eye: capped
      {0.03f, -3, 60, 960, 960, 64},         // behind the eye: capped, never negative
      {0.011f, 10, 60, 960, 960, 1.5f},      // a far character: a thinner line breaks into dashes
      {0.011f, 10, 60, 2340, 1024, 3.4277f}, // a scaled scene: a pixel and a half of it
      {0.03f, 10, 60, 2340, 1024, 6.0796f},  // wide enough there already
      {0.011f, 10, 60, 960, 0, 1.5f},        // no scene size known: as drawn at full size
      {0, 10, 60, 960, 960, 0},              // no width, no outline
      {-0.03f, 10, 60, 960, 960, 0},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(SceneRenderer::outlinePixels(c.width, c.depth, c.fov, c.height, c.sceneHeight), c.pixels, 1e-3f)
        << c.width << " at " << c.depth << ", fov " << c.fov << ", " << c.sceneHeight << " of " << c.height;
}

TEST_F(SceneRendererTest, SceneScaleKeepsTheSceneWithinItsPixelBudget) {
  struct Case {
    glm::ivec2 drawable;
    double budget;
    float scale;
  };
  const double phone = SceneRenderer::kScenePixelBudget;
  // The taller phone gets a scale rounded down: 14/32 of each side leaves about 483,700 pixels,
  // fewer than the 518,400 of a halved 1080 x 1920. For 8000 x 8000 the budget alone would ask for
  // about 0.004, so the floor of 0.25 applies.
  const Case cases[] = {
      {{540, 960}, phone, 1.0f},      // within the budget: drawn straight
      {{1080, 1920}, phone, 0.5f},    // four times the pixels: exactly half
      {{1080, 2340}, phone, 14.0f / 32},
      {{1080, 2340}, 0, 1.0f},        // no budget: never scaled
      {{8000, 8000}, 1000, 0.25f},    // never below the device's floor
      {{0, 0}, phone, 1.0f},
  };
  for (const Case& c : cases) {
    const float scale = SceneRenderer::sceneScaleFor(c.drawable, c.budget);
    EXPECT_FLOAT_EQ(scale, c.scale) << c.drawable.x << "x" << c.drawable.y;
    // At the floor the scene may exceed its budget, and with a budget of 0 there is nothing to
    // compare.
    if (c.budget > 0 && scale > RenderDevice::kMinSceneScale) {
      EXPECT_LE(double(c.drawable.x) * scale * double(c.drawable.y) * scale, c.budget);
    }
  }
}

// A scaled scene has fewer pixels, so a mesh's coarser stand-in shows sooner.
TEST_F(SceneRendererTest, CoarserStandInsFollowTheScenesOwnPixels) {
  camera({0, 0, -10}, {0, 0, 0});
  GameObject& go = rt.scene().createObject("Ball");
  go.addComponent<MeshFilter>().mesh = std::make_shared<Mesh>(makePrimitiveWithLods(PrimitiveType::Sphere));
  go.addComponent<MeshRenderer>().material = material("Ball", glm::vec4(1));
  // A phone-sized device instead of the small test screen, because the small one would already fit
  // the budget unscaled.
  NullDevice null({1080, 1920});
  SceneRenderer renderer(rt, null);
  // A budget of 0 turns scaling off, which gives the triangle count at full size for comparison.
  renderer.setScenePixelBudget(0);
  renderer.render();
  const std::int64_t fullSize = renderer.stats().triangles;
  renderer.setScenePixelBudget(SceneRenderer::kScenePixelBudget);  // half of each side
  renderer.render();
  ASSERT_EQ(renderer.stats().sceneSize, glm::ivec2(540, 960));
  // The camera and the sphere have not moved. Half the pixels a side halves the sphere's screen
  // radius, and that alone selects a coarser mesh.
  EXPECT_LT(renderer.stats().triangles, fullSize);
}

// The scale follows frame times only when asked to (on screen), within half
// the budget's scale and the budget's own.
TEST_F(SceneRendererTest, DynamicSceneScaleFollowsFrameTimesOnlyWhenEnabled) {
  NullDevice null({1080, 1920});
  SceneRenderer renderer(rt, null);
  renderer.render();
  EXPECT_EQ(renderer.dynamicResolution(), nullptr);
  for (int i = 0; i < 50; ++i) {
    renderer.frameTook(1.0);
    renderer.render();
  }
  EXPECT_FLOAT_EQ(null.sceneScale(), 0.5f) << "fixed: the budget's scale, whatever the times";

  renderer.enableDynamicResolution();
  renderer.render();
  ASSERT_NE(renderer.dynamicResolution(), nullptr);
  EXPECT_FLOAT_EQ(null.sceneScale(), 0.5f) << "it starts from the budget";
  for (int i = 0; i < 200; ++i) {
    renderer.frameTook(null.sceneScale() * null.sceneScale());  // slow, and bound by the scene's pixels
    renderer.render();
  }
  EXPECT_FLOAT_EQ(null.sceneScale(), 0.25f) << "slow frames: down to half the budget's scale";
  for (int i = 0; i < 5000; ++i) {
    renderer.frameTook(0.001);
    renderer.render();
  }
  EXPECT_FLOAT_EQ(null.sceneScale(), 0.5f) << "fast frames: back up to the budget, never above it";

  NullDevice small({540, 960});
  SceneRenderer within(rt, small);
  within.enableDynamicResolution();
  for (int i = 0; i < 300; ++i) {
    within.frameTook(small.sceneScale() * small.sceneScale());
    within.render();
  }
  EXPECT_FLOAT_EQ(small.sceneScale(), 0.5f) << "a drawable within the budget: down to half size";
  for (int i = 0; i < 5000; ++i) {
    within.frameTook(0.001);
    within.render();
  }
  EXPECT_FLOAT_EQ(small.sceneScale(), 1.0f) << "and up to full size";
}

// Copies of one mesh in one material share a call; calls go nearest first.
TEST_F(SceneRendererTest, OpaqueCopiesShareOneCallNearestBatchFirst) {
  camera({0, 0, -10}, {0, 0, 0});
  auto far = material("Far", glm::vec4(1));
  auto near = material("Near", glm::vec4(1));
  // Created first but 16 units from the camera, against 7 for the near box, so creation order
  // cannot explain the result.
  for (int i = 0; i < 3; ++i) box("Far", {float(i) - 1.0f, 0, 6}, far);
  box("Near", {0, 0, -3}, near);
  // The null device tells copies from calls: four meshes in two batches. The recorder splits
  // batches into copies again and is used below for their order.
  NullDevice null({kWidth, kHeight});
  SceneRenderer counted(rt, null);
  counted.render();
  EXPECT_EQ(counted.stats().meshes, 4);
  EXPECT_EQ(counted.stats().meshBatches, 2);

  SceneRenderer recorded(rt, device);
  recorded.render();
  std::vector<const Material*> order;
  for (const auto& call : device.calls)
    if (call.kind == Kind::Mesh) order.push_back(call.material);
  EXPECT_EQ(order, (std::vector<const Material*>{near.get(), far.get(), far.get(), far.get()}));
}

TEST_F(SceneRendererTest, WhatTheCameraCannotSeeIsNotDrawn) {
  camera({0, 0, -10}, {0, 0, 0});
  auto m = material("Body", glm::vec4(1));
  box("Seen", {0, 0, 0}, m).gameObject().addComponent<Outline>();
  // The camera stands at z = -10 and looks along +z, so this box is 10 units behind it. Its
  // outline must vanish with it.
  box("Behind", {0, 0, -20}, m).gameObject().addComponent<Outline>();
  box("Far left", {-40, 0, 0}, m);
  box("Beyond the far plane", {0, 0, 400}, m);
  // With 60 degrees of height on a 90 x 160 screen, the view reaches about 3.25 to each side at 10
  // units. The box spans 3 to 5, so culling by its centre would lose it.
  box("Edge", {4.0f, 0, 0}, m);  // its centre is off screen, its side is not
  NullDevice null({kWidth, kHeight});
  SceneRenderer renderer(rt, null);
  renderer.render();
  // The seen box and the edge box; of these the first alone carries an outline.
  EXPECT_EQ(renderer.stats().meshes, 2);
  EXPECT_EQ(renderer.stats().outlines, 1);
}

// A built-in sphere far away is drawn with one of its coarse stand-ins, near with the full mesh.
TEST_F(SceneRendererTest, SmallOnScreenDrawsACoarserStandIn) {
  camera({0, 0, -10}, {0, 0, 0});
  auto sphere = std::make_shared<Mesh>(makePrimitiveWithLods(PrimitiveType::Sphere));
  ASSERT_FALSE(sphere->lods.empty());
  GameObject& go = rt.scene().createObject("Ball");
  go.addComponent<MeshFilter>().mesh = sphere;
  go.addComponent<MeshRenderer>().material = material("Ball", glm::vec4(1));
  NullDevice null({kWidth, kHeight});
  SceneRenderer renderer(rt, null);
  // 70 units away, the sphere's radius of 0.5 covers roughly one pixel, small enough for the
  // coarsest mesh.
  go.transform().setPosition({0, 0, 60});
  renderer.render();
  EXPECT_EQ(renderer.stats().triangles, std::int64_t(sphere->lods.front().mesh->triangleCount()));
  // Only 0.8 units from the camera, where the radius is roughly 87 pixels and the full mesh is
  // due.
  go.transform().setPosition({0, 0, -9.2f});
  renderer.render();
  EXPECT_EQ(renderer.stats().triangles, std::int64_t(sphere->triangleCount()));
}

TEST_F(SceneRendererTest, WithoutACameraOnlyTheSkyAndTheUi) {
  // Without a camera there is no view to place the box in, so it must leave no call; the sky and
  // the canvas do not depend on one.
  box("Box", {0, 0, 0}, material("Box", glm::vec4(1)));
  widget("Image", canvas().gameObject(), {10, 10}, {0, 0}).addComponent<UiImage>();
  SceneRenderer renderer(rt, device);
  renderer.render();
  EXPECT_EQ(device.kinds(), (std::vector<Kind>{Kind::Sky, Kind::Rect}));
}

TEST_F(SceneRendererTest, UiParticlesDrawInScreenPixelsAfterTheirParentsImage) {
  Canvas& c = canvas();
  GameObject& a = widget("A", c.gameObject(), {20, 20}, {0, 0});
  a.addComponent<UiImage>().color = {1, 0, 0, 1};
  GameObject& effect = rt.scene().createObject("Effect", &a);
  // Turns particle units into canvas units: a start size of 0.1 becomes 10 pixels.
  effect.transform().localScale = Vec3(100);
  auto& ps = effect.addComponent<ParticleSystem>();
  ps.shape = EmitterShape::Point;
  ps.worldSpace = false;
  // Without speed, and in local space, both particles stay on the emitter, so their quads are
  // centred on the parent widget and thus on the screen.
  ps.speed = 0;
  ps.startSize = 0.1f;
  ps.emit(2);
  // A later sibling, which must be drawn over the particles. The expected order is A's image, its
  // two particles, then B.
  widget("B", c.gameObject(), {20, 20}, {0, 30}).addComponent<UiImage>().color = {0, 0, 1, 1};

  SceneRenderer renderer(rt, device);
  renderer.render();
  ASSERT_EQ(device.kinds(), (std::vector<Kind>{Kind::Sky, Kind::Rect, Kind::Rect, Kind::Rect, Kind::Rect}));
  EXPECT_EQ(device.calls[1].colour, glm::vec4(1, 0, 0, 1));
  for (int i : {2, 3}) {
    const Rect& r = device.calls[size_t(i)].rect;
    EXPECT_NEAR(r.x + r.width / 2, kWidth / 2.0f, 1e-3f);
    EXPECT_NEAR(r.y + r.height / 2, kHeight / 2.0f, 1e-3f);
    EXPECT_NEAR(r.width, 10.0f, 1e-3f) << "0.1 units at scale 100 on a one-to-one canvas";
    EXPECT_EQ(device.calls[size_t(i)].texture, &renderer.shapes().image());
  }
  EXPECT_EQ(device.calls[4].colour, glm::vec4(0, 0, 1, 1));
}

TEST_F(SceneRendererTest, TextWithAnOutlineDrawsItsOutlineFirst) {
  Text& t = widget("Label", canvas().gameObject(), {80, 30}, {0, 0}).addComponent<Text>();
  t.text = "Level1";
  t.color = {1, 1, 1, 1};
  t.outlineColor = {0, 0, 0, 0.6f};
  SceneRenderer renderer(rt, device);
  renderer.render();
  // The sky, four copies of the text in the outline colour, and the text itself on top.
  ASSERT_EQ(device.calls.size(), 6u);
  for (int i = 1; i < 5; ++i) EXPECT_EQ(device.calls[size_t(i)].colour, t.outlineColor);
  EXPECT_EQ(device.calls[5].colour, t.color);
  EXPECT_EQ(device.calls[5].text, "Level1");

  // An outline with no opacity is skipped entirely, which saves its four text calls.
  t.outlineColor.a = 0;
  renderer.render();
  EXPECT_EQ(device.kinds(), (std::vector<Kind>{Kind::Sky, Kind::Text}));
}

// A scene of each kind of thing the renderer draws, on the null device.
TEST_F(SceneRendererTest, NullDeviceRunsTheWholeFrameWithoutPixelsOrAllocations) {
  camera({0, 2, -8}, {0, 0, 0});
  auto m = material("Body", glm::vec4(1));
  auto glass = material("Glass", glm::vec4(1, 1, 1, 0.5f), Shading::Transparent);
  // Alternates three opaque and two transparent boxes, each with an outline, so both mesh passes
  // are used.
  for (int i = 0; i < 5; ++i) box("Box", {float(i), 0, 0}, i % 2 ? glass : m).gameObject().addComponent<Outline>();
  rt.scene().createObject("Sparks").addComponent<ParticleSystem>().emit(10);
  Canvas& c = canvas();
  widget("Round", c.gameObject(), {30, 20}, {0, 0}).addComponent<UiImage>().shape = int(UiShape::RoundedRect);
  Text& t = widget("Label", c.gameObject(), {80, 30}, {0, 40}).addComponent<Text>();
  t.text = "1234";
  t.outlineColor = {0, 0, 0, 1};

  NullDevice null({kWidth, kHeight});
  SceneRenderer renderer(rt, null);
  // A few frames first let buffers reach their working size, since the first frames may allocate.
  for (int i = 0; i < 3; ++i) {
    rt.step(1.0 / 60);
    renderer.render();
  }
  test::AllocScope allocations;
  uint64_t inRender = 0;
  for (int i = 0; i < 10; ++i) {
    rt.step(1.0 / 60);
    // Restarted after the runtime's step, so allocations made there are not charged to the
    // renderer.
    allocations.restart();
    renderer.render();
    inRender += allocations.count();
  }
  if (test::allocationCounterActive()) {
    EXPECT_EQ(inRender, 0u);
  }
  const FrameStats& s = renderer.stats();
  EXPECT_EQ(s.meshes, 5);
  EXPECT_EQ(s.outlines, 5);
  EXPECT_EQ(s.billboardBatches, 1);
  EXPECT_EQ(s.rects, 7) << "a rounded rectangle is seven quads";
  // Four outline copies of the label plus the label itself.
  EXPECT_EQ(s.texts, 5);

  TempFolder folder;
  // The request must still be used up on a device without pixels, leaving a log line instead of a
  // file; otherwise it would stay pending for good.
  requestScreenCapture(folder / "null.png");
  renderer.render();
  EXPECT_FALSE(std::filesystem::exists(folder / "null.png"));
  EXPECT_EQ(pendingScreenCaptures(), 0u);
  EXPECT_TRUE(log.contains("screen capture " + (folder / "null.png").string() +
                           " not written: the render device draws nothing"));
}

// ---- the baked shapes ----

glm::u8vec4 texel(const ShapeAtlas& atlas, UiShape shape, float u, float v) {
  const Rect r = atlas.uv(shape);
  const Image& img = atlas.image();
  const int x = int((r.x + u * r.width) * float(img.width()));
  // The atlas's v runs upwards while image rows run downwards, hence the flip.
  const int y = int((1.0f - (r.y + v * r.height)) * float(img.height()));  // rows from the top
  // At u = 1 or v = 0 the product can land one past the last pixel, so it is clamped into the
  // image.
  return img.pixel(std::clamp(x, 0, img.width() - 1), std::clamp(y, 0, img.height() - 1));
}

TEST(ShapeAtlasTest, ShapesAreWhereTheirUvsSay) {
  const ShapeAtlas atlas;
  EXPECT_EQ(texel(atlas, UiShape::Circle, 0.5f, 0.5f).a, 255);
  EXPECT_EQ(texel(atlas, UiShape::Circle, 0.02f, 0.02f).a, 0) << "outside the disc";
  // The warm colour is checked by its order, red over green over blue, so the exact shade may
  // change without breaking the test.
  const glm::u8vec4 gold = texel(atlas, UiShape::Coin, 0.55f, 0.4f);
  EXPECT_EQ(gold.a, 255);
  EXPECT_GT(gold.r, gold.g);
  EXPECT_GT(gold.g, gold.b);
  EXPECT_EQ(texel(atlas, UiShape::Coin, 0.02f, 0.98f).a, 0);
  // Points to the left: wide on the right, narrow at the left end.
  EXPECT_EQ(texel(atlas, UiShape::LeftArrow, 0.75f, 0.8f).a, 255);
  EXPECT_EQ(texel(atlas, UiShape::LeftArrow, 0.2f, 0.8f).a, 0);
  EXPECT_EQ(texel(atlas, UiShape::RightArrow, 0.25f, 0.8f).a, 255);
  EXPECT_EQ(texel(atlas, UiShape::RightArrow, 0.8f, 0.8f).a, 0);
  for (float u : {0.0f, 0.5f, 1.0f})
    for (float v : {0.0f, 0.5f, 1.0f}) EXPECT_EQ(texel(atlas, UiShape::Rect, u, v), glm::u8vec4(255));
}

// Sum of the quads' areas, and of those that fetch texels.
std::pair<float, float> areas(const RecordingDevice& device) {
  float all = 0, textured = 0;
  for (const auto& c : device.calls) {
    all += c.rect.width * c.rect.height;
    // A quad without a texture is plain colour and reads no texels.
    if (c.texture != nullptr) textured += c.rect.width * c.rect.height;
  }
  return {all, textured};
}

TEST(ShapeAtlasTest, RoundedRectangleTilesItsRectangleWithTexturedCornersOnly) {
  const ShapeAtlas atlas;
  RecordingDevice device;
  device.beginFrame();
  const Rect rect{10, 20, 100, 40};
  atlas.drawRoundedRect(device, rect, 12, glm::vec4(1));
  // Four textured corners and three plain bands between them.
  ASSERT_EQ(device.calls.size(), 7u);
  const auto [area, textured] = areas(device);
  // The total equals 100 x 40 = 4000, of which the corners take 4 x 144 = 576.
  EXPECT_NEAR(area, rect.width * rect.height, 1e-2f) << "no pixel twice, none left out";
  EXPECT_NEAR(textured, 4 * 12 * 12, 1e-2f) << "only the corners fetch texels";
  const auto& corner = device.calls[0];
  EXPECT_EQ(corner.rect.x, 10);
  EXPECT_EQ(corner.rect.width, 12);
  EXPECT_EQ(corner.rect.height, 12);
  EXPECT_EQ(corner.texture, &atlas.image());

  // Cleared by hand because no new frame begins between these draws.
  device.calls.clear();
  atlas.drawRoundedRect(device, {0, 0, 10, 4}, 12, glm::vec4(1));
  EXPECT_EQ(device.calls.size(), 6u) << "the radius shrinks to half the height; the middle band vanishes";
  device.calls.clear();
  atlas.draw(device, int(UiShape::RoundedRect), {0, 0, 100, 40}, glm::vec4(1), 5);
  EXPECT_EQ(device.calls[0].rect.width, 5) << "a corner radius given wins over the default quarter";
}

// Where a shape's quads cover a point, and whether that quad is plain.
struct Cover {
  int quads = 0;
  bool plain = false;
};
Cover coverAt(const RecordingDevice& device, glm::vec2 p) {
  Cover c;
  for (const auto& call : device.calls) {
    const Rect& r = call.rect;
    // Left and lower edges count as inside, right and upper ones do not, so a point on a shared
    // edge belongs to one quad.
    if (p.x < r.x || p.x >= r.x + r.width || p.y < r.y || p.y >= r.y + r.height) continue;
    ++c.quads;
    // Holds the last quad found, so it has a clear meaning when quads is 1.
    c.plain = call.texture == nullptr;
  }
  return c;
}

TEST(ShapeAtlasTest, BigDiscIsPlainInsideAndTexturedOnlyAlongItsRim) {
  const ShapeAtlas atlas;
  RecordingDevice device;
  device.beginFrame();
  const Rect rect{100, 50, 400, 300};  // stretched, as a widget may be
  atlas.draw(device, int(UiShape::Circle), rect, glm::vec4(1));
  const glm::vec2 centre{300, 200};
  const float radius = 62.0f / 64.0f;  // of the half size: the baked disc's
  for (int i = 0; i < 64; ++i) {
    // One 64th of a full turn in radians, so the loop goes once around the disc.
    const float angle = float(i) * 0.0981748f;
    // Scaled by each half side, so the same fraction of it follows the stretched ellipse.
    const glm::vec2 dir{std::cos(angle) * rect.width * 0.5f, std::sin(angle) * rect.height * 0.5f};
    for (float f : {0.0f, 0.3f, 0.6f, 0.85f}) {
      const Cover c = coverAt(device, centre + dir * f);
      EXPECT_EQ(c.quads, 1) << "inside, at " << f << " of the radius, angle " << angle;
    }
    const Cover rim = coverAt(device, centre + dir * radius);
    EXPECT_EQ(rim.quads, 1) << "the rim itself, angle " << angle;
    EXPECT_FALSE(rim.plain) << "the filtered rim comes from the texture, angle " << angle;
  }
  const auto [area, textured] = areas(device);
  EXPECT_LT(textured, 0.3f * rect.width * rect.height) << "most of the disc is plain";
  // Less than the bounding rectangle, so empty corners outside the disc are not all covered.
  EXPECT_LT(area, rect.width * rect.height);

  device.calls.clear();
  atlas.draw(device, int(UiShape::Circle), {0, 0, 40, 40}, glm::vec4(1));
  ASSERT_EQ(device.calls.size(), 1u) << "a small disc is one quad";
  EXPECT_EQ(device.calls[0].texture, &atlas.image());
}

TEST(ShapeAtlasTest, PlainRectangleFetchesNoTexture) {
  const ShapeAtlas atlas;
  RecordingDevice device;
  device.beginFrame();
  atlas.draw(device, int(UiShape::Rect), {0, 0, 10, 10}, glm::vec4(1));
  // 99 is no known shape and falls back to the plain rectangle.
  atlas.draw(device, 99, {0, 0, 10, 10}, glm::vec4(1));
  atlas.draw(device, int(UiShape::Coin), {0, 0, 10, 10}, glm::vec4(1));
  ASSERT_EQ(device.calls.size(), 3u);
  EXPECT_EQ(device.calls[0].texture, nullptr);
  EXPECT_EQ(device.calls[1].texture, nullptr);
  EXPECT_EQ(device.calls[2].texture, &atlas.image());
}

}  // namespace
}  // namespace cf
