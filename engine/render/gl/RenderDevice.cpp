#include "engine/render/gl/RenderDevice.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Mesh.h"

namespace cf {

void RenderDevice::beginFrame(glm::vec4 clearColour) {
  const std::uint64_t frame = stats_.frame + 1;
  stats_ = {};
  stats_.frame = frame;
  const glm::vec2 size = drawableSize();
  stats_.sceneSize = sceneScale_ < 1.0f ? glm::max(glm::ivec2(glm::round(size * sceneScale_)), glm::ivec2(1))
                                        : glm::ivec2(size);
  stats_.sceneHeld = holdScene_ && canHoldScene();
  stats_.backgroundHeld = stats_.sceneHeld && holdBackground_ && canHoldBackground();
  doBeginFrame(clearColour);
}

void RenderDevice::setSceneScale(float scale) {
  // NaN would pass through clamp unchanged, so non-finite scales fall back to full size.
  sceneScale_ = std::isfinite(scale) ? std::clamp(scale, kMinSceneScale, 1.0f) : 1.0f;
}

void RenderDevice::drawSky(glm::vec4 top, glm::vec4 bottom) {
  ++stats_.skies;
  doDrawSky(top, bottom);
}

void RenderDevice::drawMesh(const Mesh& mesh, const Material& material, const glm::mat4& model) {
  drawMeshes(mesh, material, std::span(&model, 1));
}

// Three copies of a 12-triangle mesh add 3 to counter, 1 to meshBatches and 36 to triangles.
void RenderDevice::countBatch(int& counter, const Mesh& mesh, std::size_t copies) {
  counter += static_cast<int>(copies);
  ++stats_.meshBatches;
  stats_.triangles += static_cast<std::int64_t>(mesh.triangleCount() * copies);
}

void RenderDevice::drawMeshes(const Mesh& mesh, const Material& material, std::span<const glm::mat4> models) {
  if (models.empty()) return;
  countBatch(stats_.meshes, mesh, models.size());
  doDrawMeshes(mesh, material, models);
}

void RenderDevice::drawOutline(const Mesh& mesh, const glm::mat4& model, glm::vec4 colour, float width) {
  // Lives on the stack, so the span is valid only until this call returns.
  const OutlineInstance one{model, width};
  drawOutlines(mesh, std::span(&one, 1), colour);
}

void RenderDevice::drawOutlines(const Mesh& mesh, std::span<const OutlineInstance> instances, glm::vec4 colour) {
  if (instances.empty()) return;
  countBatch(stats_.outlines, mesh, instances.size());
  doDrawOutlines(mesh, instances, colour);
}

void RenderDevice::drawBillboards(std::span<const Billboard> billboards, const Image* texture,
                                  BillboardBlend blend) {
  if (billboards.empty()) return;
  ++stats_.billboardBatches;
  stats_.billboards += static_cast<int>(billboards.size());
  doDrawBillboards(billboards, texture, blend);
}

void RenderDevice::drawRect(const Rect& rect, glm::vec4 colour, const Image* texture, const Rect& uv) {
  ++stats_.rects;
  doDrawRect(rect, colour, texture, uv);
}

void RenderDevice::drawText(const Font& font, std::string_view utf8, glm::vec2 origin, float size,
                            glm::vec4 colour, FontAlign align) {
  ++stats_.texts;
  doDrawText(font, utf8, origin, size, colour, align);
}

}  // namespace cf
