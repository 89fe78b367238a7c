#pragma once
// A render device that draws nothing: headless runs and tests use it in place
// of GlDevice. It counts the calls (stats()) and keeps the camera it was given.
#include "engine/render/gl/RenderDevice.h"

namespace cf {

class NullDevice final : public RenderDevice {
 public:
  explicit NullDevice(glm::ivec2 drawableSize = {540, 960}) : size_(drawableSize) {}

  glm::ivec2 drawableSize() const override { return size_; }
  void setDrawableSize(glm::ivec2 size) { size_ = size; }
  void swap() override {}
  /// Transparent black of the drawable's size.
  void readPixels(std::vector<std::uint8_t>& rgba) override;
  bool drawsPixels() const override { return false; }
  void setCamera(const glm::mat4& view, const glm::mat4& projection) override;
  void setLighting(const Lighting& lighting) override { lighting_ = lighting; }

  const glm::mat4& view() const { return view_; }
  const glm::mat4& projection() const { return projection_; }
  const Lighting& lighting() const { return lighting_; }

 protected:
  void doBeginFrame(glm::vec4) override {}
  void doEndFrame() override {}
  void doDrawSky(glm::vec4, glm::vec4) override {}
  void doDrawMeshes(const Mesh&, const Material&, std::span<const glm::mat4>) override {}
  void doDrawOutlines(const Mesh&, std::span<const OutlineInstance>, glm::vec4) override {}
  void doDrawBillboards(std::span<const Billboard>, const Image*, BillboardBlend) override {}
  void doDrawRect(const Rect&, glm::vec4, const Image*, const Rect&) override {}
  void doDrawText(const Font&, std::string_view, glm::vec2, float, glm::vec4, FontAlign) override {}

 private:
  glm::ivec2 size_;
  glm::mat4 view_{1.0f};
  glm::mat4 projection_{1.0f};
  Lighting lighting_;
};

}  // namespace cf
