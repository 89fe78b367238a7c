#include "engine/render/Shapes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace cf {

namespace {

constexpr int kColumns = 4;  // the last one empty: a power-of-two width samples like the font atlas
constexpr int kRows = 2;
constexpr int kWidth = ShapeAtlas::kCell * kColumns;
constexpr int kHeight = ShapeAtlas::kCell * kRows;
constexpr int kSamples = 4;  // per axis, for the edges
constexpr float kCentre = ShapeAtlas::kCell * 0.5f;
constexpr float kRadius = kCentre - 2.0f;  // a margin keeps neighbours out of filtered edges

struct CellPos {
  int column;
  int row;  // from the top of the atlas
};

// Where each picture sits.
constexpr CellPos kDisc{0, 0}, kCoin{1, 0}, kDot{2, 0}, kLeftArrow{0, 1}, kRightArrow{1, 1}, kWhite{2, 1};

/// A colour with coverage; pictures are sampled several times a texel and averaged.
using Shader = glm::vec4 (*)(glm::vec2 p);

float distanceToCentre(glm::vec2 p) { return glm::length(p - glm::vec2(kCentre)); }

glm::vec4 disc(glm::vec2 p) { return {1, 1, 1, distanceToCentre(p) <= kRadius ? 1.0f : 0.0f}; }

glm::vec4 dot(glm::vec2 p) {
  const float a = std::clamp(1.0f - distanceToCentre(p) / kRadius, 0.0f, 1.0f);
  return {1, 1, 1, a * a * (3.0f - 2.0f * a)};
}

// A gold face in a darker rim, an engraved ring and a shine on the upper left.
glm::vec4 coin(glm::vec2 p) {
  const float d = distanceToCentre(p);
  if (d > kRadius) return {0.78f, 0.5f, 0.08f, 0.0f};
  glm::vec3 c = d > kRadius * 0.82f ? glm::vec3(0.82f, 0.52f, 0.08f) : glm::vec3(1.0f, 0.8f, 0.2f);
  if (std::abs(d - kRadius * 0.66f) < 2.5f) c = {0.9f, 0.62f, 0.12f};
  // Image rows run down, so the upper left is towards smaller x and y.
  const glm::vec2 q = p - glm::vec2(kCentre - 20.0f, kCentre - 22.0f);
  const float s = std::sqrt(0.5f);
  const glm::vec2 r{(q.x + q.y) * s, (q.y - q.x) * s};  // turned 45 degrees
  if ((r.x * r.x) / (24.0f * 24.0f) + (r.y * r.y) / (11.0f * 11.0f) <= 1.0f) c = glm::mix(c, glm::vec3(1), 0.6f);
  return {c, 1.0f};
}

bool inTriangle(glm::vec2 p, glm::vec2 a, glm::vec2 b, glm::vec2 c) {
  auto side = [](glm::vec2 u, glm::vec2 v, glm::vec2 w) { return (v.x - u.x) * (w.y - u.y) - (v.y - u.y) * (w.x - u.x); };
  const float d1 = side(a, b, p), d2 = side(b, c, p), d3 = side(c, a, p);
  const bool negative = d1 < 0 || d2 < 0 || d3 < 0, positive = d1 > 0 || d2 > 0 || d3 > 0;
  return !(negative && positive);
}

glm::vec4 leftArrow(glm::vec2 p) {
  return {1, 1, 1, inTriangle(p, {18, kCentre}, {104, 16}, {104, 112}) ? 1.0f : 0.0f};
}

glm::vec4 rightArrow(glm::vec2 p) { return leftArrow({ShapeAtlas::kCell - p.x, p.y}); }

glm::vec4 white(glm::vec2) { return glm::vec4(1); }

void store(std::vector<std::uint8_t>& rgba, CellPos cell, int x, int y, glm::vec4 c) {
  const std::size_t at = (std::size_t(cell.row * ShapeAtlas::kCell + y) * kWidth +
                          std::size_t(cell.column * ShapeAtlas::kCell + x)) * 4;
  const glm::vec4 out = glm::round(glm::clamp(c, 0.0f, 1.0f) * 255.0f);
  for (int i = 0; i < 4; ++i) rgba[at + std::size_t(i)] = std::uint8_t(out[i]);
}

// Averages the shader over a grid of samples in a texel.
glm::vec4 supersample(Shader shader, int x, int y) {
  glm::vec3 colour{0}, bare{0};  // bare: the colour where nothing covers, so filtered edges keep their hue
  float coverage = 0.0f;
  for (int sy = 0; sy < kSamples; ++sy) {
    for (int sx = 0; sx < kSamples; ++sx) {
      const glm::vec4 s = shader({x + (sx + 0.5f) / kSamples, y + (sy + 0.5f) / kSamples});
      colour += glm::vec3(s) * s.a;
      coverage += s.a;
      bare += glm::vec3(s);
    }
  }
  const float n = float(kSamples * kSamples);
  return {coverage > 0.0f ? colour / coverage : bare / n, coverage / n};
}

// Texels whose corners and centre agree are flat; only edges are supersampled
// (a smooth picture needs none).
void bakeCell(std::vector<std::uint8_t>& rgba, CellPos cell, Shader shader, bool smooth = false) {
  for (int y = 0; y < ShapeAtlas::kCell; ++y) {
    for (int x = 0; x < ShapeAtlas::kCell; ++x) {
      const glm::vec2 p{float(x), float(y)};
      const glm::vec4 centre = shader(p + 0.5f);
      const bool flat = smooth || (shader(p) == centre && shader(p + glm::vec2(1, 0)) == centre &&
                                   shader(p + glm::vec2(0, 1)) == centre && shader(p + glm::vec2(1, 1)) == centre);
      store(rgba, cell, x, y, flat ? centre : supersample(shader, x, y));
    }
  }
}

// A rectangle of cell texels (x, y from the cell's top left) as a uv rectangle.
Rect cellUv(CellPos cell, float x0, float y0, float x1, float y1) {
  const float left = float(cell.column * ShapeAtlas::kCell) + x0;
  const float top = float(cell.row * ShapeAtlas::kCell) + y0;
  const float right = float(cell.column * ShapeAtlas::kCell) + x1;
  const float bottom = float(cell.row * ShapeAtlas::kCell) + y1;
  // v runs up from the bottom row of the picture.
  return {left / kWidth, 1.0f - bottom / kHeight, (right - left) / kWidth, (bottom - top) / kHeight};
}

Rect wholeCell(CellPos cell) { return cellUv(cell, 0, 0, float(ShapeAtlas::kCell), float(ShapeAtlas::kCell)); }

}  // namespace

