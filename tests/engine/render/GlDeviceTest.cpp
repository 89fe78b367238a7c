#include "engine/render/gl/GlDevice.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/string_cast.hpp>
#include <gtest/gtest.h>

#include "engine/render/Primitives.h"

namespace cf {
namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 96;
const glm::vec4 kTop{0.2f, 0.4f, 0.9f, 1.0f};
const glm::vec4 kBottom{0.9f, 0.8f, 0.6f, 1.0f};

glm::ivec4 bytes(glm::vec4 c) { return glm::ivec4(glm::round(c * 255.0f)); }

// Off-screen GL must work wherever the tests run (CI has no display but the
// offscreen driver); a missing context is a failure, never a skip.
class GlDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    try {
      reopen(kWidth, kHeight, true);
    } catch (const std::exception& e) {
      FAIL() << "no off-screen GL: " << e.what();
    }
    ASSERT_EQ(device->drawableSize(), glm::ivec2(kWidth, kHeight));
    device->setCamera(glm::lookAt(glm::vec3(0, 0.6f, 3.0f), glm::vec3(0), glm::vec3(0, 1, 0)),
                      glm::perspective(glm::radians(40.0f), float(kWidth) / kHeight, 0.1f, 50.0f));
    boxMaterial.colour = {0.9f, 0.6f, 0.3f, 1.0f};
  }

  // A fresh off-screen device of this size, with or without a depth buffer.
  void reopen(int width, int height, bool depth) {
    GlContextOptions options;
    options.width = width;
    options.height = height;
    options.offscreen = true;
    options.depth = depth;
    device.reset();
    device = std::make_unique<GlDevice>(std::make_unique<GlContext>(options));
  }

  // One frame: sky, then whatever `draw` adds; returns the read-back pixels.
  template <class F>
  void render(F&& draw) {
    device->beginFrame();
    device->drawSky(kTop, kBottom);
    draw();
    device->endFrame();
    device->readPixels(pixels);
    device->swap();
  }
  void renderBox(const glm::mat4& model = glm::mat4(1.0f)) {
    render([&] { device->drawMesh(box, boxMaterial, model); });
  }

  // x from the left, y from the bottom.
  glm::ivec4 at(int x, int y) const {
    const std::size_t i = (static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)) * 4;
    return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
  }
  static bool near(glm::ivec4 a, glm::ivec4 b, int tolerance = 4) {
    return glm::all(glm::lessThanEqual(glm::abs(a - b), glm::ivec4(tolerance)));
  }
  static int brightness(glm::ivec4 c) { return c.r + c.g + c.b; }
  glm::ivec4 centre() const { return at(kWidth / 2, kHeight / 2); }
  // The sky colour expected in row y.
  static glm::ivec4 skyAt(int y) {
    return bytes(glm::mix(kBottom, kTop, (static_cast<float>(y) + 0.5f) / kHeight));
  }

  std::unique_ptr<GlDevice> device;
  std::vector<std::uint8_t> pixels;
  Mesh box = primitives::box();
  Material boxMaterial;
};

TEST_F(GlDeviceTest, SkyGradientBehindALitBox) {
  renderBox();
  ASSERT_EQ(pixels.size(), std::size_t(kWidth * kHeight * 4));
  EXPECT_TRUE(near(at(kWidth / 2, kHeight - 1), bytes(kTop))) << glm::to_string(at(kWidth / 2, kHeight - 1));
  EXPECT_TRUE(near(at(0, 0), bytes(kBottom))) << glm::to_string(at(0, 0));
  const glm::ivec4 lit = centre();
  EXPECT_FALSE(near(lit, skyAt(kHeight / 2), 20)) << "the box is missing: " << glm::to_string(lit);

  Lighting ambientOnly;
  ambientOnly.intensity = 0.0f;
  device->setLighting(ambientOnly);
  renderBox();
  const glm::ivec4 dark = centre();
  EXPECT_FALSE(near(dark, skyAt(kHeight / 2), 20));
  EXPECT_GT(brightness(lit), brightness(dark) + 60) << glm::to_string(lit) << " vs " << glm::to_string(dark);
}

