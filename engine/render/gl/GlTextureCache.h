#pragma once
// GPU copies of Images, keyed by Image::id() and refreshed when version() moves.
// Entries not used for a while are freed, so dead images do not pile up.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include <GLES3/gl3.h>

#include "engine/render/Image.h"

namespace cf {

class GlTextureCache {
 public:
  GlTextureCache();
  ~GlTextureCache();
  GlTextureCache(const GlTextureCache&) = delete;
  GlTextureCache& operator=(const GlTextureCache&) = delete;

  /// The texture for image (1x1 white for null or empty images), sampled through
  /// its mipmaps or, when `mipmaps` is false, from its full-size level alone.
  GLuint get(const Image* image, std::uint64_t frame, bool mipmaps = true);
  GLuint white() const { return white_; }
  /// Levels made ahead (textureLevels, on another thread): the first upload of
  /// that image at that version takes them instead of making its own.
  void adopt(TextureLevels levels);
  /// Frees textures unused for `idleFrames` frames.
  void sweep(std::uint64_t frame, std::uint64_t idleFrames);
  std::size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    GLuint texture = 0;
    std::uint32_t version = 0;
    std::uint64_t lastFrame = 0;
    bool mipmaps = true;  // as sampled now
  };
  void upload(Entry& entry, const Image& image);

  std::unordered_map<std::uint64_t, Entry> entries_;
  std::unordered_map<std::uint64_t, TextureLevels> adopted_;  // by image id, until uploaded
  GLuint white_ = 0;
};

}  // namespace cf
