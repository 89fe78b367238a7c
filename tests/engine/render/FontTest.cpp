#include "engine/render/Font.h"

#include <gtest/gtest.h>

namespace cf {
namespace {

constexpr const char* kSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

class FontTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { font = Font::load(kSans, 32.0f); }
  static void TearDownTestSuite() { font.reset(); }
  static std::shared_ptr<Font> font;

  std::vector<GlyphQuad> layout(std::string_view text, glm::vec2 origin = {0, 0}, float size = 32.0f,
                                FontAlign align = FontAlign::Left) {
    std::vector<GlyphQuad> quads;
    font->layout(text, origin, size, align, quads);
    return quads;
  }
};
std::shared_ptr<Font> FontTest::font;

TEST_F(FontTest, BakesLatin1AndSkipsWhatTheFontLacks) {
  EXPECT_TRUE(font->hasGlyph(U'A'));
  EXPECT_TRUE(font->hasGlyph(U'é'));
  EXPECT_TRUE(font->hasGlyph(U'ÿ'));
  EXPECT_FALSE(font->hasGlyph(U'中'));
  EXPECT_FALSE(font->atlas().empty());
  // Glyph coverage lands in the atlas' alpha.
  int covered = 0;
  for (std::size_t i = 3; i < font->atlas().pixels().size(); i += 4) covered += font->atlas().pixels()[i] > 128;
  EXPECT_GT(covered, 1000);
}

TEST_F(FontTest, MetricsScaleWithSize) {
  EXPECT_GT(font->ascent(32), 0.0f);
  EXPECT_LT(font->descent(32), 0.0f);
  EXPECT_GE(font->lineHeight(32), font->ascent(32) - font->descent(32));
  EXPECT_NEAR(font->width("Hello", 64), 2.0f * font->width("Hello", 32), 1e-3f);
  EXPECT_GT(font->width("AB", 32), font->width("A", 32));
  EXPECT_EQ(font->width("", 32), 0.0f);
  EXPECT_NEAR(font->width("ab\nabcd\nc", 32), font->width("abcd", 32), 1e-4f);
  EXPECT_EQ(font->lineCount("ab\nabcd\nc"), 3);
}

TEST_F(FontTest, LayoutMakesOneQuadPerVisibleGlyph) {
  EXPECT_EQ(layout("A b").size(), 2u);  // the space only advances
  EXPECT_EQ(layout("第1关").size(), 1u);  // Chinese is absent from this font: skipped
  EXPECT_NEAR(font->width("第1关", 32), font->width("1", 32), 1e-4f);
  const auto quads = layout("Ag", {10, 100});
  ASSERT_EQ(quads.size(), 2u);
  EXPECT_GE(quads[0].min.x, 10.0f);
  EXPECT_GT(quads[0].max.y, 100.0f);           // the capital rises above the baseline
  EXPECT_NEAR(quads[0].min.y, 100.0f, 1.5f);   // and sits on it
  EXPECT_LT(quads[1].min.y, 100.0f);           // the g hangs below
  EXPECT_GT(quads[1].min.x, quads[0].min.x);
  for (const GlyphQuad& q : quads) {
    EXPECT_LT(q.uvMin.x, q.uvMax.x);
    EXPECT_LT(q.uvMin.y, q.uvMax.y);  // v grows upwards like y
  }
}

TEST_F(FontTest, AlignmentAndLinesMoveTheQuads) {
  const float w = font->width("Hi", 32);
  const auto left = layout("Hi", {100, 50});
  const auto centre = layout("Hi", {100, 50}, 32, FontAlign::Centre);
  const auto right = layout("Hi", {100, 50}, 32, FontAlign::Right);
  EXPECT_NEAR(left[0].min.x - centre[0].min.x, w / 2, 1e-3f);
  EXPECT_NEAR(left[0].min.x - right[0].min.x, w, 1e-3f);
  const auto lines = layout("H\nH", {0, 50});
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NEAR(lines[0].min.y - lines[1].min.y, font->lineHeight(32), 1e-3f);
  EXPECT_NEAR(lines[0].min.x, lines[1].min.x, 1e-4f);
}

TEST_F(FontTest, ExtraCharactersAreBakedWhenPresent) {
  const auto bold = Font::load(kBold, 24.0f, "€ΩЖ中");
  EXPECT_TRUE(bold->hasGlyph(U'€'));
  EXPECT_TRUE(bold->hasGlyph(U'Ж'));
  EXPECT_FALSE(bold->hasGlyph(U'中'));
}

TEST_F(FontTest, BadFilesThrowNamingThePath) {
  try {
    Font::load("/nonexistent/font.ttf");
    FAIL() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("/nonexistent/font.ttf"), std::string::npos);
  }
  EXPECT_THROW(Font::load("/etc/hostname"), std::runtime_error);
}

TEST(FontUtf8Test, DecodesAndReplacesBadBytes) {
  const std::string text = "a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80\xFF\xE4";
  std::vector<char32_t> out;
  for (std::size_t i = 0; i < text.size();) out.push_back(decodeUtf8(text, i));
  EXPECT_EQ(out, (std::vector<char32_t>{U'a', U'é', U'中', U'😀', 0xFFFD, 0xFFFD}));
}

}  // namespace
}  // namespace cf