TEST_F(GlDeviceTest, UnlitDrawsTheFlatColour) {
  boxMaterial.shading = Shading::Unlit;
  renderBox();
  EXPECT_TRUE(near(centre(), bytes(boxMaterial.colour), 2)) << glm::to_string(centre());
}

TEST_F(GlDeviceTest, RimLightsGrazingEdgesOnly) {
  const Mesh ball = primitives::sphere();
  Material dark;
  dark.colour = {0.2f, 0.2f, 0.2f, 1.0f};
  const glm::ivec2 rimPixel(kWidth / 2 + 18, kHeight / 2);  // near the silhouette
  render([&] { device->drawMesh(ball, dark, glm::mat4(1.0f)); });
  const glm::ivec4 plainEdge = at(rimPixel.x, rimPixel.y), plainCentre = centre();
  dark.rimStrength = 2.0f;
  render([&] { device->drawMesh(ball, dark, glm::mat4(1.0f)); });
  EXPECT_GT(brightness(at(rimPixel.x, rimPixel.y)), brightness(plainEdge) + 60)
      << glm::to_string(at(rimPixel.x, rimPixel.y)) << " vs " << glm::to_string(plainEdge);
  EXPECT_LT(brightness(centre()), brightness(plainCentre) + 10);
}

TEST_F(GlDeviceTest, TransparentMaterialBlendsWithTheSky) {
  boxMaterial.shading = Shading::Transparent;
  boxMaterial.colour = {1.0f, 0.0f, 0.0f, 0.5f};
  renderBox();
  const glm::ivec4 c = centre();
  EXPECT_GT(c.r, 100);
  EXPECT_GT(c.b, 60) << "half the sky's blue shows through: " << glm::to_string(c);
}

TEST_F(GlDeviceTest, ChangedMeshIsUploadedAgain) {
  renderBox();
  ASSERT_FALSE(near(centre(), skyAt(kHeight / 2), 20));
  std::vector<glm::vec3> moved = box.positions();
  for (glm::vec3& p : moved) p.x += 10.0f;
  box.setPositions(moved);
  renderBox();
  EXPECT_TRUE(near(centre(), skyAt(kHeight / 2))) << glm::to_string(centre());
}

TEST_F(GlDeviceTest, BrokenMeshIsSkippedNotDrawn) {
  box.setIndices(std::vector<std::uint32_t>{0, 1, 99});
  renderBox();
  EXPECT_TRUE(near(centre(), skyAt(kHeight / 2)));
}

// One call with many copies, one of them mirrored (a run of its own): every
// copy is drawn where its own matrix puts it, and the mirrored one is lit like the others.
TEST_F(GlDeviceTest, CopiesInOneCallAreAllDrawnAndMirroredOnesStayLit) {
  device->setCamera(glm::lookAt(glm::vec3(0, 0, 10), glm::vec3(0), glm::vec3(0, 1, 0)),
                    glm::ortho(-3.2f, 3.2f, -4.8f, 4.8f, 0.1f, 50.0f));
  std::vector<glm::mat4> models;
  std::vector<glm::ivec2> pixelsAt;
  for (int row = 0; row < 6; ++row) {
    for (int column = 0; column < 8; ++column) {
      const glm::vec3 at{-2.8f + 0.8f * float(column), -4.0f + 1.6f * float(row), 0.0f};
      glm::mat4 m = glm::scale(glm::translate(glm::mat4(1.0f), at), glm::vec3(0.5f));
      if (row == 2 && column == 3) m = glm::scale(m, glm::vec3(-1, 1, 1));
      models.push_back(m);
      pixelsAt.push_back({int((at.x + 3.2f) / 6.4f * kWidth), int((at.y + 4.8f) / 9.6f * kHeight)});
    }
  }
  ASSERT_GT(models.size(), 32u);
  const Mesh sphere = primitives::sphere();
  render([&] { device->drawMeshes(sphere, boxMaterial, models); });
  EXPECT_EQ(device->stats().meshes, int(models.size()));
  EXPECT_EQ(device->stats().meshBatches, 1);
  const int plain = brightness(at(pixelsAt[0].x, pixelsAt[0].y));
  for (std::size_t i = 0; i < models.size(); ++i) {
    const glm::ivec4 c = at(pixelsAt[i].x, pixelsAt[i].y);
    EXPECT_FALSE(near(c, skyAt(pixelsAt[i].y), 10)) << "copy " << i << " is missing";
    EXPECT_NEAR(brightness(c), plain, 12) << "copy " << i << ": " << glm::to_string(c);
  }
}

