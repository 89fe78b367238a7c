#include "engine/render/Image.h"

#include <algorithm>
#include <atomic>
#include <stdexcept>

#include <fmt/format.h>
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

// The stb implementations come compiled in Debian's libstb.

namespace cf {

namespace {

std::uint64_t nextImageId() {
  static std::atomic<std::uint64_t> counter{0};
  return ++counter;
}

std::size_t byteCount(int width, int height) {
  return static_cast<std::size_t>(std::max(width, 0)) * static_cast<std::size_t>(std::max(height, 0)) * 4;
}

}  // namespace

Image::Image() : id_(nextImageId()) {}

Image::Image(int width, int height, std::vector<std::uint8_t> rgba)
    : width_(width), height_(height), pixels_(std::move(rgba)), id_(nextImageId()) {
  if (width < 0 || height < 0 || pixels_.size() != byteCount(width, height)) {
    throw std::invalid_argument(fmt::format("image {}x{} needs {} bytes, got {}", width, height,
                                            byteCount(width, height), pixels_.size()));
  }
}

Image::Image(int width, int height, glm::u8vec4 fill)
    : width_(std::max(width, 0)), height_(std::max(height, 0)), id_(nextImageId()) {
  pixels_.resize(byteCount(width_, height_));
  for (std::size_t i = 0; i < pixels_.size(); i += 4) {
    pixels_[i] = fill.r;
    pixels_[i + 1] = fill.g;
    pixels_[i + 2] = fill.b;
    pixels_[i + 3] = fill.a;
  }
}

Image::Image(const Image& other)
    : width_(other.width_), height_(other.height_), pixels_(other.pixels_), id_(nextImageId()) {}

Image& Image::operator=(const Image& other) {
  if (this != &other) {
    width_ = other.width_;
    height_ = other.height_;
    pixels_ = other.pixels_;
    ++version_;
  }
  return *this;
}

// The moved-from image becomes a new, empty one so two ids never share content.
Image::Image(Image&& other) noexcept
    : width_(other.width_), height_(other.height_), pixels_(std::move(other.pixels_)), id_(other.id_),
      version_(other.version_) {
  other.width_ = other.height_ = 0;
  other.pixels_.clear();
  other.id_ = nextImageId();
}

Image& Image::operator=(Image&& other) noexcept {
  if (this == &other) return *this;
  width_ = other.width_;
  height_ = other.height_;
  pixels_ = std::move(other.pixels_);
  version_ = std::max(version_, other.version_) + 1;
  other.width_ = other.height_ = 0;
  other.pixels_.clear();
  other.id_ = nextImageId();
  return *this;
}

Image Image::fromBottomUp(int width, int height, std::span<const std::uint8_t> rgba) {
  Image image(width, height, std::vector<std::uint8_t>(rgba.begin(), rgba.end()));
  image.flipVertically();
  return image;
}

std::vector<std::uint8_t>& Image::editPixels() {
  ++version_;
  return pixels_;
}

glm::u8vec4 Image::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) {
    throw std::out_of_range(fmt::format("pixel ({}, {}) outside {}x{} image", x, y, width_, height_));
  }
  const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4;
  return {pixels_[i], pixels_[i + 1], pixels_[i + 2], pixels_[i + 3]};
}

void Image::flipVertically() {
  const std::size_t row = static_cast<std::size_t>(width_) * 4;
  for (int top = 0, bottom = height_ - 1; top < bottom; ++top, --bottom) {
    std::swap_ranges(pixels_.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(top)),
                     pixels_.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(top + 1)),
                     pixels_.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(bottom)));
  }
  ++version_;
}

Image loadPng(const std::string& path) {
  int width = 0, height = 0, channels = 0;
  stbi_uc* data = stbi_load(path.c_str(), &width, &height, &channels, 4);
  if (data == nullptr) {
    throw std::runtime_error(fmt::format("cannot load image '{}': {}", path, stbi_failure_reason()));
  }
  std::vector<std::uint8_t> pixels(data, data + byteCount(width, height));
  stbi_image_free(data);
  return Image(width, height, std::move(pixels));
}

void savePng(const std::string& path, const Image& image) {
  if (image.empty()) throw std::runtime_error(fmt::format("cannot save empty image to '{}'", path));
  if (stbi_write_png(path.c_str(), image.width(), image.height(), 4, image.pixels().data(), image.width() * 4) == 0) {
    throw std::runtime_error(fmt::format("cannot write PNG '{}'", path));
  }
}

namespace {

// One mipmap level from the one above: each texel the mean of up to 2x2 texels.
std::vector<std::uint8_t> halve(const std::vector<std::uint8_t>& from, int width, int height) {
  const int w = std::max(1, width / 2), h = std::max(1, height / 2);
  std::vector<std::uint8_t> to(std::size_t(w) * std::size_t(h) * 4);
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
  return to;
}

}  // namespace

TextureLevels textureLevels(const Image& image) {
  TextureLevels t{image.id(), image.version(), image.width(), image.height(), {}};
  if (image.empty()) return t;
  const std::size_t row = std::size_t(image.width()) * 4;
  std::vector<std::uint8_t> bottomUp;
  bottomUp.reserve(image.pixels().size());
  for (int y = image.height() - 1; y >= 0; --y) {
    const auto from = image.pixels().begin() + static_cast<std::ptrdiff_t>(row * std::size_t(y));
    bottomUp.insert(bottomUp.end(), from, from + static_cast<std::ptrdiff_t>(row));
  }
  t.levels.push_back(std::move(bottomUp));
  for (int w = image.width(), h = image.height(); w > 1 || h > 1; w = std::max(1, w / 2), h = std::max(1, h / 2))
    t.levels.push_back(halve(t.levels.back(), w, h));
  return t;
}

}  // namespace cf
