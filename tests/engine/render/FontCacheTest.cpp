#include "engine/render/FontCache.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <string>

#include "engine/io/Files.h"
#include "engine/render/Font.h"
#include "tests/engine/io/TempDir.h"

namespace cf {
namespace {

namespace fs = std::filesystem;

constexpr const char* kSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr float kSize = 20.0f;  // small: quick to bake

using Bytes = std::string;

Bytes readAll(const fs::path& file) { return Files::read(file).value_or(Bytes()); }

void writeAll(const fs::path& file, const Bytes& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
}

// The one atlas file in `folder` (empty path when there is none or more than one).
fs::path onlyFile(const fs::path& folder) {
  fs::path found;
  int count = 0;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    found = entry.path();
    ++count;
  }
  return count == 1 ? found : fs::path();
}

// The checksum after an edit, so that only the edited field is wrong.
void reseal(Bytes& bytes) {
  const std::size_t body = bytes.size() - sizeof(std::uint64_t);
  const std::uint64_t sum = FontCache::hash({reinterpret_cast<const std::uint8_t*>(bytes.data()), body});
  std::memcpy(bytes.data() + body, &sum, sizeof(sum));
}

template <class T>
void poke(Bytes& bytes, std::size_t at, T value) {
  std::memcpy(bytes.data() + at, &value, sizeof(T));
}

std::vector<GlyphQuad> layoutOf(const Font& font) {
  std::vector<GlyphQuad> quads;
  font.layout("Héllo, Wörld! 123", {10, 20}, 33, FontAlign::Centre, quads);
  return quads;
}

void expectSameFont(const Font& a, const Font& b) {
  EXPECT_EQ(a.atlas().width(), b.atlas().width());
  EXPECT_EQ(a.atlas().height(), b.atlas().height());
  EXPECT_TRUE(a.atlas().pixels() == b.atlas().pixels());
  const auto qa = layoutOf(a), qb = layoutOf(b);
  ASSERT_EQ(qa.size(), qb.size());
  for (std::size_t i = 0; i < qa.size(); ++i) {
    EXPECT_EQ(qa[i].min, qb[i].min);
    EXPECT_EQ(qa[i].max, qb[i].max);
    EXPECT_EQ(qa[i].uvMin, qb[i].uvMin);
    EXPECT_EQ(qa[i].uvMax, qb[i].uvMax);
  }
  EXPECT_FLOAT_EQ(a.width("AVAWA", 40), b.width("AVAWA", 40));  // kerning pairs
}

class FontCacheTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { baked = Font::load(kSans, kSize); }
  static void TearDownTestSuite() { baked.reset(); }
  static std::shared_ptr<Font> baked;  // with no cache

  test::TempDir dir;
  FontCache cache{dir / "cache"};
};
std::shared_ptr<Font> FontCacheTest::baked;

TEST_F(FontCacheTest, ASecondLoadReadsTheKeptAtlasBack) {
  const auto first = Font::load(kSans, kSize, {}, &cache);
  const fs::path file = onlyFile(cache.folder());
  ASSERT_FALSE(file.empty());
  const Bytes kept = readAll(file);
  const auto second = Font::load(kSans, kSize, {}, &cache);
  expectSameFont(*baked, *first);
  expectSameFont(*baked, *second);
  EXPECT_EQ(readAll(file), kept);  // read, not written again
  EXPECT_EQ(onlyFile(cache.folder()), file);  // no temporary file left
}

TEST_F(FontCacheTest, EachBakeHasItsOwnFile) {
  Font::load(kSans, kSize, {}, &cache);
  Font::load(kSans, kSize + 1, {}, &cache);         // another size
  Font::load(kSans, kSize, "\u20ac\u03a9", &cache);  // more characters
  Font::load("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", kSize, {}, &cache);  // another font
  EXPECT_EQ(Files::countFiles(cache.folder()), 4);
  const auto euro = Font::load(kSans, kSize, "\u20ac\u03a9", &cache);
  EXPECT_TRUE(euro->hasGlyph(U'\u20ac'));
  EXPECT_EQ(Files::countFiles(cache.folder()), 4);
}