// The sky lies on the far plane: drawn after a mesh, it fills only around it.
TEST_F(GlDeviceTest, SkyAfterAMeshFillsOnlyAroundIt) {
  device->beginFrame();
  device->drawMesh(box, boxMaterial, glm::mat4(1.0f));
  device->drawSky(kTop, kBottom);
  device->endFrame();
  device->readPixels(pixels);
  EXPECT_FALSE(near(centre(), skyAt(kHeight / 2), 20)) << glm::to_string(centre());
  EXPECT_TRUE(near(at(1, 1), skyAt(1)));
  EXPECT_TRUE(near(at(kWidth - 2, kHeight - 2), skyAt(kHeight - 2)));
}

TEST_F(GlDeviceTest, OutlineRingsTheSilhouette) {
  renderBox();
  int edge = kWidth / 2;  // first sky column right of the box, on the centre row
  while (edge < kWidth - 1 && !near(at(edge, kHeight / 2), skyAt(kHeight / 2), 6)) ++edge;
  ASSERT_LT(edge, kWidth - 4);
  const glm::vec4 red{1, 0, 0, 1};
  render([&] {
    device->drawMesh(box, boxMaterial, glm::mat4(1.0f));
    device->drawOutline(box, glm::mat4(1.0f), red, 3.0f);
  });
  EXPECT_TRUE(near(at(edge + 1, kHeight / 2), bytes(red), 8)) << glm::to_string(at(edge + 1, kHeight / 2));
  EXPECT_FALSE(near(centre(), bytes(red), 40)) << "the hull must stay behind the mesh";
  EXPECT_TRUE(near(at(kWidth - 1, kHeight / 2), skyAt(kHeight / 2)));
}

// Each copy of an outlined mesh carries its own width, in one call or in
// calls one after another (each call's copies must not see another's).
TEST_F(GlDeviceTest, OutlineWidthsBelongToTheirCopies) {
  device->setCamera(glm::lookAt(glm::vec3(0, 0, 10), glm::vec3(0), glm::vec3(0, 1, 0)),
                    glm::ortho(-3.2f, 3.2f, -4.8f, 4.8f, 0.1f, 50.0f));
  const glm::vec4 red{1, 0, 0, 1};
  const auto placed = [](float x, float y) { return glm::translate(glm::mat4(1.0f), glm::vec3(x, y, 0.0f)); };
  // How many pixels of the ring show right of a unit box at (x, y).
  const auto ringRightOf = [&](float x, float y) {
    const int row = int((y + 4.8f) / 9.6f * kHeight);
    int column = int((x + 0.5f + 3.2f) / 6.4f * kWidth) + 1;  // just outside the box
    int covered = 0;
    for (; column < kWidth && near(at(column, row), bytes(red), 8); ++column) ++covered;
    return covered;
  };
  const std::vector<OutlineInstance> together{{placed(-1.5f, 2.0f), 1.0f}, {placed(-1.5f, -2.0f), 6.0f}};
  render([&] {
    device->drawOutlines(box, together, red);
    device->drawOutline(box, placed(1.5f, 2.0f), red, 6.0f);
    device->drawOutline(box, placed(1.5f, -2.0f), red, 1.0f);
  });
  // A box's corners are pushed out diagonally: about 0.7 of the width shows beside an edge.
  EXPECT_LE(ringRightOf(-1.5f, 2.0f), 1);
  EXPECT_GE(ringRightOf(-1.5f, -2.0f), 3);
  EXPECT_GE(ringRightOf(1.5f, 2.0f), 3);
  EXPECT_LE(ringRightOf(1.5f, -2.0f), 1);
}

