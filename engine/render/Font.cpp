#include "engine/render/Font.h"

#include <algorithm>
#include <stdexcept>

#include <fmt/format.h>
#include <stb/stb_truetype.h>

#include "engine/io/Files.h"
#include "engine/render/FontCache.h"

// stb_truetype's implementation comes compiled in Debian's libstb.

namespace cf {

struct Font::Info {
  stbtt_fontinfo font{};
  float scale = 1.0f;  // font units to baked pixels
};

struct Font::Glyph {
  char32_t codepoint;
  int index;  // glyph index in the font, for kerning
  stbtt_packedchar packed;
};

namespace {

constexpr int kPadding = 3;  // keeps neighbours out of the filtered (and mip-mapped) edges
constexpr int kMaxAtlas = 4096;

std::vector<unsigned char> readFontBytes(const std::string& path) {
  const auto bytes = Files::read(path);
  if (!bytes) throw std::runtime_error(fmt::format("cannot open font '{}'", path));
  return {bytes->begin(), bytes->end()};
}

// Latin-1 and the extras the font really has, sorted and unique.
std::vector<char32_t> wantedCodepoints(const stbtt_fontinfo& font, std::string_view extra) {
  std::vector<char32_t> wanted;
  for (char32_t c = 32; c < 256; ++c) {
    if (c < 127 || c >= 160) wanted.push_back(c);
  }
  for (std::size_t i = 0; i < extra.size();) wanted.push_back(decodeUtf8(extra, i));
  std::sort(wanted.begin(), wanted.end());
  wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
  std::erase_if(wanted, [&](char32_t c) { return stbtt_FindGlyphIndex(&font, static_cast<int>(c)) == 0; });
  return wanted;
}

// Pixels of the glyphs' boxes with their padding, as the packer sizes them.
std::size_t glyphArea(const stbtt_fontinfo& font, float scale, const std::vector<int>& codes) {
  std::size_t area = 0;
  for (const int code : codes) {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetCodepointBitmapBox(&font, code, scale, scale, &x0, &y0, &x1, &y1);
    area += std::size_t(x1 - x0 + kPadding) * std::size_t(y1 - y0 + kPadding);
  }
  return area;
}

bool tryPack(const std::vector<unsigned char>& data, float size, std::vector<int>& codes,
             std::vector<stbtt_packedchar>& packed, std::vector<unsigned char>& coverage, int width, int height) {
  coverage.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
  stbtt_pack_context context;
  if (stbtt_PackBegin(&context, coverage.data(), width, height, 0, kPadding, nullptr) == 0) return false;
  stbtt_pack_range range{};
  range.font_size = size;
  range.array_of_unicode_codepoints = codes.data();
  range.num_chars = static_cast<int>(codes.size());
  range.chardata_for_range = packed.data();
  const int ok = stbtt_PackFontRanges(&context, data.data(), 0, &range, 1);
  stbtt_PackEnd(&context);
  return ok != 0;
}

}  // namespace

Font::Font() : info_(std::make_unique<Info>()) {}
Font::~Font() = default;

std::shared_ptr<Font> Font::load(const std::string& path, float bakedPixelSize, std::string_view extraCharacters,
                                 const FontCache* cache) {
  std::shared_ptr<Font> font(new Font());
  font->path_ = path;
  font->bakedSize_ = std::max(bakedPixelSize, 1.0f);
  font->data_ = readFontBytes(path);
  stbtt_fontinfo& info = font->info_->font;
  const unsigned char* bytes = font->data_.data();
  // stb reads the header without bounds checks: refuse anything shorter than one.
  const int offset = font->data_.size() < 12 ? -1 : stbtt_GetFontOffsetForIndex(bytes, 0);
  if (offset < 0 || stbtt_InitFont(&info, bytes, offset) == 0) {
    throw std::runtime_error(fmt::format("'{}' is not a TrueType font", path));
  }
  font->info_->scale = stbtt_ScaleForPixelHeight(&info, font->bakedSize_);
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
  font->ascent_ = static_cast<float>(ascent) * font->info_->scale;
  font->descent_ = static_cast<float>(descent) * font->info_->scale;
  font->lineHeight_ = static_cast<float>(ascent - descent + gap) * font->info_->scale;
  std::vector<char32_t> wanted = wantedCodepoints(info, extraCharacters);
  if (cache == nullptr) {
    font->adopt(font->bake(wanted));
    return font;
  }
  FontBakeKey key{FontCache::hash(font->data_), font->data_.size(), font->bakedSize_, std::move(wanted)};
  if (auto kept = cache->read(key)) {
    font->adopt(*kept);
  } else {
    const BakedAtlas baked = font->bake(key.codepoints);
    cache->write(key, baked);
    font->adopt(baked);
  }
  return font;
}

// Packs into the smallest power-of-two atlas that holds every glyph.
BakedAtlas Font::bake(const std::vector<char32_t>& codepoints) const {
  std::vector<int> codes(codepoints.begin(), codepoints.end());
  std::vector<stbtt_packedchar> packed(codes.size());
  BakedAtlas baked;
  int width = 256, height = 256;
  const auto grow = [&] {
    if (width >= kMaxAtlas && height >= kMaxAtlas) {
      throw std::runtime_error(fmt::format("font '{}' at {} px does not fit a {}x{} atlas", path_, bakedSize_,
                                           kMaxAtlas, kMaxAtlas));
    }
    (width <= height ? width : height) *= 2;
  };
  // A try renders every glyph that fits before it fails: atlases smaller than
  // the glyphs' boxes put together cannot hold them and are not tried.
  const std::size_t area = glyphArea(info_->font, info_->scale, codes);
  while (std::size_t(width) * std::size_t(height) < area) grow();
  while (!tryPack(data_, bakedSize_, codes, packed, baked.coverage, width, height)) grow();
  baked.width = width;
  baked.height = height;
  baked.glyphs.reserve(codepoints.size());
  for (std::size_t i = 0; i < codepoints.size(); ++i) {
    const stbtt_packedchar& p = packed[i];
    baked.glyphs.push_back({codepoints[i], p.x0, p.y0, p.x1, p.y1, p.xoff, p.yoff, p.xadvance, p.xoff2, p.yoff2});
  }
  return baked;
}

void Font::adopt(const BakedAtlas& baked) {
  glyphs_.clear();
  glyphs_.reserve(baked.glyphs.size());
  for (const BakedGlyph& g : baked.glyphs) {
    const stbtt_packedchar packed{g.x0, g.y0, g.x1, g.y1, g.xoff, g.yoff, g.xadvance, g.xoff2, g.yoff2};
    glyphs_.push_back({g.codepoint, stbtt_FindGlyphIndex(&info_->font, static_cast<int>(g.codepoint)), packed});
  }
  std::vector<std::uint8_t> rgba(baked.coverage.size() * 4, 255);
  for (std::size_t i = 0; i < baked.coverage.size(); ++i) rgba[i * 4 + 3] = baked.coverage[i];
  atlas_ = Image(baked.width, baked.height, std::move(rgba));
}

const Font::Glyph* Font::find(char32_t codepoint) const {
  auto it = std::lower_bound(glyphs_.begin(), glyphs_.end(), codepoint,
                             [](const Glyph& g, char32_t c) { return g.codepoint < c; });
  return it != glyphs_.end() && it->codepoint == codepoint ? &*it : nullptr;
}

bool Font::hasGlyph(char32_t codepoint) const { return find(codepoint) != nullptr; }

float Font::lineAdvance(std::string_view line, float size) const {
  const float k = size / bakedSize_;
  float pen = 0.0f;
  const Glyph* previous = nullptr;
  for (std::size_t i = 0; i < line.size();) {
    const Glyph* glyph = find(decodeUtf8(line, i));
    if (glyph == nullptr) continue;
    if (previous != nullptr) {
      pen += static_cast<float>(stbtt_GetGlyphKernAdvance(&info_->font, previous->index, glyph->index)) *
             info_->scale * k;
    }
    pen += glyph->packed.xadvance * k;
    previous = glyph;
  }
  return pen;
}

namespace {

template <class F>
void forEachLine(std::string_view text, F&& f) {
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find('\n', start);
    f(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return;
    start = end + 1;
  }
}

}  // namespace

float Font::width(std::string_view utf8, float size) const {
  float widest = 0.0f;
  forEachLine(utf8, [&](std::string_view line) { widest = std::max(widest, lineAdvance(line, size)); });
  return widest;
}

int Font::lineCount(std::string_view utf8) const {
  return static_cast<int>(std::count(utf8.begin(), utf8.end(), '\n')) + 1;
}

void Font::layout(std::string_view utf8, glm::vec2 origin, float size, FontAlign align,
                  std::vector<GlyphQuad>& out) const {
  const float k = size / bakedSize_;
  const float w = static_cast<float>(atlas_.width()), h = static_cast<float>(atlas_.height());
  glm::vec2 baseline = origin;
  forEachLine(utf8, [&](std::string_view line) {
    const float shift = align == FontAlign::Left ? 0.0f : lineAdvance(line, size) * (align == FontAlign::Centre ? 0.5f : 1.0f);
    float pen = baseline.x - shift;
    const Glyph* previous = nullptr;
    for (std::size_t i = 0; i < line.size();) {
      const Glyph* glyph = find(decodeUtf8(line, i));
      if (glyph == nullptr) continue;
      if (previous != nullptr) {
        pen += static_cast<float>(stbtt_GetGlyphKernAdvance(&info_->font, previous->index, glyph->index)) *
               info_->scale * k;
      }
      const stbtt_packedchar& p = glyph->packed;
      if (p.x1 > p.x0 && p.y1 > p.y0) {
        // stb measures y downwards from the baseline; the screen's y goes up.
        out.push_back({{pen + p.xoff * k, baseline.y - p.yoff2 * k},
                       {pen + p.xoff2 * k, baseline.y - p.yoff * k},
                       {p.x0 / w, 1.0f - p.y1 / h},
                       {p.x1 / w, 1.0f - p.y0 / h}});
      }
      pen += p.xadvance * k;
      previous = glyph;
    }
    baseline.y -= lineHeight(size);
  });
}

char32_t decodeUtf8(std::string_view utf8, std::size_t& i) {
  constexpr char32_t kBad = 0xFFFD;
  const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(utf8[at]); };
  const unsigned char lead = byte(i++);
  if (lead < 0x80) return lead;
  int extra = 0;
  char32_t c = 0;
  if ((lead & 0xE0) == 0xC0) {
    extra = 1;
    c = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2;
    c = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3;
    c = lead & 0x07;
  } else {
    return kBad;
  }
  for (int k = 0; k < extra; ++k) {
    if (i >= utf8.size() || (byte(i) & 0xC0) != 0x80) return kBad;
    c = (c << 6) | (byte(i++) & 0x3F);
  }
  return c;
}

}  // namespace cf
