#pragma once
// Draws the runtime's scene on a render device: the sky, the main camera's view
// of every active renderer (opaque, outlines, transparent back to front,
// particles), then the UI canvases on top. The app owns it and calls render()
// after each Runtime::step; pending screen captures are written right after.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/render/DynamicResolution.h"
#include "engine/render/Shapes.h"
#include "engine/render/gl/RenderDevice.h"
#include "engine/ui/Ui.h"

namespace cf {

class Camera;
class Font;
class Outline;
class ParticleSystem;
class Renderer;

class SceneRenderer {
 public:
  struct Options {
    std::string boldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    std::string regularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    /// Glyphs are baked once at this pixel size and scaled to each text's size.
    float fontBakeSize = 64;
    /// Where baked atlases are kept from one start to the next; empty: baked at every start.
    std::filesystem::path fontCache;
  };

  /// The UI's fonts and baked shapes. Made by CPU work alone, so they can be
  /// made on another thread while the GL context starts (GameWindow does).
  struct Resources {
    std::shared_ptr<Font> bold, regular;
    ShapeAtlas shapes;
    /// Their images' upload levels, made with them; the first renderer made
    /// with these hands them to its device (and so empties this).
    mutable std::vector<TextureLevels> textures;
    /// What went wrong (a font that cannot be read): logged by the renderer that takes them.
    std::vector<std::string> problems;
    /// What the font cache had to say: logged at debug level by the same renderer.
    std::vector<std::string> notes;
  };
  static std::shared_ptr<const Resources> loadResources();
  static std::shared_ptr<const Resources> loadResources(const Options& options);

  /// Loads its resources now. A font that cannot be read is one warning and
  /// its texts are not drawn.
  SceneRenderer(Runtime& runtime, RenderDevice& device);
  SceneRenderer(Runtime& runtime, RenderDevice& device, const Options& options);
  SceneRenderer(Runtime& runtime, RenderDevice& device, std::shared_ptr<const Resources> resources);
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  /// Draws one frame (beginFrame .. endFrame, no swap), then writes the screen
  /// captures requested so far. Allocates nothing in steady state.
  void render();

  RenderDevice& device() { return device_; }
  const ShapeAtlas& shapes() const { return resources_->shapes; }
  /// What the last frame asked of the device.
  const FrameStats& stats() const { return device_.stats(); }
  /// Outline width in drawable pixels for `worldWidth` units at `depth` in front of the
  /// camera, never under a pixel and a half of the scene as drawn, `sceneHeight` pixels
  /// tall (none for no width).
  static float outlinePixels(float worldWidth, float depth, float fieldOfViewDegrees, float drawableHeight,
                             float sceneHeight);

  /// Pixels the 3D scene is drawn with at most: a larger drawable gets the scene
  /// scaled down and stretched (the UI stays sharp at full size). 0 never scales.
  static constexpr double kScenePixelBudget = 540.0 * 960.0;
  void setScenePixelBudget(double pixels) { scenePixelBudget_ = pixels; }
  /// The scale that keeps a `drawable`'s scene within `budget` pixels: 1 when it
  /// fits (or the budget is 0), else the largest step of 1/32 below it.
  static float sceneScaleFor(glm::ivec2 drawable, double budget);
  /// Whether a drawable of this size needs a depth buffer of its own: only
  /// when the budget draws the scene straight into it (see GlContextOptions::depth).
  static bool drawableNeedsDepth(glm::ivec2 drawable, double budget = kScenePixelBudget) {
    return sceneScaleFor(drawable, budget) >= 1.0f;
  }

  /// From now on the scene's scale follows the frame times given to frameTook
  /// (on screen; headless runs and shots keep the fixed one): it starts at the
  /// pixel budget's scale and stays between half of it and the budget's own.
  void enableDynamicResolution(const DynamicResolution::Settings& settings = {});
  /// How long the last frame took from render() to being shown. Frames whose
  /// world was kept under a panel say nothing about drawing it and are skipped.
  void frameTook(double seconds);
  /// The dynamic scale, or nullptr while the scale is fixed.
  const DynamicResolution* dynamicResolution() const { return dynamic_ ? &*dynamic_ : nullptr; }

