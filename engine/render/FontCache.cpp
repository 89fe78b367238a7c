#include "engine/render/FontCache.h"

#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <fstream>
#include <system_error>

#include <fmt/format.h>

#include "engine/io/Bytes.h"
#include "engine/io/Files.h"

namespace cf {

namespace fs = std::filesystem;

namespace {

// Bumped whenever the layout below or what a bake makes changes.
constexpr std::uint32_t kAtlasFormat = 1;
constexpr char kAtlasMagic[8] = {'c', 'f', '-', 'a', 't', 'l', 'a', 's'};
constexpr std::size_t kHeaderBytes = 48;
constexpr std::size_t kGlyphBytes = 4 * sizeof(std::uint16_t) + 5 * sizeof(float);
constexpr std::uint32_t kMaxSide = 4096;    // Font's largest atlas
constexpr std::uint32_t kMaxGlyphs = 1u << 16;

// Plain bytes in and out, in this machine's order (the cache never leaves it).
class Writer {
 public:
  template <class T>
  void put(const T& value) {
    appendBytes(bytes, value);
  }
  std::vector<std::uint8_t> bytes;
};

class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  template <class T>
  T get() {
    T value{};
    if (at_ + sizeof(T) <= bytes_.size()) std::memcpy(&value, bytes_.data() + at_, sizeof(T));
    at_ += sizeof(T);
    return value;
  }
  std::size_t at() const { return at_; }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t at_ = 0;
};

// The float's bits (std::bit_cast is missing from the browser build's library).
std::uint32_t bitsOf(float value) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof(bits));
  return bits;
}

std::size_t expectedSize(std::size_t glyphs, std::size_t width, std::size_t height) {
  return kHeaderBytes + glyphs * (sizeof(std::uint32_t) + kGlyphBytes) + width * height + sizeof(std::uint64_t);
}

bool finite(const BakedGlyph& g) {
  return std::isfinite(g.xoff) && std::isfinite(g.yoff) && std::isfinite(g.xadvance) && std::isfinite(g.xoff2) &&
         std::isfinite(g.yoff2);
}

// Each temporary file its own name, across threads and processes.
fs::path temporaryBeside(const fs::path& file) {
  static std::atomic<unsigned> counter{0};
  return fs::path(fmt::format("{}.tmp-{}-{}", file.string(), ::getpid(), counter++));
}

}  // namespace

FontCache::FontCache(fs::path folder) : folder_(std::move(folder)) {}

std::uint64_t FontCache::hash(std::span<const std::uint8_t> bytes) {
  // FNV-1a over 64-bit words (each step a bijection, so one changed word always
  // changes the result), then the length and a final mix.
  constexpr std::uint64_t kPrime = 0x100000001b3ull;
  std::uint64_t h = 0xcbf29ce484222325ull;
  std::size_t i = 0;
  for (; i + 8 <= bytes.size(); i += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, bytes.data() + i, 8);
    h = (h ^ word) * kPrime;
  }
  for (; i < bytes.size(); ++i) h = (h ^ bytes[i]) * kPrime;
  h = (h ^ bytes.size()) * kPrime;
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdull;
  h ^= h >> 33;
  return h;
}

fs::path FontCache::fileFor(const FontBakeKey& key) const {
  Writer w;
  w.put(kAtlasFormat);
  w.put(key.fontHash);
  w.put(key.fontBytes);
  w.put(bitsOf(key.bakeSize));
  for (const char32_t c : key.codepoints) w.put(static_cast<std::uint32_t>(c));
  return folder_ / fmt::format("atlas-{:016x}.bin", hash(w.bytes));
}

