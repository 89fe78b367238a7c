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

}  // namespace

GlTextureCache::GlTextureCache() {
  const std::uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &white_);
  glBindTexture(GL_TEXTURE_2D, white_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  setSampling(false);
}

GlTextureCache::~GlTextureCache() {
  for (auto& [id, entry] : entries_) glDeleteTextures(1, &entry.texture);
  glDeleteTextures(1, &white_);
}

GLuint GlTextureCache::get(const Image* image, std::uint64_t frame) {
  if (image == nullptr || image->empty()) return white_;
  Entry& entry = entries_[image->id()];
  if (entry.texture == 0) glGenTextures(1, &entry.texture);
  if (entry.version != image->version()) upload(entry, *image);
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
  glGenerateMipmap(GL_TEXTURE_2D);
  setSampling(true);
  entry.version = image.version();
}

void GlTextureCache::sweep(std::uint64_t frame, std::uint64_t idleFrames) {
  std::erase_if(entries_, [&](auto& item) {
    if (item.second.lastFrame + idleFrames >= frame) return false;
    glDeleteTextures(1, &item.second.texture);
    return true;
  });
}

}  // namespace cf