TEST_F(GlDeviceTest, BillboardsAreSoftRoundAndAdditiveAddsUp) {
  const std::vector<Billboard> one{{glm::vec3(0), 1.0f, glm::vec4(1, 0, 1, 1)}};
  render([&] { device->drawBillboards(one); });
  EXPECT_TRUE(near(centre(), glm::ivec4(255, 0, 255, 255), 6)) << glm::to_string(centre());
  EXPECT_EQ(device->stats().billboards, 1);
  // The quad's corner lies outside the disc.
  const glm::ivec2 corner(kWidth / 2 + 19, kHeight / 2 + 19);  // the quad is ~44 px wide
  EXPECT_TRUE(near(at(corner.x, corner.y), skyAt(corner.y), 6)) << glm::to_string(at(corner.x, corner.y));

  const std::vector<Billboard> dim(2, Billboard{glm::vec3(0), 1.0f, glm::vec4(0.2f, 0.2f, 0.2f, 1)});
  render([&] { device->drawBillboards(dim, nullptr, BillboardBlend::Additive); });
  const glm::ivec4 sky = skyAt(kHeight / 2);
  EXPECT_TRUE(near(centre(), glm::min(sky + glm::ivec4(102, 102, 102, 0), glm::ivec4(255)), 6))
      << glm::to_string(centre());
}

TEST_F(GlDeviceTest, RectsUseScreenPixelsAndUprightTextures) {
  // 2x2 picture: top row red, green; bottom row blue, white.
  const Image picture(2, 2, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255});
  render([&] {
    device->drawRect({0, 0, kWidth, kHeight}, glm::vec4(1), &picture);
    device->drawRect({10, 20, 8, 8}, glm::vec4(0, 0, 0, 1));
  });
  EXPECT_TRUE(near(at(3, kHeight - 4), {255, 0, 0, 255}, 6)) << "top left: " << glm::to_string(at(3, kHeight - 4));
  EXPECT_TRUE(near(at(kWidth - 4, kHeight - 4), {0, 255, 0, 255}, 6));
  EXPECT_TRUE(near(at(3, 3), {0, 0, 255, 255}, 6));
  EXPECT_TRUE(near(at(14, 24), {0, 0, 0, 255}, 2));
  EXPECT_FALSE(near(at(14, 30), {0, 0, 0, 255}, 2));
}

// A half-size scene is stretched over the whole drawable; the 2D on top stays pixel-exact.
TEST_F(GlDeviceTest, ScaledSceneIsStretchedUnderFullSize2d) {
  renderBox();
  const std::vector<std::uint8_t> full = pixels;
  device->setSceneScale(0.5f);
  render([&] {
    device->drawMesh(box, boxMaterial, glm::mat4(1.0f));
    device->drawRect({10, 20, 7, 7}, glm::vec4(0, 0, 0, 1));
  });
  EXPECT_EQ(device->stats().sceneSize, glm::ivec2(kWidth / 2, kHeight / 2));
  EXPECT_TRUE(near(at(kWidth / 2, kHeight - 1), bytes(kTop), 6)) << glm::to_string(at(kWidth / 2, kHeight - 1));
  EXPECT_TRUE(near(at(0, 0), bytes(kBottom), 6));
  int differing = 0;
  for (std::size_t i = 0; i < full.size(); i += 4) differing += std::abs(int(full[i]) - int(pixels[i])) > 24;
  EXPECT_LT(differing, kWidth * kHeight / 20) << "the stretched scene should match the full one but for its edges";
  EXPECT_TRUE(near(at(10, 20), {0, 0, 0, 255}, 2));
  EXPECT_TRUE(near(at(16, 26), {0, 0, 0, 255}, 2));
  EXPECT_FALSE(near(at(17, 27), {0, 0, 0, 255}, 20));

  device->setSceneScale(1.0f);
  renderBox();
  EXPECT_EQ(device->stats().sceneSize, glm::ivec2(kWidth, kHeight));
  EXPECT_EQ(pixels, full);
}

