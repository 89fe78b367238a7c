#pragma once
// The draw calls the engine makes, independent of any graphics API. GlDevice
// draws them with GLES 3; NullDevice only counts them, for headless runs.
//
// A frame: beginFrame, opaque drawMesh/drawOutline, drawSky, transparent meshes
// (back to front), drawBillboards, then the 2D calls (drawRect, drawText) on top;
// endFrame; optionally readPixels; swap. Calls draw in the order made.
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Font.h"
#include "engine/render/Image.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace cf {

/// Screen rectangle in drawable pixels, origin bottom-left (also used for uv rectangles).
struct Rect {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;
};

/// One camera-facing particle quad. Laid out for direct upload: keep it 32 bytes.
struct Billboard {
  glm::vec3 position{0.0f};
  float size = 1.0f;  // world units, edge length
  glm::vec4 colour{1.0f};
};
static_assert(sizeof(Billboard) == 32);

struct Lighting {
  /// The way the light travels (from the light into the scene), world space.
  glm::vec3 direction{-0.35f, -0.8f, -0.5f};
  glm::vec3 colour{1.0f, 0.97f, 0.92f};
  float intensity = 0.75f;
  /// Soft ambient: sky colour from above blending to ground colour from below.
  glm::vec3 ambientSky{0.55f, 0.58f, 0.65f};
  glm::vec3 ambientGround{0.35f, 0.33f, 0.32f};
};

enum class BillboardBlend { Alpha, Additive };

/// One copy of a mesh in a batch of outlines.
struct OutlineInstance {
  glm::mat4 model{1.0f};
  float width = 1.0f;  // pixels
};

/// What a device was asked to draw this frame (counted by every device).
struct FrameStats {
  int meshes = 0;
  int outlines = 0;
  /// Calls the meshes and outlines above went out in (copies of one mesh share one).
  int meshBatches = 0;
  /// Triangles sent by mesh and outline draws.
  std::int64_t triangles = 0;
  int skies = 0;
  int billboardBatches = 0;
  int billboards = 0;
  int rects = 0;
  int texts = 0;
  /// Size the 3D part of the frame was drawn at (the drawable's, unless scaled).
  glm::ivec2 sceneSize{0};
  /// The 3D part is the frame before's, kept (see holdScene).
  bool sceneHeld = false;
  /// The frame starts from the background the frame before kept (see holdBackground).
  bool backgroundHeld = false;
  std::uint64_t frame = 0;  // frames begun so far
};

// Public calls count into stats() and forward to the back end's protected hooks.
class RenderDevice {
 public:
  virtual ~RenderDevice() = default;

  /// Size of the surface in pixels (larger than the window on high-DPI screens).
  virtual glm::ivec2 drawableSize() const = 0;

  /// Clears colour and depth, fits the viewport to the drawable.
  void beginFrame(glm::vec4 clearColour = {0.0f, 0.0f, 0.0f, 1.0f});
  /// Fraction of the drawable's width and height that the 3D calls of the
  /// frames begun from now on are drawn at; the back end stretches them over
  /// the drawable before the first 2D call, which stays at full size (3D sent
  /// after 2D then draws full size over it, without the scene's depth). Clamped
  /// to [kMinSceneScale, 1]; 1 draws the scene straight.
  void setSceneScale(float scale);
  float sceneScale() const { return sceneScale_; }
  static constexpr float kMinSceneScale = 0.25f;
  /// While on, each frame begun keeps the 3D part of the frame before it when
  /// the back end can (a world frozen under a full-screen panel): then
  /// stats().sceneHeld is true and the frame's 3D calls are not needed.
  void holdScene(bool hold) { holdScene_ = hold; }
  /// The frame begun keeps the last frame's 3D part.
  virtual bool sceneHeld() const { return stats_.sceneHeld; }
  /// While on, a frame begun with its 3D part held starts from the background
  /// the frame before kept (see keepBackground) when the back end has it: then
  /// stats().backgroundHeld is true and only what goes over it is needed. Ask
  /// only when that background still shows what it showed then.
  void holdBackground(bool hold) { holdBackground_ = hold; }
  /// While on, a frame begun under a hold (holdScene) that does not start from
  /// a kept background keeps what it draws up to endBackground, when the back
  /// end can, for the next frames to start from.
  void keepBackground(bool keep) { keepBackground_ = keep; }
  /// The frame begun starts from the last frame's background.
  virtual bool backgroundHeld() const { return stats_.backgroundHeld; }
  /// What the frame has drawn so far is its background. A frame that kept
  /// one or started from one must call it (where the kept one ended); the
  /// next frame can hold a background only then.
  void endBackground() { doEndBackground(); }
  /// Flushes pending 2D work; after it the frame can be read back.
  void endFrame() { doEndFrame(); }
  /// Shows the frame.
  virtual void swap() = 0;
  /// The drawable as RGBA8, drawableSize().x * y * 4 bytes, bottom row first.
  virtual void readPixels(std::vector<std::uint8_t>& rgba) = 0;
  /// False for a device that draws nothing (its pixels mean nothing: no screen captures).
  virtual bool drawsPixels() const { return true; }

