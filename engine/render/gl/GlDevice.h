#pragma once
// The GLES 3 render device. Owns its context; every program is compiled in the
// constructor. Meshes, images and font atlases go to the GPU on first use and
// again when their version changes. 2D quads and text are batched until a 3D
// call, a texture change or the end of the frame.
#include <memory>
#include <vector>

#include <GLES3/gl3.h>

#include "engine/render/gl/GlContext.h"
#include "engine/render/gl/GlMeshCache.h"
#include "engine/render/gl/GlProgram.h"
#include "engine/render/gl/GlTextureCache.h"
#include "engine/render/gl/RenderDevice.h"

namespace cf {

class GlDevice final : public RenderDevice {
 public:
  /// Throws std::runtime_error if a program does not compile.
  explicit GlDevice(std::unique_ptr<GlContext> context);
  ~GlDevice() override;
  GlDevice(const GlDevice&) = delete;
  GlDevice& operator=(const GlDevice&) = delete;

  GlContext& context() { return *context_; }
  glm::ivec2 drawableSize() const override { return context_->drawableSize(); }
  void swap() override { context_->swap(); }
  void readPixels(std::vector<std::uint8_t>& rgba) override;
  void setCamera(const glm::mat4& view, const glm::mat4& projection) override;
  void setLighting(const Lighting& lighting) override { lighting_ = lighting; }
  void adoptTextureLevels(TextureLevels levels) override { textures_.adopt(std::move(levels)); }

  /// Compiles one more of the shader variants that a software GL would
  /// otherwise build at the first draw needing it (tens of milliseconds each
  /// without a shader cache): first those of a first frame whose 3D part is
  /// drawn at `sceneScale`, then those later frames need. Each is one draw of
  /// nothing with that program and state into the target it will draw into.
  /// Call it outside a frame (while the data loads, after a swap). False once
  /// nothing is left.
  bool compileAhead(float sceneScale);
  /// compileAhead has compiled what a first frame draws with.
  bool firstFrameCompiled() const { return compiledAhead_ >= kFirstFrameSteps; }

  /// GPU objects held (for tests of the caches).
  std::size_t cachedMeshes() const { return meshes_.size(); }
  std::size_t cachedTextures() const { return textures_.size(); }

 protected:
  void doBeginFrame(glm::vec4 clearColour) override;
  bool canHoldScene() const override;
  bool canHoldBackground() const override;
  void doEndBackground() override;
  void doEndFrame() override;
  void doDrawSky(glm::vec4 top, glm::vec4 bottom) override;
  void doDrawMeshes(const Mesh& mesh, const Material& material, std::span<const glm::mat4> models) override;
  void doDrawOutlines(const Mesh& mesh, std::span<const OutlineInstance> instances, glm::vec4 colour) override;
  void doDrawBillboards(std::span<const Billboard> billboards, const Image* texture,
                        BillboardBlend blend) override;
  void doDrawRect(const Rect& rect, glm::vec4 colour, const Image* texture, const Rect& uv) override;
  void doDrawText(const Font& font, std::string_view utf8, glm::vec2 origin, float size, glm::vec4 colour,
                  FontAlign align) override;

 private:
  enum class State { None, Opaque, OpaqueTwoSided, Transparent, TransparentTwoSided, Outline, Particles,
                     ParticlesAdditive, Ui };
  struct UiVertex {
    glm::vec2 position;
    glm::vec2 uv;
    glm::vec4 colour;
  };
  /// What the lit programs read per copy of a mesh (shaders::kModel, kWidth).
  struct Instance {
    glm::mat4 model;
    float width;  // of an outline, in the target's pixels
  };

