#pragma once
// Font atlases baked before, kept as files in a folder (the user's cache), so
// that a start reads them back instead of rasterising every glyph again. A
// file is used only when every part of it checks out against what the bake
// would be made from (the font's bytes, the size, the characters); anything
// else (missing, short, from another font or format, damaged) is ignored and
// the atlas is baked and written again.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace cf {

/// One glyph's place in a baked atlas, as stb_truetype packs it.
struct BakedGlyph {
  char32_t codepoint = 0;
  std::uint16_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // atlas pixels, rows from the top
  float xoff = 0, yoff = 0, xadvance = 0, xoff2 = 0, yoff2 = 0;
};

/// A font's glyphs packed into one coverage image.
struct BakedAtlas {
  int width = 0, height = 0;
  std::vector<std::uint8_t> coverage;  // width * height bytes, rows from the top
  std::vector<BakedGlyph> glyphs;      // in the order of the key's code points
};

/// What a bake is made from: the cache file's name comes from it, and a file is
/// used only when it was written for exactly this.
struct FontBakeKey {
  std::uint64_t fontHash = 0;   // FontCache::hash of the font file's bytes
  std::uint64_t fontBytes = 0;  // the font file's size
  float bakeSize = 0;
  std::vector<char32_t> codepoints;  // baked, sorted
};

class FontCache {
 public:
  /// Files in `folder`, which is made when first written to.
  explicit FontCache(std::filesystem::path folder);

  /// The atlas kept for `key`: nothing when there is no file for it, or the file
  /// fails any check (size, format, key, bounds, checksum).
  std::optional<BakedAtlas> read(const FontBakeKey& key) const;
  /// Keeps `atlas` for `key`, written to a temporary file that is then renamed
  /// over the old one, so a reader never sees half a file. False, with nothing
  /// left behind, when the folder cannot be made or written.
  bool write(const FontBakeKey& key, const BakedAtlas& atlas) const;
  /// Where `key`'s atlas is kept.
  std::filesystem::path fileFor(const FontBakeKey& key) const;
  const std::filesystem::path& folder() const { return folder_; }

  /// A 64-bit hash of `bytes`, the same in every run and build.
  static std::uint64_t hash(std::span<const std::uint8_t> bytes);

  /// Why files were ignored or not written, for the debug log (kept rather than
  /// logged: the cache is used on a worker thread, the log is the main thread's).
  const std::vector<std::string>& notes() const { return notes_; }

 private:
  std::filesystem::path folder_;
  mutable std::vector<std::string> notes_;
};

}  // namespace cf