// Without a depth buffer on the drawable the scene goes through the device's own
// target at every scale, depth-tested there, and looks as it does drawn straight,
// 2D over it included (there a software GL may take other paths for the stretch
// and the quads: colours must not swap nor textured quads go blank).
TEST_F(GlDeviceTest, DrawableWithoutDepthDrawsTheSceneThroughItsTarget) {
  Material far;
  far.colour = {0.9f, 0.1f, 0.1f, 1.0f};
  const Image picture(2, 2, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255});
  auto scene = [&] {
    device->drawMesh(box, boxMaterial, glm::mat4(1.0f));
    device->drawMesh(box, far, glm::translate(glm::mat4(1.0f), glm::vec3(0.3f, 0.0f, -1.0f)));  // hidden in part
    device->drawRect({10, 20, 7, 7}, glm::vec4(0, 0, 0, 1));
    device->drawRect({4, 60, 16, 16}, glm::vec4(1.0f, 1.0f, 1.0f, 0.8f), &picture);
    device->drawRect({40, 4, 20, 12}, glm::vec4(0.3f, 0.6f, 0.9f, 0.7f));
  };
  render(scene);
  const std::vector<std::uint8_t> straight = pixels;
  const glm::ivec4 nearBox = centre();
  reopen(kWidth, kHeight, false);
  device->setCamera(glm::lookAt(glm::vec3(0, 0.6f, 3.0f), glm::vec3(0), glm::vec3(0, 1, 0)),
                    glm::perspective(glm::radians(40.0f), float(kWidth) / kHeight, 0.1f, 50.0f));
  render(scene);
  EXPECT_EQ(device->stats().sceneSize, glm::ivec2(kWidth, kHeight));
  EXPECT_TRUE(near(centre(), nearBox, 2)) << "the far box was drawn over the near one: " << glm::to_string(centre());
  int differing = 0;
  for (std::size_t i = 0; i < pixels.size(); ++i) differing += std::abs(int(pixels[i]) - int(straight[i])) > 2;
  EXPECT_EQ(differing, 0);
}

// On a full-HD drawable the UI's images are drawn about their own size or
// larger and sampled from their full-size level alone: a picture shrunk to one
// pixel shows its middle, not the mean of all of it. Drawn big they keep their
// colours (no swap, nothing blank), through the scene target as on screen.
TEST_F(GlDeviceTest, FullHdDrawableSamplesUiImagesAtFullSize) {
  std::vector<std::uint8_t> dark(8 * 8 * 4, 0);
  for (int y = 3; y <= 4; ++y)
    for (int x = 3; x <= 4; ++x) std::fill_n(dark.begin() + (y * 8 + x) * 4, 3, std::uint8_t(255));
  for (std::size_t i = 3; i < dark.size(); i += 4) dark[i] = 255;
  const Image middle(8, 8, std::move(dark));
  const Image picture(2, 2, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255});
  const auto shrunk = [&](int width, int height) {
    reopen(width, height, false);
    device->setSceneScale(0.5f);
    device->beginFrame();
    device->drawSky(kTop, kBottom);
    device->drawRect({0, 0, 1, 1}, glm::vec4(1), &middle);
    device->drawRect({100, 100, 64, 64}, glm::vec4(1), &picture);
    device->endFrame();
    device->readPixels(pixels);
    const auto pixel = [&](int x, int y) {
      const std::size_t i = (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4;
      return glm::ivec4(pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]);
    };
    EXPECT_TRUE(near(pixel(104, 160), {255, 0, 0, 255}, 6)) << glm::to_string(pixel(104, 160));
    EXPECT_TRUE(near(pixel(104, 104), {0, 0, 255, 255}, 6)) << glm::to_string(pixel(104, 104));
    return pixel(0, 0).r;
  };
  EXPECT_GT(shrunk(1080, 1200), 200) << "full HD: the full-size level";
  EXPECT_LT(shrunk(540, 960), 60) << "smaller: the mipmaps' mean";
}