 private:
  struct MeshDraw {
    const Mesh* mesh;
    const Material* material;
    Mat4 model;
    float depth;     // of the bounds' centre, along the view direction
    float farDepth;  // of the far side of the bounds
  };
  struct OutlineDraw {
    const Mesh* mesh;
    glm::vec4 colour;
    OutlineInstance instance;
  };
  /// Reorders `items` so that those `same` would draw in one call stand together:
  /// groups by the least `rank` of their members, then in the order they first
  /// appear. Allocates nothing once warmed up.
  template <class T, class Same, class Rank>
  void groupBatches(std::vector<T>& items, std::vector<T>& scratch, Same same, Rank rank);

  struct View;
  /// What `r` shows from this view (a coarser stand-in when small); false when
  /// nothing, or out of sight.
  bool visibleMesh(const Renderer& r, const View& view, MeshDraw& draw) const;

  /// The scale this frame's scene is drawn at.
  float sceneScale(glm::ivec2 drawable);
  void drawWorld(const Camera& camera, glm::ivec2 size, glm::vec4 skyTop, glm::vec4 skyBottom);
  void gatherMeshes(const View& view);
  void drawOutlines(const Camera& camera, const View& view, float drawableHeight);
  void drawParticles3d();
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  /// Collects this frame's widgets; the index of the first that hides the world
  /// behind a full-screen image at least half opaque (a panel's backdrop), else kNone.
  std::size_t collectUi();
  /// How many of the first widgets look as they did in the frame before (UI
  /// particles that live count as a change of the widget drawn after them).
  std::size_t unchangedWidgets();
  /// Draws the widgets, those up to `skipUpTo` left out (kNone: none), and
  /// marks the end of the background after widget `backgroundEnd`.
  void drawUi(std::size_t skipUpTo, std::size_t backgroundEnd);
  void drawWidget(const UiSystem::Widget& widget);
  void drawText(const Text& text, const Rect& rect, float pixelsPerUnit);
  void drawUiParticles(const ParticleSystem& system);
  void writeCaptures();

  Runtime& runtime_;
  RenderDevice& device_;
  std::shared_ptr<const Resources> resources_;
  glm::ivec2 laidOutFor_{-1};  // screen size of the last UI layout made here
  double scenePixelBudget_ = kScenePixelBudget;
  std::optional<DynamicResolution::Settings> dynamicSettings_;
  std::optional<DynamicResolution> dynamic_;  // for dynamicFor_
  glm::ivec2 dynamicFor_{-1};
  bool warnedScreen_ = false;

  // Scratch reused every frame.
  std::vector<Renderer*> renderers_;
  std::vector<Renderer*> outlined_;
  std::vector<Outline*> outlines_;
  std::vector<ParticleSystem*> particles_;
  std::vector<ParticleSystem*> uiParticles_;
  std::vector<MeshDraw> opaque_, transparent_, sortedMeshes_;
  std::vector<OutlineDraw> outlineDraws_, sortedOutlines_;
  std::vector<std::uint32_t> groupOf_, groupFirst_, groupStart_, groupOrder_;
  std::vector<float> groupRank_;
  std::vector<Mat4> batchModels_;
  std::vector<OutlineInstance> batchOutlines_;
  std::vector<Billboard> billboards_;
  std::vector<UiSystem::Widget> widgets_;
  // What each widget shows (its bytes end at lookEnds_[i]), this frame's and the last's.
  std::vector<std::uint8_t> looks_, lastLooks_;
  std::vector<std::size_t> lookEnds_, lastLookEnds_;
  // The last widget in the background the device kept, kNone when it keeps none.
  std::size_t keptUpTo_ = kNone;
  std::vector<std::filesystem::path> captures_;
};

}  // namespace cf
