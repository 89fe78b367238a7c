#pragma once
// An RGBA8 picture in memory, rows from the top as in image files, and the
// PNG helpers. Textures on the GPU are keyed by id() + version().
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace cf {

class Image {
 public:
  Image();
  /// rgba holds width * height * 4 bytes, top row first.
  Image(int width, int height, std::vector<std::uint8_t> rgba);
  /// Every pixel the same colour.
  Image(int width, int height, glm::u8vec4 fill);
  Image(const Image& other);
  Image(Image&& other) noexcept;
  Image& operator=(const Image& other);
  Image& operator=(Image&& other) noexcept;

  /// From a buffer whose first row is the bottom one (what glReadPixels gives).
  static Image fromBottomUp(int width, int height, std::span<const std::uint8_t> rgba);

  int width() const { return width_; }
  int height() const { return height_; }
  bool empty() const { return width_ == 0 || height_ == 0; }
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }
  /// Write access; counts as a change of the picture.
  std::vector<std::uint8_t>& editPixels();
  /// Pixel at column x, row y counted from the top.
  glm::u8vec4 pixel(int x, int y) const;
  void flipVertically();

  std::uint64_t id() const { return id_; }
  std::uint32_t version() const { return version_; }

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint8_t> pixels_;
  std::uint64_t id_;
  std::uint32_t version_ = 1;
};

/// An image as a texture upload takes it: its rows from the bottom, then every
/// mipmap level down to 1x1, each texel the mean of up to 2x2 texels of the
/// level above. CPU work alone, so it can be made ahead on another thread.
struct TextureLevels {
  std::uint64_t imageId = 0;  // of the image it was made from, at this version
  std::uint32_t version = 0;
  int width = 0, height = 0;  // of level 0
  std::vector<std::vector<std::uint8_t>> levels;  // RGBA8, level 0 first
};
TextureLevels textureLevels(const Image& image);

/// Reads a PNG (any channel count) as RGBA. Throws std::runtime_error naming the file.
Image loadPng(const std::string& path);
/// Writes the image as an RGBA PNG. Throws std::runtime_error naming the file.
void savePng(const std::string& path, const Image& image);

}  // namespace cf
