#pragma once
// Procedural UI pictures (the shapes a UiImage can have, and a soft particle
// dot), baked once into one small atlas so that plain widgets share a texture
// and batch together. Drawing helpers place them on the 2D layer.
#include <glm/glm.hpp>

#include "engine/render/Image.h"
#include "engine/render/gl/RenderDevice.h"

namespace cf {

/// UiImage::shape values.
enum class UiShape { Rect = 0, RoundedRect = 1, Circle = 2, Coin = 3, LeftArrow = 4, RightArrow = 5 };

class ShapeAtlas {
 public:
  /// Pixels of one shape's square cell.
  static constexpr int kCell = 128;

  /// Bakes every shape (a few milliseconds; do it once, at start).
  ShapeAtlas();

  const Image& image() const { return image_; }
  /// The uv rectangle of a shape's cell; Rect and RoundedRect give a solid white area.
  Rect uv(UiShape shape) const;
  /// White dot fading out to the rim, for particles drawn on the UI.
  Rect particleUv() const;

  /// Draws a shape stretched over `rect` (a rounded rectangle keeps round corners
  /// of `cornerRadius` pixels, or roundedCornerRadius(rect) when that is 0).
  /// Shapes outside 0..5 draw as a plain rectangle.
  void draw(RenderDevice& device, int shape, const Rect& rect, glm::vec4 colour, float cornerRadius = 0) const;
  /// Seven quads that never overlap: four corners of `radius` pixels (clamped to
  /// half the shorter side) from the baked disc, the rest plain (no texture).
  void drawRoundedRect(RenderDevice& device, const Rect& rect, float radius, glm::vec4 colour) const;
  /// The disc stretched over `rect`: one quad when small, else bands whose
  /// middles are plain and whose ends show the baked rim.
  void drawCircle(RenderDevice& device, const Rect& rect, glm::vec4 colour) const;
  /// Discs at least this many pixels across are drawn in bands.
  static constexpr float kBandedDiscPixels = 96;
  static constexpr int kDiscBands = 16;

 private:
  Image image_;
};

/// Corner radius the UI gives a rounded rectangle of that size.
float roundedCornerRadius(const Rect& rect);

}  // namespace cf