  /// An image's upload levels made ahead on another thread: the device takes
  /// them at the image's first upload instead of making them then.
  virtual void adoptTextureLevels(TextureLevels) {}

  /// A view that mirrors (negative determinant) flips which winding faces the camera.
  virtual void setCamera(const glm::mat4& view, const glm::mat4& projection) = 0;
  virtual void setLighting(const Lighting& lighting) = 0;

  /// Full-screen vertical gradient on the far plane, behind everything: it fills
  /// only pixels that no opaque mesh has covered yet, so it goes after them.
  void drawSky(glm::vec4 top, glm::vec4 bottom);
  void drawMesh(const Mesh& mesh, const Material& material, const glm::mat4& model);
  /// Copies of one mesh in one material, in a single call where the back end can.
  void drawMeshes(const Mesh& mesh, const Material& material, std::span<const glm::mat4> models);
  /// Inverted hull: back faces pushed out along smoothed normals, in a flat colour.
  /// width is in pixels.
  void drawOutline(const Mesh& mesh, const glm::mat4& model, glm::vec4 colour, float width);
  void drawOutlines(const Mesh& mesh, std::span<const OutlineInstance> instances, glm::vec4 colour);
  /// Soft round particles unless a texture is given; depth-tested, no depth write.
  void drawBillboards(std::span<const Billboard> billboards, const Image* texture = nullptr,
                      BillboardBlend blend = BillboardBlend::Alpha);

  /// 2D quad in drawable pixels; colour times the texture's uv rectangle when given.
  void drawRect(const Rect& rect, glm::vec4 colour, const Image* texture = nullptr,
                const Rect& uv = {0.0f, 0.0f, 1.0f, 1.0f});
  /// origin is the first baseline's anchor (see Font::layout).
  void drawText(const Font& font, std::string_view utf8, glm::vec2 origin, float size, glm::vec4 colour,
                FontAlign align = FontAlign::Left);

  /// Counts for the frame in progress (or the last one, after endFrame).
  const FrameStats& stats() const { return stats_; }

 protected:
  /// stats().sceneSize and sceneHeld are set for the frame before it is called.
  virtual void doBeginFrame(glm::vec4 clearColour) = 0;
  /// Whether the frame now beginning can keep the last frame's 3D part.
  virtual bool canHoldScene() const { return false; }
  bool holdRequested() const { return holdScene_; }
  /// Whether the frame now beginning (its 3D part held) can start from the kept background.
  virtual bool canHoldBackground() const { return false; }
  bool holdBackgroundRequested() const { return holdBackground_; }
  bool keepBackgroundRequested() const { return keepBackground_; }
  virtual void doEndBackground() {}
  virtual void doEndFrame() = 0;
  virtual void doDrawSky(glm::vec4 top, glm::vec4 bottom) = 0;
  virtual void doDrawMeshes(const Mesh& mesh, const Material& material, std::span<const glm::mat4> models) = 0;
  virtual void doDrawOutlines(const Mesh& mesh, std::span<const OutlineInstance> instances, glm::vec4 colour) = 0;
  virtual void doDrawBillboards(std::span<const Billboard> billboards, const Image* texture,
                                BillboardBlend blend) = 0;
  virtual void doDrawRect(const Rect& rect, glm::vec4 colour, const Image* texture, const Rect& uv) = 0;
  virtual void doDrawText(const Font& font, std::string_view utf8, glm::vec2 origin, float size,
                          glm::vec4 colour, FontAlign align) = 0;

 private:
  void countBatch(int& counter, const Mesh& mesh, std::size_t copies);

  FrameStats stats_;
  float sceneScale_ = 1.0f;
  bool holdScene_ = false;
  bool holdBackground_ = false;
  bool keepBackground_ = false;
};

}  // namespace cf