ShapeAtlas::ShapeAtlas() {
  std::vector<std::uint8_t> rgba(std::size_t(kWidth) * kHeight * 4, 0);
  bakeCell(rgba, kDisc, disc);
  bakeCell(rgba, kCoin, coin);
  bakeCell(rgba, kDot, dot, true);
  bakeCell(rgba, kLeftArrow, leftArrow);
  bakeCell(rgba, kRightArrow, rightArrow);
  bakeCell(rgba, kWhite, white);
  image_ = Image(kWidth, kHeight, std::move(rgba));
}

Rect ShapeAtlas::uv(UiShape shape) const {
  switch (shape) {
    case UiShape::Circle: return wholeCell(kDisc);
    case UiShape::Coin: return wholeCell(kCoin);
    case UiShape::LeftArrow: return wholeCell(kLeftArrow);
    case UiShape::RightArrow: return wholeCell(kRightArrow);
    case UiShape::Rect:
    case UiShape::RoundedRect: break;
  }
  // The middle of the white cell stays white at every mipmap level in use.
  return cellUv(kWhite, kCentre - 32, kCentre - 32, kCentre + 32, kCentre + 32);
}

Rect ShapeAtlas::particleUv() const { return wholeCell(kDot); }

void ShapeAtlas::draw(RenderDevice& device, int shape, const Rect& rect, glm::vec4 colour, float cornerRadius) const {
  if (shape == int(UiShape::RoundedRect))
    return drawRoundedRect(device, rect, cornerRadius > 0.0f ? cornerRadius : roundedCornerRadius(rect), colour);
  if (shape == int(UiShape::Circle)) return drawCircle(device, rect, colour);
  const UiShape s = shape >= 0 && shape <= int(UiShape::RightArrow) ? UiShape(shape) : UiShape::Rect;
  // A plain rectangle needs no texel: the device draws it flat.
  device.drawRect(rect, colour, s == UiShape::Rect ? nullptr : &image_, uv(s));
}