// Compiling ahead draws nothing anyone sees, at either scale, and plain quads
// look the same, but for a step of rounding, before their own program is
// ready (they sample white meanwhile) and after.
TEST_F(GlDeviceTest, CompilingAheadChangesNoPixel) {
  const Image picture(2, 2, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255});
  const std::vector<Billboard> sparks(2, Billboard{glm::vec3(0), 1.0f, glm::vec4(0.2f, 0.5f, 0.2f, 0.6f)});
  Material glass = boxMaterial;
  glass.shading = Shading::Transparent;
  glass.colour.a = 0.5f;
  const auto frame = [&] {
    render([&] {
      device->drawMesh(box, boxMaterial, glm::mat4(1.0f));
      device->drawOutline(box, glm::mat4(1.0f), glm::vec4(1.0f), 2.0f);
      device->drawMesh(box, glass, glm::translate(glm::mat4(1.0f), glm::vec3(0.4f, 0.3f, 0.5f)));
      device->drawBillboards(sparks);
      device->drawRect({4, 4, 20, 12}, glm::vec4(0.3f, 0.6f, 0.9f, 0.7f));
      device->drawRect({30, 40, 16, 16}, glm::vec4(1), &picture);
    });
    return pixels;
  };
  for (const float scale : {1.0f, 0.5f}) {
    SCOPED_TRACE(scale);
    device.reset();
    SetUp();  // a fresh device, nothing compiled ahead yet
    device->setSceneScale(scale);
    const std::vector<std::uint8_t> before = frame();
    int steps = 0;
    EXPECT_FALSE(device->firstFrameCompiled());
    while (device->compileAhead(scale)) ASSERT_LT(++steps, 64) << "compiling ahead never ends";
    EXPECT_TRUE(device->firstFrameCompiled());
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    // A blended plain quad may round one step apart on the two programs.
    const std::vector<std::uint8_t> after = frame();
    ASSERT_EQ(after.size(), before.size());
    int worst = 0;
    for (std::size_t i = 0; i < after.size(); ++i) worst = std::max(worst, std::abs(int(after[i]) - int(before[i])));
    EXPECT_LE(worst, 1);
  }
}

// The scene target compiling ahead makes holds no frame yet: a panel over the
// very first frame still gets the world drawn under it.
TEST_F(GlDeviceTest, AFirstFrameAfterCompilingAheadKeepsNothing) {
  while (device->compileAhead(1.0f)) {
  }
  device->holdScene(true);
  renderBox();
  EXPECT_FALSE(device->stats().sceneHeld);
  EXPECT_FALSE(near(centre(), skyAt(kHeight / 2), 20)) << "the box is missing: " << glm::to_string(centre());
}

TEST_F(GlDeviceTest, TextDrawsInsideItsMeasuredBox) {
  const auto font = Font::load("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", 32.0f);
  const glm::vec2 origin{4, 40};
  const float size = 24.0f;
  render([&] { device->drawText(*font, "Hi", origin, size, glm::vec4(0, 0, 0, 1)); });
  const float right = origin.x + font->width("Hi", size);
  int inked = 0, stray = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      if (brightness(at(x, y)) > 200) continue;
      const bool inside = x >= origin.x - 1 && x <= right + 1 && y >= origin.y + font->descent(size) - 1 &&
                          y <= origin.y + font->ascent(size) + 1;
      (inside ? inked : stray)++;
    }
  }
  EXPECT_GT(inked, 40);
  EXPECT_EQ(stray, 0);
}

