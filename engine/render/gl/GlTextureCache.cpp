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

void GlTextureCache::adopt(TextureLevels levels) {
  const std::uint64_t id = levels.imageId;
  adopted_.insert_or_assign(id, std::move(levels));
}

// Rows go up bottom row first, so texture v = 0 is the picture's bottom edge.
// The mipmaps are made on the CPU: a software GL's glGenerateMipmap costs a
// shader compile (over 100 ms on the first texture), the box filter well under
// a millisecond.
void GlTextureCache::upload(Entry& entry, const Image& image) {
  TextureLevels made;
  const TextureLevels* levels = nullptr;
  const auto adopted = adopted_.find(image.id());
  if (adopted != adopted_.end() && adopted->second.version == image.version() &&
      adopted->second.width == image.width() && adopted->second.height == image.height()) {
    levels = &adopted->second;
  } else {
    made = textureLevels(image);
    levels = &made;
  }
  glBindTexture(GL_TEXTURE_2D, entry.texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  int width = image.width(), height = image.height();
  for (std::size_t level = 0; level < levels->levels.size(); ++level) {
    glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 levels->levels[level].data());
    width = std::max(1, width / 2);
    height = std::max(1, height / 2);
  }
  if (adopted != adopted_.end()) adopted_.erase(adopted);
  setSampling(entry.mipmaps);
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