  void createBuffers();
  /// The scaled scene's colour and depth targets, remade when the size changes.
  void ensureSceneTarget(glm::ivec2 size);
  /// A colour texture of `size` like the scene target's, made or remade, attached to `fbo`.
  void ensureColourTarget(GLuint& fbo, GLuint& colour, glm::ivec2 size);
  /// The background target at the drawable's size; false when GL cannot draw into it.
  bool ensureBackgroundTarget();
  /// Draws the background target, finished, into the drawable, where the rest of the frame goes.
  void showBackground();
  /// Before a 3D call: flushes 2D work; the full-size depth is cleared first
  /// when 3D comes after a scaled scene was already stretched.
  void begin3d();
  /// Stretches the scaled scene over the drawable; later calls draw full size.
  void resolveScene();
  /// `texture` over the whole viewport.
  void drawStretch(GLuint texture);
  void createParticleBuffers();
  void createUiBuffers();
  void applyState(State state);
  void useProgram(const GlProgram& program);
  /// A program compiled on first use; 0 for the current program then.
  const GlProgram& lazy(std::unique_ptr<GlProgram>& program, const char* name, const char* vertex, const char* fragment);
  const GlProgram& billboardProgram();
  const GlProgram& uiFlatProgram();
  const GlProgram& stretchProgram();
  enum class Shape { Mesh, Quad, Particle };
  /// One draw of nothing with `program` in `state` (None: as the stretch draws)
  /// and the vertex layout of `shape`, into the scene target or the drawable.
  void compileVariant(const GlProgram& program, State state, Shape shape, bool sceneTarget);
  /// The program for a material's mesh; the textured one is compiled on first use.
  const GlProgram& meshProgram(const Material& material);
  /// Front faces for a model: a mirroring view or model turns them clockwise.
  void setWinding(const glm::mat4& model);
  /// Draws a copy of `gpu` through `vao` (its own, or its outline's) for each of `instances`.
  void drawInstances(const GpuMesh& gpu, GLuint vao, std::span<const Instance> instances);
  /// Uploads `instances` and points the bound VAO's instance attributes at them.
  void streamInstances(std::span<const Instance> instances);
  void setLightingUniforms(const Uniforms& u);
  void pushQuad(GLuint texture, glm::vec2 min, glm::vec2 max, glm::vec2 uvMin, glm::vec2 uvMax, glm::vec4 colour);
  void flushUi();
  std::uint64_t frame() const { return stats().frame; }

  std::unique_ptr<GlContext> context_;
  // Compiled with the device: what every first frame draws with (the lit one
  // its outlines too). The others on first use.
  std::unique_ptr<GlProgram> lit_, ui_;
  std::unique_ptr<GlProgram> billboard_, uiFlat_, stretch_, litTextured_;
  GlMeshCache meshes_;
  GlTextureCache textures_;
  Lighting lighting_;
  glm::mat4 view_{1.0f}, projection_{1.0f}, viewProjection_{1.0f};
  glm::vec3 cameraPos_{0.0f}, cameraRight_{1.0f, 0.0f, 0.0f}, cameraUp_{0.0f, 1.0f, 0.0f};
  glm::ivec2 viewport_{1};  // of the target drawn into now
  glm::ivec2 native_{1};    // the drawable's
  bool inScene_ = false;      // drawing into the scaled scene target
  bool nativeDepth_ = true;   // the drawable's depth was cleared this frame
  bool drawableHasDepth_ = true;  // else every 3D call goes through the scene target
  GLuint sceneFbo_ = 0, sceneColour_ = 0, sceneDepth_ = 0;
  // GL has BGRA textures: the scene target is BGRA, which llvmpipe's scanline path needs for the stretch.
  bool bgra_ = false;
  // 2D quads interpolate their colour, so llvmpipe bins them as rectangles
  // (on a drawable without depth, where its scanline path is open).
  bool uiRects_ = false;
  bool uiMipmaps_ = true;  // UI images sampled through their mipmaps (small drawables)
  glm::ivec2 sceneTargetSize_{0};
  std::uint64_t sceneTargetFrame_ = 0;  // the frame whose 3D part the scene target holds
  // The drawable's background as a frame under a panel ended it (endBackground),
  // copied out so that the next frames can start from it.
  GLuint backgroundFbo_ = 0, backgroundColour_ = 0;
  glm::ivec2 backgroundSize_{0};
  std::uint64_t backgroundFrame_ = 0;  // the frame whose background it holds
  bool keepsBackgrounds_ = true;      // a target of the drawable's size works here
  bool drawingBackground_ = false;    // this frame's 2D goes into it until endBackground
  bool mirrored_ = false;   // the view flips handedness
  bool clockwise_ = false;  // front faces as set in GL
  State state_ = State::None;
  std::int64_t unflushedTriangles_ = 0;
  GLuint program_ = 0;

  GLuint emptyVao_ = 0;
  GLuint particleVao_ = 0, particleCorners_ = 0, particleInstances_ = 0;
  std::size_t particleCapacity_ = 0;
  GLuint uiVao_ = 0, uiVertices_ = 0, uiIndices_ = 0;
  std::vector<UiVertex> uiBatch_;
  GLuint uiTexture_ = 0;  // of the quads batched; 0: plain ones
  // The sky is a quad on the far plane drawn by the lit program in the opaque
  // state, so that it costs a software GL no variant of its own.
  Mesh sky_;
  Mesh nothing_;    // one triangle of no area: what compileAhead draws
  Image uiWhite_;   // sampled like the UI atlases: plain quads sample it until their own variant is compiled
  bool plainUiReady_ = false;
  int compiledAhead_ = 0;  // steps of compileAhead taken
  static constexpr int kFirstFrameSteps = 4;  // its first steps: what a first frame draws with
  std::vector<GlyphQuad> glyphs_;  // scratch for drawText
  GLuint instanceBuffer_ = 0;  // the lit draws' instances
  std::vector<Instance> instances_;  // scratch
};

}  // namespace cf
