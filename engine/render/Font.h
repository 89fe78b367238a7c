#pragma once
// A TrueType font baked once into an atlas at one pixel size, then laid out
// at any size by scaling. Bakes ASCII and Latin-1 (plus any extra characters
// asked for); characters the font or the atlas lacks are skipped.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Image.h"

namespace cf {

class FontCache;
struct BakedAtlas;

/// Where a line sits on its origin (the UI's TextAlign is a separate, editor-facing enum).
enum class FontAlign { Left, Centre, Right };

/// One glyph's rectangle in screen pixels (y up) and in the atlas (v from the bottom row).
struct GlyphQuad {
  glm::vec2 min;    // bottom-left
  glm::vec2 max;    // top-right
  glm::vec2 uvMin;  // at min
  glm::vec2 uvMax;  // at max
};

class Font {
 public:
  /// Throws std::runtime_error naming the file when it cannot be read or is no font.
  /// extraCharacters (UTF-8) are baked too when the font has them. With a
  /// cache, the atlas is read back from it when it holds this very bake, else
  /// baked and kept there (a cache that cannot be written only costs the bake).
  static std::shared_ptr<Font> load(const std::string& path, float bakedPixelSize = 48.0f,
                                    std::string_view extraCharacters = {}, const FontCache* cache = nullptr);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  const std::string& path() const { return path_; }
  float bakedPixelSize() const { return bakedSize_; }
  /// White glyphs whose alpha is the coverage.
  const Image& atlas() const { return atlas_; }
  bool hasGlyph(char32_t codepoint) const;

  // Metrics at a drawing size: size is the ascent-to-descent height in pixels.
  float ascent(float size) const { return ascent_ * size / bakedSize_; }
  /// Below the baseline, negative.
  float descent(float size) const { return descent_ * size / bakedSize_; }
  /// Baseline to baseline.
  float lineHeight(float size) const { return lineHeight_ * size / bakedSize_; }
  /// Advance width of the widest line ('\n' separates lines).
  float width(std::string_view utf8, float size) const;
  int lineCount(std::string_view utf8) const;

  /// Appends the glyph quads of utf8 to out. origin is the first baseline's
  /// anchor: its left end, centre or right end by align; later lines go down.
  void layout(std::string_view utf8, glm::vec2 origin, float size, FontAlign align,
              std::vector<GlyphQuad>& out) const;

 private:
  struct Glyph;
  Font();
  BakedAtlas bake(const std::vector<char32_t>& codepoints) const;
  void adopt(const BakedAtlas& baked);
  const Glyph* find(char32_t codepoint) const;
  float lineAdvance(std::string_view line, float size) const;

  std::string path_;
  float bakedSize_ = 0.0f;
  float ascent_ = 0.0f, descent_ = 0.0f, lineHeight_ = 0.0f;
  std::vector<unsigned char> data_;
  struct Info;
  std::unique_ptr<Info> info_;
  std::vector<Glyph> glyphs_;  // sorted by codepoint
  Image atlas_;
};

/// Next code point of utf8 from byte i (advanced past it); U+FFFD for bad bytes.
char32_t decodeUtf8(std::string_view utf8, std::size_t& i);

}  // namespace cf
