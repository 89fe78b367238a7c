#include "engine/render/gl/GlTextureCache.h"

#include <algorithm>

namespace cf {

namespace {

void setSampling(bool mipmaps) {
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// One mipmap level from the one above: each texel the mean of up to 2x2 texels.
void halve(const std::vector<std::uint8_t>& from, int width, int height, std::vector<std::uint8_t>& to) {
  const int w = std::max(1, width / 2), h = std::max(1, height / 2);
  to.resize(std::size_t(w) * std::size_t(h) * 4);
  const std::size_t stride = std::size_t(width) * 4;
  for (int y = 0; y < h; ++y) {
    const std::uint8_t* row0 = from.data() + std::size_t(std::min(2 * y, height - 1)) * stride;
    const std::uint8_t* row1 = from.data() + std::size_t(std::min(2 * y + 1, height - 1)) * stride;
    std::uint8_t* out = to.data() + std::size_t(y) * std::size_t(w) * 4;
    for (int x = 0; x < w; ++x) {
      const std::size_t a = std::size_t(std::min(2 * x, width - 1)) * 4;
      const std::size_t b = std::size_t(std::min(2 * x + 1, width - 1)) * 4;
      for (std::size_t c = 0; c < 4; ++c)
        out[std::size_t(x) * 4 + c] = std::uint8_t((unsigned(row0[a + c]) + row0[b + c] + row1[a + c] + row1[b + c] + 2) / 4);
    }
  }
}

}  // namespace

GlTextureCache::GlTextureCache() {
  const std::uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &white_);
  glBindTexture(GL_TEXTURE_2D, white_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  // 1x1 is a whole mipmap chain: sampled like every other texture, so a
  // software GL needs no extra shader variant for it.
  setSampling(true);
}

GlTextureCache::~GlTextureCache() {
  for (auto& [id, entry] : entries_) glDeleteTextures(1, &entry.texture);
  glDeleteTextures(1, &white_);
}

GLuint GlTextureCache::get(const Image* image, std::uint64_t frame, bool mipmaps) {
  if (image == nullptr || image->empty()) return white_;
  Entry& entry = entries_[image->id()];
  if (entry.texture == 0) glGenTextures(1, &entry.texture);
  if (entry.version != image->version()) upload(entry, *image);
  if (entry.mipmaps != mipmaps) {
    glBindTexture(GL_TEXTURE_2D, entry.texture);
    setSampling(mipmaps);
    entry.mipmaps = mipmaps;
  }
  entry.lastFrame = frame;
  return entry.texture;
}

// Rows go up bottom row first, so texture v = 0 is the picture's bottom edge.
void GlTextureCache::upload(Entry& entry, const Image& image) {
  const std::size_t row = static_cast<std::size_t>(image.width()) * 4;
  flipped_.resize(image.pixels().size());
  for (int y = 0; y < image.height(); ++y) {
    const auto from = image.pixels().begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(y));
    std::copy(from, from + static_cast<std::ptrdiff_t>(row),
              flipped_.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(image.height() - 1 - y)));
  }
  glBindTexture(GL_TEXTURE_2D, entry.texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width(), image.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
               flipped_.data());
  uploadMipmaps(image.width(), image.height());
  setSampling(entry.mipmaps);
  entry.version = image.version();
}

// Made on the CPU: a software GL's glGenerateMipmap costs a shader compile
// (over 100 ms on the first texture), the box filter well under a millisecond.
void GlTextureCache::uploadMipmaps(int width, int height) {
  const std::vector<std::uint8_t>* above = &flipped_;
  for (GLint level = 1; width > 1 || height > 1; ++level) {
    halve(*above, width, height, next_);
    width = std::max(1, width / 2);
    height = std::max(1, height / 2);
    glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, next_.data());
    level_.swap(next_);
    above = &level_;
  }
}

void GlTextureCache::sweep(std::uint64_t frame, std::uint64_t idleFrames) {
  std::erase_if(entries_, [&](auto& item) {
    if (item.second.lastFrame + idleFrames >= frame) return false;
    glDeleteTextures(1, &item.second.texture);
    return true;
  });
}

}  // namespace cf
