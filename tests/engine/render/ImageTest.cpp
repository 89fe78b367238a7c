#include "engine/render/Image.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>
#include <unistd.h>

namespace cf {
namespace {

class PngTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() / ("cf-png-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::string file(const char* name) const { return (dir / name).string(); }
  std::filesystem::path dir;
};

TEST_F(PngTest, RoundTripKeepsEveryChannel) {
  const Image image(3, 2, {255, 0, 0, 255,   0, 255, 0, 128,   0, 0, 255, 0,
                           10, 20, 30, 40,   250, 240, 230, 220, 1, 2, 3, 4});
  savePng(file("a.png"), image);
  const Image back = loadPng(file("a.png"));
  ASSERT_EQ(back.width(), 3);
  ASSERT_EQ(back.height(), 2);
  EXPECT_EQ(back.pixels(), image.pixels());
  EXPECT_EQ(back.pixel(1, 0), glm::u8vec4(0, 255, 0, 128));
  EXPECT_EQ(back.pixel(2, 1), glm::u8vec4(1, 2, 3, 4));
}

TEST_F(PngTest, BottomUpBuffersAreFlippedToFileOrder) {
  // What a read-back gives: the first row is the bottom of the picture.
  const std::vector<std::uint8_t> bottomUp{1, 1, 1, 255, 2, 2, 2, 255};
  const Image image = Image::fromBottomUp(1, 2, bottomUp);
  EXPECT_EQ(image.pixel(0, 0), glm::u8vec4(2, 2, 2, 255));
  EXPECT_EQ(image.pixel(0, 1), glm::u8vec4(1, 1, 1, 255));
  savePng(file("b.png"), image);
  EXPECT_EQ(loadPng(file("b.png")).pixel(0, 0), glm::u8vec4(2, 2, 2, 255));
}

TEST_F(PngTest, ErrorsNameTheFile) {
  EXPECT_THROW(
      {
        try {
          loadPng(file("missing.png"));
        } catch (const std::runtime_error& e) {
          EXPECT_NE(std::string(e.what()).find("missing.png"), std::string::npos) << e.what();
          throw;
        }
      },
      std::runtime_error);
  std::ofstream(file("junk.png")) << "not a png";
  EXPECT_THROW(loadPng(file("junk.png")), std::runtime_error);
  EXPECT_THROW(savePng(file("empty.png"), Image()), std::runtime_error);
  EXPECT_THROW(Image(2, 2, std::vector<std::uint8_t>(3)), std::invalid_argument);
}

TEST_F(PngTest, EditsBumpVersionAndCopiesGetNewIds) {
  Image image(2, 2, glm::u8vec4(9));
  const auto version = image.version();
  image.editPixels()[0] = 1;
  EXPECT_GT(image.version(), version);
  const Image copy = image;
  EXPECT_NE(copy.id(), image.id());
  EXPECT_EQ(copy.pixel(0, 0), glm::u8vec4(1, 9, 9, 9));
}

TEST(TextureLevelsTest, RowsFromTheBottomThenBoxFilteredLevelsDownToOne) {
  // 3x2: top row 0, 40, 80; bottom row 120, 160, 200 (grey, opaque).
  std::vector<std::uint8_t> rgba;
  for (const int v : {0, 40, 80, 120, 160, 200}) rgba.insert(rgba.end(), {std::uint8_t(v), std::uint8_t(v), std::uint8_t(v), 255});
  Image image(3, 2, rgba);
  const TextureLevels levels = textureLevels(image);
  EXPECT_EQ(levels.imageId, image.id());
  EXPECT_EQ(levels.version, image.version());
  ASSERT_EQ(levels.levels.size(), 2u);  // 3x2, then 1x1
  ASSERT_EQ(levels.levels[0].size(), 3u * 2u * 4u);
  EXPECT_EQ(levels.levels[0][0], 120);  // the bottom row first
  EXPECT_EQ(levels.levels[0][3 * 4], 0);
  // The 1x1 level: the mean of the 2x2 block at the corner, rounded.
  ASSERT_EQ(levels.levels[1].size(), 4u);
  EXPECT_EQ(levels.levels[1][0], (120 + 160 + 0 + 40 + 2) / 4);
  EXPECT_EQ(levels.levels[1][3], 255);
  image.editPixels()[0] = 7;
  EXPECT_NE(textureLevels(image).version, levels.version);
}

}  // namespace
}  // namespace cf
