/*
 * Checks that the null device, used through the common interface, counts draw calls anew in each
 * frame while the frame number runs on, and that it reads back zeros.
 */
#include "engine/render/gl/NullDevice.h"

#include <gtest/gtest.h>

#include "engine/render/Primitives.h"

namespace cf {
namespace {

TEST(RenderDeviceTest, NullDeviceCountsEachFrameAndReadsBlank) {
  NullDevice device({30, 40});
  RenderDevice& render = device;  // the game only sees the interface
  const Mesh box = primitives::box();
  const std::vector<Billboard> sparks(5);
  for (int frame = 1; frame <= 2; ++frame) {
    render.beginFrame();
    render.drawSky(glm::vec4(1), glm::vec4(0));
    render.drawMesh(box, Material{}, glm::mat4(1.0f));
    render.drawMesh(box, Material{}, glm::mat4(1.0f));
    render.drawOutline(box, glm::mat4(1.0f), glm::vec4(1), 2.0f);
    render.drawBillboards(sparks);
    // An empty list adds no batch, so the count stays at one.
    render.drawBillboards({});
    render.drawRect({0, 0, 5, 5}, glm::vec4(1));
    render.endFrame();
    EXPECT_EQ(render.stats().frame, std::uint64_t(frame));
    EXPECT_EQ(render.stats().meshes, 2);
    EXPECT_EQ(render.stats().skies, 1);
    EXPECT_EQ(render.stats().outlines, 1);
    EXPECT_EQ(render.stats().billboardBatches, 1);
    EXPECT_EQ(render.stats().billboards, 5);
    EXPECT_EQ(render.stats().rects, 1);
  }
  // Starts with a stray value to show that reading resizes the buffer to 4800 bytes and overwrites
  // what it held.
  std::vector<std::uint8_t> pixels{7};
  render.readPixels(pixels);
  EXPECT_EQ(pixels, std::vector<std::uint8_t>(30 * 40 * 4, 0));
  EXPECT_EQ(render.drawableSize(), glm::ivec2(30, 40));
}

}  // namespace
}  // namespace cf