void ShapeAtlas::drawRoundedRect(RenderDevice& device, const Rect& rect, float radius, glm::vec4 colour) const {
  const float r = std::min({radius, rect.width * 0.5f, rect.height * 0.5f});
  if (r < 1.0f) return device.drawRect(rect, colour);
  // Corners are the disc's quarters; the rest is plain: a middle band and a
  // strip above and below it, side by side, so no pixel is drawn twice.
  const Rect edge = cellUv(kDisc, kCentre - kRadius, kCentre - kRadius, kCentre + kRadius, kCentre + kRadius);
  const float halfU = edge.width * 0.5f, halfV = edge.height * 0.5f;
  const float right = rect.x + rect.width - r, top = rect.y + rect.height - r;
  device.drawRect({rect.x, rect.y, r, r}, colour, &image_, {edge.x, edge.y, halfU, halfV});
  device.drawRect({right, rect.y, r, r}, colour, &image_, {edge.x + halfU, edge.y, halfU, halfV});
  device.drawRect({rect.x, top, r, r}, colour, &image_, {edge.x, edge.y + halfV, halfU, halfV});
  device.drawRect({right, top, r, r}, colour, &image_, {edge.x + halfU, edge.y + halfV, halfU, halfV});
  if (rect.width > 2.0f * r) {
    device.drawRect({rect.x + r, rect.y, rect.width - 2.0f * r, r}, colour);
    device.drawRect({rect.x + r, top, rect.width - 2.0f * r, r}, colour);
  }
  if (rect.height > 2.0f * r) device.drawRect({rect.x, rect.y + r, rect.width, rect.height - 2.0f * r}, colour);
}

// A big disc in bands: each band's middle, well inside the rim, is plain; only
// its two ends, where the rim crosses it, fetch the baked disc. Small discs
// are one quad.
void ShapeAtlas::drawCircle(RenderDevice& device, const Rect& rect, glm::vec4 colour) const {
  const Rect cell = wholeCell(kDisc);
  if (std::min(rect.width, rect.height) < kBandedDiscPixels) return device.drawRect(rect, colour, &image_, cell);
  // In units of the cell's half size: the disc's radius, and a rim the filtered edge stays inside.
  const float radius = kRadius / kCentre;
  const float rim = 3.0f / kCentre;
  auto chord = [radius](float v) { return v >= radius ? 0.0f : std::sqrt(radius * radius - v * v); };
  auto piece = [&](float u0, float u1, float v0, float v1, bool plain) {
    const Rect at{rect.x + (u0 + 1.0f) * 0.5f * rect.width, rect.y + (v0 + 1.0f) * 0.5f * rect.height,
                  (u1 - u0) * 0.5f * rect.width, (v1 - v0) * 0.5f * rect.height};
    if (plain) return device.drawRect(at, colour);
    device.drawRect(at, colour, &image_,
                    {cell.x + (u0 + 1.0f) * 0.5f * cell.width, cell.y + (v0 + 1.0f) * 0.5f * cell.height,
                     (u1 - u0) * 0.5f * cell.width, (v1 - v0) * 0.5f * cell.height});
  };
  for (int band = 0; band < kDiscBands; ++band) {
    const float v0 = -1.0f + 2.0f * float(band) / kDiscBands, v1 = -1.0f + 2.0f * float(band + 1) / kDiscBands;
    // The band's nearest and farthest rows from the centre bound where the rim crosses it.
    const float near = v0 < 0.0f && v1 > 0.0f ? 0.0f : std::min(std::abs(v0), std::abs(v1));
    const float far = std::max(std::abs(v0), std::abs(v1));
    const float outer = std::min(chord(near) + rim, 1.0f), inner = chord(far) - rim;
    if (outer <= rim) continue;  // wholly outside the disc
    if (inner <= 0.0f) {
      piece(-outer, outer, v0, v1, false);
      continue;
    }
    piece(-outer, -inner, v0, v1, false);
    piece(-inner, inner, v0, v1, true);
    piece(inner, outer, v0, v1, false);
  }
}

float roundedCornerRadius(const Rect& rect) { return std::min(rect.width, rect.height) * 0.25f; }

}  // namespace cf