// Whatever is wrong with the file, the load bakes (the same font as with no
// cache) and leaves a good file behind.
TEST_F(FontCacheTest, AnyBadFileIsIgnoredAndWrittenAgain) {
  Font::load(kSans, kSize, {}, &cache);
  const fs::path file = onlyFile(cache.folder());
  ASSERT_FALSE(file.empty());
  const Bytes good = readAll(file);
  constexpr std::size_t kHeader = 48;
  const std::size_t glyphs = (good.size() - kHeader - 8 - std::size_t(baked->atlas().width()) * std::size_t(baked->atlas().height())) / 32;
  const std::size_t firstGlyph = kHeader + 4 * glyphs;
  struct Case {
    const char* what;
    std::function<void(Bytes&)> spoil;
  };
  const Case cases[] = {
      {"empty", [](Bytes& b) { b.clear(); }},
      {"header only", [](Bytes& b) { b.resize(kHeader); }},
      {"one byte short", [](Bytes& b) { b.pop_back(); }},
      {"one byte long", [](Bytes& b) { b.push_back('x'); }},
      {"half of it", [](Bytes& b) { b.resize(b.size() / 2); }},
      {"not an atlas", [](Bytes& b) { b.replace(0, 8, "PNG\r\n\x1a\n\0", 8); }},
      {"a later format", [](Bytes& b) { poke<std::uint32_t>(b, 8, 99); reseal(b); }},
      {"another bake size", [](Bytes& b) { poke<float>(b, 12, kSize + 1); reseal(b); }},
      {"another font", [](Bytes& b) { b[16] ^= 1; reseal(b); }},
      {"an atlas too large", [](Bytes& b) { poke<std::uint32_t>(b, 36, 1u << 20); reseal(b); }},
      {"a zero-width atlas", [](Bytes& b) { poke<std::uint32_t>(b, 36, 0); reseal(b); }},
      {"another character", [](Bytes& b) { poke<std::uint32_t>(b, kHeader, U'\u20ac'); reseal(b); }},
      {"a glyph past the edge", [&](Bytes& b) { poke<std::uint16_t>(b, firstGlyph + 4, 60000); reseal(b); }},
      {"a glyph turned inside out", [&](Bytes& b) { poke<std::uint16_t>(b, firstGlyph, 65535); reseal(b); }},
      {"a glyph offset not a number", [&](Bytes& b) { poke<float>(b, firstGlyph + 8, NAN); reseal(b); }},
      {"one pixel changed", [](Bytes& b) { b[b.size() - 100] ^= 0x40; }},
      {"the checksum changed", [](Bytes& b) { b.back() ^= 1; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes spoilt = good;
    c.spoil(spoilt);
    writeAll(file, spoilt);
    const std::size_t notes = cache.notes().size();
    const auto font = Font::load(kSans, kSize, {}, &cache);
    expectSameFont(*baked, *font);
    EXPECT_EQ(readAll(file), good);
    EXPECT_EQ(cache.notes().size(), notes + 1) << "one note for the debug log saying why";
  }
}

TEST_F(FontCacheTest, AFolderInTheFilesPlaceOnlyCostsTheBake) {
  Font::load(kSans, kSize, {}, &cache);
  const fs::path file = onlyFile(cache.folder());
  ASSERT_FALSE(file.empty());
  fs::remove(file);
  fs::create_directories(file / "inside");
  const auto font = Font::load(kSans, kSize, {}, &cache);
  expectSameFont(*baked, *font);
  EXPECT_TRUE(fs::is_directory(file));
  EXPECT_EQ(Files::countFiles(cache.folder()), 0);  // no temporary file left
}

TEST_F(FontCacheTest, ACacheThatCannotBeMadeOnlyCostsTheBake) {
  writeAll(dir / "file", "not a folder");
  const FontCache nowhere(dir / "file" / "cache");  // under a file: not even root can make it
  const auto font = Font::load(kSans, kSize, {}, &nowhere);
  expectSameFont(*baked, *font);
  EXPECT_TRUE(fs::is_regular_file(dir / "file"));
  ASSERT_EQ(nowhere.notes().size(), 1u);
  EXPECT_NE(nowhere.notes()[0].find("no folder"), std::string::npos) << nowhere.notes()[0];
}

TEST(FontCacheHashTest, EveryByteCounts) {
  std::vector<std::uint8_t> bytes(37, 7);
  const std::uint64_t base = FontCache::hash(bytes);
  EXPECT_EQ(FontCache::hash(bytes), base);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    auto changed = bytes;
    changed[i] ^= 0x80;
    EXPECT_NE(FontCache::hash(changed), base) << "byte " << i;
  }
  bytes.push_back(0);
  EXPECT_NE(FontCache::hash(bytes), base);  // a longer run of the same bytes
}

}  // namespace
}  // namespace cf
