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
constexpr CellPos kDisc{0, 0}, kCoin{1, 0}, kDot{2, 0}, kLeft{0, 1}, kRight{1, 1}, kWhite{2, 1};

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
  bakeCell(rgba, kLeft, leftArrow);
  bakeCell(rgba, kRight, rightArrow);
  bakeCell(rgba, kWhite, white);
  image_ = Image(kWidth, kHeight, std::move(rgba));
}

Rect ShapeAtlas::uv(UiShape shape) const {
  switch (shape) {
    case UiShape::Circle: return wholeCell(kDisc);
    case UiShape::Coin: return wholeCell(kCoin);
    case UiShape::LeftArrow: return wholeCell(kLeft);
    case UiShape::RightArrow: return wholeCell(kRight);
    case UiShape::Rect:
    case UiShape::RoundedRect: break;
  }
  // The middle of the white cell stays white at every mipmap level in use.
  return cellUv(kWhite, kCentre - 32, kCentre - 32, kCentre + 32, kCentre + 32);
}

Rect ShapeAtlas::particleUv() const { return wholeCell(kDot); }

void ShapeAtlas::draw(RenderDevice& device, int shape, const Rect& rect, glm::vec4 colour) const {
  if (shape == int(UiShape::RoundedRect)) return drawRoundedRect(device, rect, roundedCornerRadius(rect), colour);
  const UiShape s = shape >= 0 && shape <= int(UiShape::RightArrow) ? UiShape(shape) : UiShape::Rect;
  device.drawRect(rect, colour, &image_, uv(s));
}

void ShapeAtlas::drawRoundedRect(RenderDevice& device, const Rect& rect, float radius, glm::vec4 colour) const {
  const float r = std::min({radius, rect.width * 0.5f, rect.height * 0.5f});
  if (r < 1.0f) return device.drawRect(rect, colour, &image_, uv(UiShape::Rect));
  // Corners are the disc's quarters; edges and middle stretch its centre line.
  const Rect edge = cellUv(kDisc, kCentre - kRadius, kCentre - kRadius, kCentre + kRadius, kCentre + kRadius);
  const float us[4] = {edge.x, edge.x + edge.width * 0.5f, edge.x + edge.width * 0.5f, edge.x + edge.width};
  const float vs[4] = {edge.y, edge.y + edge.height * 0.5f, edge.y + edge.height * 0.5f, edge.y + edge.height};
  const float xs[4] = {rect.x, rect.x + r, rect.x + rect.width - r, rect.x + rect.width};
  const float ys[4] = {rect.y, rect.y + r, rect.y + rect.height - r, rect.y + rect.height};
  for (int j = 0; j < 3; ++j) {
    for (int i = 0; i < 3; ++i) {
      const Rect quad{xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]};
      if (quad.width <= 0.0f || quad.height <= 0.0f) continue;
      device.drawRect(quad, colour, &image_, {us[i], vs[j], us[i + 1] - us[i], vs[j + 1] - vs[j]});
    }
  }
}

float roundedCornerRadius(const Rect& rect) { return std::min(rect.width, rect.height) * 0.25f; }

}  // namespace cf