std::optional<BakedAtlas> FontCache::read(const FontBakeKey& key) const {
  const fs::path file = fileFor(key);
  std::error_code ec;
  const std::uintmax_t size = fs::file_size(file, ec);
  // Larger than any atlas could make it: not read at all.
  if (ec || size > expectedSize(kMaxGlyphs, kMaxSide, kMaxSide)) return std::nullopt;
  const auto text = Files::read(file);
  if (!text) return std::nullopt;
  const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(text->data()), text->size());
  const auto refuse = [&](const char* why) {
    notes_.push_back(fmt::format("font cache: {} ignored ({}); baking again", file.string(), why));
    return std::nullopt;
  };
  if (bytes.size() < kHeaderBytes + sizeof(std::uint64_t)) return refuse("too short");
  if (std::memcmp(bytes.data(), kAtlasMagic, sizeof(kAtlasMagic)) != 0) return refuse("not an atlas file");
  Reader r(bytes.subspan(sizeof(kAtlasMagic)));
  const auto format = r.get<std::uint32_t>();
  const auto bakeSize = r.get<std::uint32_t>();
  const auto fontHash = r.get<std::uint64_t>();
  const auto fontBytes = r.get<std::uint64_t>();
  const auto count = r.get<std::uint32_t>();
  const auto width = r.get<std::uint32_t>();
  const auto height = r.get<std::uint32_t>();
  const auto reserved = r.get<std::uint32_t>();
  if (format != kAtlasFormat || reserved != 0) return refuse("another format");
  if (fontHash != key.fontHash || fontBytes != key.fontBytes || bakeSize != bitsOf(key.bakeSize) ||
      count != key.codepoints.size())
    return refuse("made for another font, size or character set");
  if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide || count > kMaxGlyphs)
    return refuse("atlas size out of range");
  if (bytes.size() != expectedSize(count, width, height)) return refuse("wrong length");
  const std::size_t body = bytes.size() - sizeof(std::uint64_t);
  std::uint64_t checksum = 0;
  std::memcpy(&checksum, bytes.data() + body, sizeof(checksum));
  if (checksum != hash(bytes.first(body))) return refuse("checksum differs");

  Reader in(bytes.subspan(kHeaderBytes));
  BakedAtlas atlas;
  atlas.width = static_cast<int>(width);
  atlas.height = static_cast<int>(height);
  for (const char32_t c : key.codepoints)
    if (in.get<std::uint32_t>() != static_cast<std::uint32_t>(c)) return refuse("another character set");
  atlas.glyphs.resize(count);
  for (std::size_t i = 0; i < count; ++i) {
    BakedGlyph& g = atlas.glyphs[i];
    g.codepoint = key.codepoints[i];
    g.x0 = in.get<std::uint16_t>();
    g.y0 = in.get<std::uint16_t>();
    g.x1 = in.get<std::uint16_t>();
    g.y1 = in.get<std::uint16_t>();
    g.xoff = in.get<float>();
    g.yoff = in.get<float>();
    g.xadvance = in.get<float>();
    g.xoff2 = in.get<float>();
    g.yoff2 = in.get<float>();
    if (g.x0 > g.x1 || g.x1 > width || g.y0 > g.y1 || g.y1 > height || !finite(g)) return refuse("glyph out of bounds");
  }
  const std::size_t pixels = std::size_t(width) * height;
  const auto* from = bytes.data() + kHeaderBytes + in.at();
  atlas.coverage.assign(from, from + pixels);
  return atlas;
}

bool FontCache::write(const FontBakeKey& key, const BakedAtlas& atlas) const {
  if (atlas.width <= 0 || atlas.height <= 0 || std::uint32_t(atlas.width) > kMaxSide ||
      std::uint32_t(atlas.height) > kMaxSide || atlas.glyphs.size() != key.codepoints.size() ||
      atlas.coverage.size() != std::size_t(atlas.width) * std::size_t(atlas.height))
    return false;
  Writer w;
  w.bytes.reserve(expectedSize(atlas.glyphs.size(), std::size_t(atlas.width), std::size_t(atlas.height)));
  for (const char c : kAtlasMagic) w.put(c);
  w.put(kAtlasFormat);
  w.put(bitsOf(key.bakeSize));
  w.put(key.fontHash);
  w.put(key.fontBytes);
  w.put(static_cast<std::uint32_t>(key.codepoints.size()));
  w.put(static_cast<std::uint32_t>(atlas.width));
  w.put(static_cast<std::uint32_t>(atlas.height));
  w.put(std::uint32_t{0});
  for (const char32_t c : key.codepoints) w.put(static_cast<std::uint32_t>(c));
  for (const BakedGlyph& g : atlas.glyphs) {
    w.put(g.x0);
    w.put(g.y0);
    w.put(g.x1);
    w.put(g.y1);
    w.put(g.xoff);
    w.put(g.yoff);
    w.put(g.xadvance);
    w.put(g.xoff2);
    w.put(g.yoff2);
  }
  w.bytes.insert(w.bytes.end(), atlas.coverage.begin(), atlas.coverage.end());
  w.put(hash(w.bytes));

  std::string error;
  if (!Files::createFolders(folder_, &error)) {
    notes_.push_back(fmt::format("font cache: no folder {} ({}); atlases are baked at every start", folder_.string(), error));
    return false;
  }
  const fs::path file = fileFor(key);
  const fs::path temporary = temporaryBeside(file);
  bool written = false;
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    written = out && out.write(reinterpret_cast<const char*>(w.bytes.data()), std::streamsize(w.bytes.size())) && out.flush();
  }
  std::error_code ec;
  if (written) fs::rename(temporary, file, ec);
  if (!written || ec) {
    fs::remove(temporary, ec);
    notes_.push_back(fmt::format("font cache: cannot write {}; atlases are baked at every start", file.string()));
    return false;
  }
  return true;
}

}  // namespace cf