// Upload levels made ahead (on another thread, in the game) draw as those made
// at the upload; levels of an older version of the picture are not used.
TEST_F(GlDeviceTest, LevelsMadeAheadDrawAsThoseMadeAtTheUpload) {
  std::vector<std::uint8_t> rgba(8 * 6 * 4);
  for (std::size_t i = 0; i < rgba.size(); ++i) rgba[i] = std::uint8_t((i * 37 + i / 7) % 256);
  const auto drawn = [&](const Image& picture) {
    render([&] {
      device->drawRect({0, 0, kWidth, kHeight}, glm::vec4(1), &picture);
      device->drawRect({4, 4, 3, 2}, glm::vec4(1), &picture);  // through the mipmaps
    });
    return pixels;
  };
  const Image plain(8, 6, rgba);
  const auto expected = drawn(plain);
  const Image ahead(8, 6, rgba);
  device->adoptTextureLevels(textureLevels(ahead));
  EXPECT_TRUE(drawn(ahead) == expected);
  // What is adopted is what is drawn: levels of black handed over for a picture.
  const Image picture(8, 6, rgba);
  TextureLevels black = textureLevels(Image(8, 6, glm::u8vec4(0, 0, 0, 255)));
  black.imageId = picture.id();
  black.version = picture.version();
  device->adoptTextureLevels(std::move(black));
  drawn(picture);
  EXPECT_EQ(centre(), glm::ivec4(0, 0, 0, 255));
  Image edited(8, 6, std::vector<std::uint8_t>(rgba.size(), 0));
  device->adoptTextureLevels(textureLevels(edited));
  edited.editPixels() = rgba;
  EXPECT_TRUE(drawn(edited) == expected) << "stale levels were used";
}

TEST_F(GlDeviceTest, UnusedGpuCopiesAreFreed) {
  {
    const Mesh temporary = primitives::sphere();
    render([&] { device->drawMesh(temporary, boxMaterial, glm::mat4(1.0f)); });
  }
  EXPECT_EQ(device->cachedMeshes(), 2u) << "the sphere and the sky's quad";
  for (int i = 0; i < 800; ++i) {
    device->beginFrame();
    device->endFrame();
  }
  EXPECT_EQ(device->cachedMeshes(), 0u);
}


// A program that is broken says which program and which step, with the compiler's log.
TEST_F(GlDeviceTest, ABrokenProgramThrowsNamingItAndTheStep) {
  const char* vertex = "#version 300 es\nin vec4 aPosition; out vec2 vUv;\nvoid main() { vUv = aPosition.xy; gl_Position = aPosition; }\n";
  const char* fragment = "#version 300 es\nprecision mediump float; in vec2 vUv; out vec4 colour;\nvoid main() { colour = vec4(vUv, 0.0, 1.0); }\n";
  // Reads a varying the vertex shader never writes: both compile, the link fails.
  const char* unmatched = "#version 300 es\nprecision mediump float; in vec3 vMissing; out vec4 colour;\nvoid main() { colour = vec4(vMissing, 1.0); }\n";
  const char* broken = "#version 300 es\nvoid main() { this is not GLSL; }\n";
  const struct {
    const char* vertex;
    const char* fragment;
    const char* says;
  } cases[] = {{broken, fragment, "test vertex shader does not compile"},
               {vertex, broken, "test fragment shader does not compile"},
               {vertex, unmatched, "test program does not link"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.says);
    try {
      GlProgram program("test", c.vertex, c.fragment);
      ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
    }
  }
  GlProgram good("test", vertex, fragment);
  EXPECT_NE(good.id(), 0u);
  EXPECT_EQ(good.uniforms().texture, -1);
}

}  // namespace
}  // namespace cf
