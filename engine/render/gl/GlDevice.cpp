#include "engine/render/gl/GlDevice.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include <GLES2/gl2ext.h>
#include <glm/gtc/type_ptr.hpp>
#ifdef __EMSCRIPTEN__
#include <emscripten/html5_webgl.h>
#endif

#include "engine/io/Log.h"
#include "engine/math/Math.h"
#include "engine/render/gl/Shaders.h"

namespace cf {

namespace {

constexpr std::size_t kUiQuads = 2048;          // per batch; indices fit 16 bits
constexpr std::uint64_t kIdleFrames = 600;      // GPU copies unused this long are freed
constexpr std::uint64_t kSweepEvery = 120;
constexpr std::int64_t kFlushTriangles = 12000;
// The UI's images (the font, the shapes, the sprites) are made for a full-HD
// phone: on a drawable whose shorter side is at least this they are drawn at
// about their own size or larger, where mipmaps would only cost a software
// rasteriser a level of detail and a second filtered fetch a pixel.
constexpr int kUiImagesFullSize = 1080;

void setColour(GLint location, glm::vec4 c) { glUniform4fv(location, 1, glm::value_ptr(c)); }
void setVec3(GLint location, glm::vec3 v) { glUniform3fv(location, 1, glm::value_ptr(v)); }

// Runs of copies that share a winding.
template <class Instance, class F>
void forEachRun(std::span<const Instance> instances, F&& draw) {
  for (std::size_t start = 0; start < instances.size();) {
    const bool mirrored = mirrors(instances[start].model);
    std::size_t end = start + 1;
    while (end < instances.size() && mirrors(instances[end].model) == mirrored) ++end;
    draw(instances.subspan(start, end - start));
    start = end;
  }
}

}  // namespace

GlDevice::GlDevice(std::unique_ptr<GlContext> context)
    : context_(std::move(context)), uiWhite_(2, 2, glm::u8vec4(255)) {
  context_->makeCurrent();
#ifdef __EMSCRIPTEN__
  // From the context's attributes: a GL query would wait for the browser's GPU process. WebGL has no BGRA textures.
  EmscriptenWebGLContextAttributes attributes;
  emscripten_webgl_get_context_attributes(emscripten_webgl_get_current_context(), &attributes);
  drawableHasDepth_ = attributes.depth;
  bgra_ = false;
#else
  GLint depthBits = 0;
  glGetIntegerv(GL_DEPTH_BITS, &depthBits);
  drawableHasDepth_ = depthBits > 0;
  const auto* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  bgra_ = extensions != nullptr && std::strstr(extensions, "GL_EXT_texture_format_BGRA8888") != nullptr;
#endif
  uiRects_ = !drawableHasDepth_;
#ifdef __EMSCRIPTEN__
  keepsBackgrounds_ = false;  // a GPU draws the 2D under a panel for little; the tab keeps the memory
#else
  GLint samples = 0;
  glGetIntegerv(GL_SAMPLES, &samples);
  keepsBackgrounds_ = samples == 0;  // a target of one sample would lose a multisampled drawable's edges
#endif
  const glm::ivec2 drawable = context_->drawableSize();
  uiMipmaps_ = std::min(drawable.x, drawable.y) < kUiImagesFullSize;
  using namespace shaders;
  lit_ = std::make_unique<GlProgram>("lit", kLitColourVertex, kLitColourFragment);
  ui_ = std::make_unique<GlProgram>("ui", uiRects_ ? kUiRectVertex : kUiVertex, uiRects_ ? kUiRectFragment : kUiFragment);
  createBuffers();
  // Corners on the far plane in clip space; the colours are the sky's, set per draw.
  const glm::vec3 corners[] = {{-1.0f, -1.0f, 1.0f}, {1.0f, -1.0f, 1.0f}, {1.0f, 1.0f, 1.0f}, {-1.0f, 1.0f, 1.0f}};
  const std::uint32_t quad[] = {0, 1, 2, 0, 2, 3};
  sky_.name = "sky";
  sky_.setPositions(corners);
  sky_.setIndices(quad);
  const glm::vec3 point[] = {glm::vec3(0.0f), glm::vec3(0.0f), glm::vec3(0.0f)};
  const std::uint32_t triangle[] = {0, 1, 2};
  nothing_.name = "nothing";
  nothing_.setPositions(point);
  nothing_.setIndices(triangle);
  // Values of attributes a mesh does not have (VAOs leave them disabled).
  glVertexAttrib3f(kNormal, 0.0f, 1.0f, 0.0f);
  glVertexAttrib4f(kColour, 1.0f, 1.0f, 1.0f, 1.0f);
  glVertexAttrib2f(kUv, 0.0f, 0.0f);
  uiBatch_.reserve(kUiQuads * 4);
  viewport_ = native_ = glm::max(context_->drawableSize(), glm::ivec2(1));
#ifdef __EMSCRIPTEN__
  // The browser sends GL commands to its GPU process only at a query or at the end of a task, and
  // the start is one long task: sent now, the programs compile there while the data loads.
  glFlush();
#endif
}

GlDevice::~GlDevice() {
  context_->makeCurrent();
  glDeleteVertexArrays(1, &emptyVao_);
  glDeleteVertexArrays(1, &particleVao_);
  glDeleteVertexArrays(1, &uiVao_);
  const GLuint buffers[] = {particleCorners_, particleInstances_, uiVertices_, uiIndices_, instanceBuffer_};
  glDeleteBuffers(5, buffers);
  glDeleteFramebuffers(1, &sceneFbo_);
  glDeleteTextures(1, &sceneColour_);
  glDeleteFramebuffers(1, &backgroundFbo_);
  glDeleteTextures(1, &backgroundColour_);
  glDeleteRenderbuffers(1, &sceneDepth_);
}

void GlDevice::createBuffers() {
  glGenVertexArrays(1, &emptyVao_);
  glGenBuffers(1, &instanceBuffer_);
  createParticleBuffers();
  createUiBuffers();
}

// A shared corner strip plus one Billboard record per instance.
void GlDevice::createParticleBuffers() {
  // In strip order: lower left, lower right, upper left, upper right, one unit wide around the
  // centre.
  const float corners[] = {-0.5f, -0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f};
  glGenVertexArrays(1, &particleVao_);
  glGenBuffers(1, &particleCorners_);
  glGenBuffers(1, &particleInstances_);
  glBindVertexArray(particleVao_);
  glBindBuffer(GL_ARRAY_BUFFER, particleCorners_);
  glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  glBindBuffer(GL_ARRAY_BUFFER, particleInstances_);
  const auto stride = static_cast<GLsizei>(sizeof(Billboard));
  glEnableVertexAttribArray(1);
  // The pointer captures the buffer bound to GL_ARRAY_BUFFER at this moment, so the instance
  // buffer must be bound before locations 1 to 3 are set. Those locations and types must match the
  // billboard shader's inputs and the fields of Billboard.
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Billboard, position)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Billboard, size)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Billboard, colour)));
  // A divisor of 1 advances these once per instance; location 0 keeps 0 and steps through the
  // corners.
  for (GLuint location = 1; location <= 3; ++location) glVertexAttribDivisor(location, 1);
  // Unbound so that later buffer bindings cannot alter this vertex array.
  glBindVertexArray(0);
}

// A fixed quad index list; vertices are streamed per batch.
void GlDevice::createUiBuffers() {
  std::vector<std::uint16_t> indices;
  indices.reserve(kUiQuads * 6);
  for (std::uint16_t q = 0; q < kUiQuads; ++q) {
    const auto v = static_cast<std::uint16_t>(q * 4);
    // Quad 1 gets 4, 5, 6, 4, 6, 7: two triangles sharing the diagonal. This relies on pushQuad
    // adding corners in order around the quad.
    indices.insert(indices.end(), {v, static_cast<std::uint16_t>(v + 1), static_cast<std::uint16_t>(v + 2), v,
                                   static_cast<std::uint16_t>(v + 2), static_cast<std::uint16_t>(v + 3)});
  }
  glGenVertexArrays(1, &uiVao_);
  glGenBuffers(1, &uiVertices_);
  glGenBuffers(1, &uiIndices_);
  glBindVertexArray(uiVao_);
  // The element buffer binding is stored in the vertex array, so it must be made while uiVao_ is
  // bound; flushUi then needs to bind only the array.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIndices_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * 2), indices.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ARRAY_BUFFER, uiVertices_);
  // Storage for one full batch, allocated once; flushUi overwrites it from the start and never
  // grows it.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(kUiQuads * 4 * sizeof(UiVertex)), nullptr, GL_STREAM_DRAW);
  const auto uiStride = static_cast<GLsizei>(sizeof(UiVertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, uiStride, reinterpret_cast<void*>(offsetof(UiVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, uiStride, reinterpret_cast<void*>(offsetof(UiVertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, uiStride, reinterpret_cast<void*>(offsetof(UiVertex, colour)));
  glBindVertexArray(0);
}

// ---- frame ----

void GlDevice::doBeginFrame(glm::vec4 clearColour) {
  context_->makeCurrent();
  drawingBackground_ = false;
  // Whether the programs linked is read before the frame's first draw (a no-op once read): in a
  // browser, read after a draw it would also wait for the GPU process to build that draw's pipeline.
  lit_->id();
  ui_->id();
  native_ = glm::max(context_->drawableSize(), glm::ivec2(1));
  // A frame that may be held is drawn through the scene target even at full size, so the next can keep
  // it; so is every frame when the drawable has no depth buffer. One that starts from a kept
  // background draws no 3D under it, and leaves the scene target as it was.
  inScene_ = !stats().backgroundHeld && (stats().sceneSize != native_ || holdRequested() || !drawableHasDepth_);
  if (inScene_) {
    ensureSceneTarget(stats().sceneSize);
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
    viewport_ = sceneTargetSize_;
  } else {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    viewport_ = native_;
  }
  // The stretch covers every pixel of the drawable; its depth is cleared only if 3D comes after it
  // (without a depth buffer that 3D is drawn in the order sent).
  nativeDepth_ = !inScene_ && !stats().backgroundHeld;
  glViewport(0, 0, viewport_.x, viewport_.y);
  state_ = State::None;
  program_ = 0;
  unflushedTriangles_ = 0;
  glFrontFace(GL_CCW);
  clockwise_ = false;
  glDepthMask(GL_TRUE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glClearColor(clearColour.r, clearColour.g, clearColour.b, clearColour.a);
  glClearDepthf(1.0f);
  if (stats().backgroundHeld) {
    sceneTargetFrame_ = frame();  // still this frame's world, for when the background changes
    drawStretch(backgroundColour_);
    return;
  }
  if (!stats().sceneHeld) glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (keepBackgroundRequested() && holdRequested() && keepsBackgrounds_) {
    drawingBackground_ = ensureBackgroundTarget();
  } else if (!holdRequested() && backgroundFbo_ != 0) {
    // Freed once no panel asks for it: it is as big as the drawable.
    glDeleteFramebuffers(1, &backgroundFbo_);
    glDeleteTextures(1, &backgroundColour_);
    backgroundFbo_ = backgroundColour_ = 0;
    backgroundSize_ = glm::ivec2(0);
    backgroundFrame_ = 0;
  }
}

// The target can be reused only if the directly preceding frame resolved it and neither the scene
// size nor the drawable has changed. In frame 11 sceneTargetFrame_ must be 10; a 9 means a frame
// went by without the target.
bool GlDevice::canHoldScene() const {
  // The target may exist before any frame drew into it (compileAhead makes it).
  return sceneFbo_ != 0 && sceneTargetFrame_ != 0 && sceneTargetFrame_ + 1 == frame() && sceneTargetSize_ == stats().sceneSize &&
         native_ == glm::max(context_->drawableSize(), glm::ivec2(1));
}

void GlDevice::ensureSceneTarget(glm::ivec2 size) {
  if (size == sceneTargetSize_ && sceneFbo_ != 0) return;
  if (sceneFbo_ == 0) glGenRenderbuffers(1, &sceneDepth_);
  sceneTargetSize_ = size;
  ensureColourTarget(sceneFbo_, sceneColour_, size);
  glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth_);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    log::warnf("scene target {}x{} is not complete", size.x, size.y);
}

// The same format as the scene target's, so that the stretch's program and its
// variants draw either.
void GlDevice::ensureColourTarget(GLuint& fbo, GLuint& colour, glm::ivec2 size) {
  if (fbo == 0) {
    glGenFramebuffers(1, &fbo);
    glGenTextures(1, &colour);
  }
  glBindTexture(GL_TEXTURE_2D, colour);
  if (bgra_) {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_BGRA_EXT, size.x, size.y, 0, GL_BGRA_EXT, GL_UNSIGNED_BYTE, nullptr);
  } else {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
}

bool GlDevice::canHoldBackground() const {
  return backgroundFbo_ != 0 && backgroundFrame_ != 0 && backgroundFrame_ + 1 == frame() &&
         backgroundSize_ == glm::max(context_->drawableSize(), glm::ivec2(1));
}

void GlDevice::doEndBackground() {
  if (stats().backgroundHeld) {
    backgroundFrame_ = frame();
  } else if (drawingBackground_) {
    showBackground();
    backgroundFrame_ = frame();
  } else {
    backgroundFrame_ = 0;
  }
}

bool GlDevice::ensureBackgroundTarget() {
  if (backgroundFbo_ != 0 && backgroundSize_ == native_) return true;
  ensureColourTarget(backgroundFbo_, backgroundColour_, native_);
  backgroundSize_ = native_;
  backgroundFrame_ = 0;
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, inScene_ ? sceneFbo_ : 0);
  if (!complete) {
    log::warnf("background target {}x{} is not complete: backgrounds are drawn every frame", native_.x, native_.y);
    keepsBackgrounds_ = false;
  }
  return complete;
}

// The background was drawn into its own target (a copy of the drawable would
// cost a software GL a blit shader and a per-pixel pass); now it goes under the rest.
void GlDevice::showBackground() {
  resolveScene();
  flushUi();
  drawingBackground_ = false;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  state_ = State::None;
  drawStretch(backgroundColour_);
}

// Must open every 3D draw. It sends the waiting 2D quads first so that they stay beneath, then
// makes sure the depth buffer is fit for use. In the scene target, or on a drawable already
// cleared, nothing more is needed; otherwise the first 3D after the stretch clears depth once.
void GlDevice::begin3d() {
  flushUi();
  if (inScene_ || nativeDepth_) return;
  glDepthMask(GL_TRUE);
  // The depth mask was just changed without applyState, so the remembered state no longer holds.
  state_ = State::None;
  glClear(GL_DEPTH_BUFFER_BIT);
  nativeDepth_ = true;
}

void GlDevice::resolveScene() {
  if (!inScene_) return;
  inScene_ = false;
  sceneTargetFrame_ = frame();
  // The scene's depth is not needed past this point.
  const GLenum depth = GL_DEPTH_ATTACHMENT;
  glInvalidateFramebuffer(GL_FRAMEBUFFER, 1, &depth);
  glBindFramebuffer(GL_FRAMEBUFFER, drawingBackground_ ? backgroundFbo_ : 0);
  viewport_ = native_;
  glViewport(0, 0, viewport_.x, viewport_.y);
  state_ = State::None;
  drawStretch(sceneColour_);
}

// A kept image over the whole viewport: a quad the vertex shader makes from
// the vertex index, with no depth, blending or culling.
void GlDevice::drawStretch(GLuint texture) {
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  useProgram(stretchProgram());
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture);
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 6);
}

void GlDevice::doEndFrame() {
  if (drawingBackground_) showBackground();  // no endBackground came: kept for no frame
  resolveScene();
  flushUi();
  if (frame() % kSweepEvery == 0) {
    meshes_.sweep(frame(), kIdleFrames);
    textures_.sweep(frame(), kIdleFrames);
  }
#ifndef __EMSCRIPTEN__
  // Not in a browser: there glGetError waits for the GPU process, and the browser puts GL errors on its console itself.
  if (const GLenum error = glGetError(); error != GL_NO_ERROR) log::warnf("GL error 0x{:x} in frame {}", error, frame());
#endif
}

// Finishes the drawing so far, so that the pixels hold the stretched scene and the waiting 2D.
// Rows come bottom first, four bytes a pixel. It reads the back buffer, so it belongs before the
// swap, and any 3D drawn afterwards goes to the drawable.
void GlDevice::readPixels(std::vector<std::uint8_t>& rgba) {
  resolveScene();
  flushUi();
  rgba.resize(static_cast<std::size_t>(viewport_.x) * static_cast<std::size_t>(viewport_.y) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, viewport_.x, viewport_.y, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
}

// Keeps what later draws derive from the camera; meshes already sent are not affected.
void GlDevice::setCamera(const glm::mat4& view, const glm::mat4& projection) {
  view_ = view;
  projection_ = projection;
  viewProjection_ = projection * view;
  // The last column of the inverse view is the camera in world space: a view that only moves the
  // world by (0, 0, -5) gives (0, 0, 5).
  cameraPos_ = glm::vec3(glm::inverse(view)[3]);
  // The rows of the view's rotation are the camera's axes in world space. glm indexes columns
  // first, so row 0 is gathered from three columns; billboards use both axes to face the screen.
  cameraRight_ = glm::vec3(view[0][0], view[1][0], view[2][0]);
  cameraUp_ = glm::vec3(view[0][1], view[1][1], view[2][1]);
  mirrored_ = glm::determinant(glm::mat3(view)) < 0.0f;
}

// ---- state ----

void GlDevice::useProgram(const GlProgram& program) {
  if (program_ == program.id()) return;
  glUseProgram(program.id());
  program_ = program.id();
}

// Compiles on first request and returns the same program afterwards. Fetch the program before
// calling useProgram, since compiling changes the one in use.
const GlProgram& GlDevice::lazy(std::unique_ptr<GlProgram>& program, const char* name, const char* vertex,
                                const char* fragment) {
  if (!program) {
    program = std::make_unique<GlProgram>(name, vertex, fragment);
    program_ = 0;  // compiling bound the new program to set its sampler
  }
  return *program;
}

const GlProgram& GlDevice::billboardProgram() {
  return lazy(billboard_, "billboard", shaders::kBillboardVertex, shaders::kBillboardFragment);
}

const GlProgram& GlDevice::uiFlatProgram() {
  return lazy(uiFlat_, "ui flat", uiRects_ ? shaders::kUiRectVertex : shaders::kUiVertex,
              uiRects_ ? shaders::kUiRectFlatFragment : shaders::kUiFlatFragment);
}

const GlProgram& GlDevice::stretchProgram() {
  return lazy(stretch_, "stretch", shaders::kStretchVertex,
              bgra_ ? shaders::kStretchBgraFragment : shaders::kStretchFragment);
}

// Sets every switch that a State decides, so no draw depends on what the one before left.
// Front-face winding is not part of it; setWinding keeps that separately.
void GlDevice::applyState(State state) {
  if (state == state_) return;
  state_ = state;
  const bool depth = state != State::Ui;
  // Blended surfaces test depth but do not write it, so they hide behind solid meshes without
  // hiding one another.
  const bool writesDepth = state == State::Opaque || state == State::OpaqueTwoSided || state == State::Outline;
  const bool blends = state == State::Transparent || state == State::TransparentTwoSided ||
                      state == State::Particles || state == State::ParticlesAdditive || state == State::Ui;
  const bool culls = state == State::Opaque || state == State::Transparent || state == State::Outline;
  depth ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
  // Less-or-equal rather than less, so the sky at depth 1.0 passes against a buffer cleared to
  // 1.0.
  glDepthFunc(GL_LEQUAL);
  glDepthMask(writesDepth ? GL_TRUE : GL_FALSE);
  culls ? glEnable(GL_CULL_FACE) : glDisable(GL_CULL_FACE);
  // Outlines drop the faces towards the camera, so of the widened hull only the far side shows,
  // around the mesh's edge.
  glCullFace(state == State::Outline ? GL_FRONT : GL_BACK);
  blends ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
  if (state == State::ParticlesAdditive) {
    // Adds light and leaves the stored alpha alone: a colour of 0.8 at alpha 0.5 over 0.3 gives
    // 0.4 + 0.3 = 0.7.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
  } else {
    // Alpha has factors of its own so that an opaque target stays opaque: alpha 0.5 over 1.0 gives
    // 0.5 + 1.0 * 0.5 = 1.0, where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  }
}

// A texture costs a fetch a pixel: materials without one get the program without it.
const GlProgram& GlDevice::meshProgram(const Material& material) {
  if (material.texture == nullptr || material.texture->empty()) return *lit_;
  return lazy(litTextured_, "lit textured", shaders::kLitVertex, shaders::kLitFragment);
}

void GlDevice::setWinding(const glm::mat4& model) {
  // Two flips cancel: a mirrored model under a mirrored view is counter-clockwise again. Only the
  // first model of a run is tested, which is enough because forEachRun never mixes windings.
  const bool clockwise = mirrored_ != mirrors(model);
  if (clockwise != clockwise_) {
    glFrontFace(clockwise ? GL_CW : GL_CCW);
    clockwise_ = clockwise;
  }
}

// New storage for each draw (orphaning the last), so that no draw overwrites
// what an earlier one reads, and the attributes always start at offset 0: at
// other offsets Mesa lays them out differently, and llvmpipe builds a second
// vertex variant (about 30 ms without a shader cache).
void GlDevice::streamInstances(std::span<const Instance> instances) {
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size_bytes()), instances.data(), GL_STREAM_DRAW);
  const auto stride = static_cast<GLsizei>(sizeof(Instance));
  const auto at = [](std::size_t offset) { return reinterpret_cast<const void*>(offset); };
  for (GLuint column = 0; column < 4; ++column) {
    const GLuint location = shaders::kModel + column;
    glEnableVertexAttribArray(location);
    glVertexAttribDivisor(location, 1);
    glVertexAttribPointer(location, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, model) + column * sizeof(glm::vec4)));
  }
  glEnableVertexAttribArray(shaders::kWidth);
  glVertexAttribDivisor(shaders::kWidth, 1);
  glVertexAttribPointer(shaders::kWidth, 1, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, width)));
}

void GlDevice::drawInstances(const GpuMesh& gpu, GLuint vao, std::span<const Instance> instances) {
  glBindVertexArray(vao);
  streamInstances(instances);
  const auto count = static_cast<GLsizei>(instances.size());
  glDrawElementsInstanced(GL_TRIANGLES, gpu.indexCount, GL_UNSIGNED_INT, nullptr, count);
  // Hand finished work on: a software rasteriser's threads then fill pixels
  // while the rest of the frame is still being sent.
  unflushedTriangles_ += static_cast<std::int64_t>(gpu.indexCount / 3) * count;
  if (unflushedTriangles_ >= kFlushTriangles) {
    glFlush();
    unflushedTriangles_ = 0;
  }
}

void GlDevice::setLightingUniforms(const Uniforms& u) {
  const float length = glm::length(lighting_.direction);
  // The shader gets the direction towards the light, so the vector is negated. A zero direction
  // cannot be normalised and counts as light from straight above.
  const glm::vec3 toLight = length > 0.0f ? -lighting_.direction / length : glm::vec3(0.0f, 1.0f, 0.0f);
  setVec3(u.lightDir, toLight);
  setVec3(u.lightColour, lighting_.colour * lighting_.intensity);
  setVec3(u.ambientSky, lighting_.ambientSky);
  setVec3(u.ambientGround, lighting_.ambientGround);
  setVec3(u.cameraPos, cameraPos_);
}

// ---- 3D ----

// Unlit, with the gradient in the quad's vertex colours. It lies on the far
// plane, so the depth test lets it fill only what no opaque mesh covered;
// the depth it writes there is the cleared value.
void GlDevice::doDrawSky(glm::vec4 top, glm::vec4 bottom) {
  begin3d();
  const glm::vec4 colours[] = {bottom, bottom, top, top};
  if (sky_.colours().empty() || sky_.colours()[0] != bottom || sky_.colours()[2] != top) sky_.setColours(colours);
  const GpuMesh* gpu = meshes_.get(sky_, frame());
  if (gpu == nullptr) return;
  applyState(State::Opaque);
  useProgram(*lit_);
  const Uniforms& u = lit_->uniforms();
  const glm::mat4 identity(1.0f);
  glUniform1i(u.unlit, 1);
  glUniform1i(u.outline, 0);
  glUniformMatrix4fv(u.viewProjection, 1, GL_FALSE, glm::value_ptr(identity));
  setColour(u.colour, glm::vec4(1.0f));
  if (clockwise_) {  // the quad faces the screen whatever the view
    glFrontFace(GL_CCW);
    clockwise_ = false;
  }
  const Instance one{identity, 0.0f};
  drawInstances(*gpu, gpu->vao, std::span(&one, 1));
}

void GlDevice::doDrawMeshes(const Mesh& mesh, const Material& material, std::span<const glm::mat4> models) {
  begin3d();
  const GpuMesh* gpu = meshes_.get(mesh, frame());
  if (gpu == nullptr) return;
  const bool transparent = material.shading == Shading::Transparent;
  applyState(transparent ? (material.doubleSided ? State::TransparentTwoSided : State::Transparent)
                         : (material.doubleSided ? State::OpaqueTwoSided : State::Opaque));
  // The unlit shading too: one program, one set of compiled variants.
  const GlProgram& program = meshProgram(material);
  useProgram(program);
  const Uniforms& u = program.uniforms();
  glUniform1i(u.unlit, material.shading == Shading::Unlit ? 1 : 0);
  glUniform1i(u.outline, 0);
  glUniformMatrix4fv(u.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection_));
  setLightingUniforms(u);
  setColour(u.colour, material.colour);
  setVec3(u.rimColour, material.rimColour);
  glUniform1f(u.rimStrength, material.rimStrength);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, textures_.get(material.texture.get(), frame()));
  instances_.clear();
  for (const glm::mat4& model : models) instances_.push_back({model, 0.0f});
  forEachRun(std::span<const Instance>(instances_), [&](std::span<const Instance> run) {
    setWinding(run.front().model);
    drawInstances(*gpu, gpu->vao, run);
  });
}

void GlDevice::doDrawOutlines(const Mesh& mesh, std::span<const OutlineInstance> instances, glm::vec4 colour) {
  begin3d();
  const GpuMesh* gpu = meshes_.getWithSmoothNormals(mesh, frame());
  if (gpu == nullptr) return;
  applyState(State::Outline);
  useProgram(*lit_);
  const Uniforms& u = lit_->uniforms();
  glUniform1i(u.outline, 1);
  glUniformMatrix4fv(u.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection_));
  glUniform2f(u.viewport, static_cast<float>(viewport_.x), static_cast<float>(viewport_.y));
  setColour(u.colour, colour);
  instances_.clear();
  // Widths come in drawable pixels; a scaled scene has fewer.
  const float pixelScale = float(viewport_.y) / float(native_.y);
  for (const OutlineInstance& i : instances) instances_.push_back({i.model, i.width * pixelScale});
  forEachRun(std::span<const Instance>(instances_), [&](std::span<const Instance> run) {
    setWinding(run.front().model);
    drawInstances(*gpu, gpu->outlineVao, run);
  });
}

void GlDevice::doDrawBillboards(std::span<const Billboard> billboards, const Image* texture, BillboardBlend blend) {
  begin3d();
  applyState(blend == BillboardBlend::Additive ? State::ParticlesAdditive : State::Particles);
  const GlProgram& program = billboardProgram();
  useProgram(program);
  const Uniforms& u = program.uniforms();
  glUniformMatrix4fv(u.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection_));
  setVec3(u.right, cameraRight_);
  setVec3(u.up, cameraUp_);
  glUniform1i(u.round, texture == nullptr ? 1 : 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, textures_.get(texture, frame()));
  glBindBuffer(GL_ARRAY_BUFFER, particleInstances_);
  const auto bytes = static_cast<GLsizeiptr>(billboards.size_bytes());
  if (billboards.size() > particleCapacity_) {
    // At least doubles, so a slowly growing count seldom reallocates: from 80, a need of 100 gives
    // 160 and a need of 200 gives 200.
    particleCapacity_ = std::max(billboards.size(), particleCapacity_ * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(particleCapacity_ * sizeof(Billboard)), nullptr,
                 GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, billboards.data());
  glBindVertexArray(particleVao_);
  // Four corners as a strip make one quad per billboard; they are blended in the order given.
  glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(billboards.size()));
}

// ---- 2D ----

void GlDevice::pushQuad(GLuint texture, glm::vec2 min, glm::vec2 max, glm::vec2 uvMin, glm::vec2 uvMax,
                        glm::vec4 colour) {
  // 2D belongs on the drawable at full size, so the first quad ends the scene part of the frame.
  resolveScene();
  // A batch holds one texture and at most 2048 quads. The flush must come before uiTexture_
  // changes, because flushUi draws the waiting quads with the texture recorded there.
  if (texture != uiTexture_ || uiBatch_.size() + 4 > kUiQuads * 4) flushUi();
  uiTexture_ = texture;
  // Corners run lower left, lower right, upper right, upper left when y points up, the order the
  // fixed index list expects.
  uiBatch_.push_back({min, uvMin, colour});
  uiBatch_.push_back({{max.x, min.y}, {uvMax.x, uvMin.y}, colour});
  uiBatch_.push_back({max, uvMax, colour});
  uiBatch_.push_back({{min.x, max.y}, {uvMin.x, uvMax.y}, colour});
}

// Sends the waiting quads as one draw and empties the batch; an empty batch changes no GL state.
// Texture 0 marks plain quads, which take the flat program.
void GlDevice::flushUi() {
  if (uiBatch_.empty()) return;
  applyState(State::Ui);
  const GlProgram& program = uiTexture_ != 0 ? *ui_ : uiFlatProgram();
  useProgram(program);
  glUniform2f(program.uniforms().viewport, static_cast<float>(viewport_.x), static_cast<float>(viewport_.y));
  if (uiTexture_ != 0) {
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, uiTexture_);
  }
  glBindVertexArray(uiVao_);
  // The vertex array does not store the GL_ARRAY_BUFFER binding, so it is made again for the
  // upload.
  glBindBuffer(GL_ARRAY_BUFFER, uiVertices_);
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(uiBatch_.size() * sizeof(UiVertex)), uiBatch_.data());
  // Four vertices become six indices: a batch of 8 vertices draws 12.
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(uiBatch_.size() / 4 * 6), GL_UNSIGNED_SHORT, nullptr);
  uiBatch_.clear();
}

void GlDevice::doDrawRect(const Rect& rect, glm::vec4 colour, const Image* texture, const Rect& uv) {
  // A plain quad goes to the program that fetches no texel, once that has its
  // variant; until then it samples white with the textured quads' one.
  const bool plain = texture == nullptr || texture->empty();
  const GLuint glTexture = !plain    ? textures_.get(texture, frame(), uiMipmaps_)
                           : plainUiReady_ ? 0
                                          : textures_.get(&uiWhite_, frame(), uiMipmaps_);
  pushQuad(glTexture, {rect.x, rect.y}, {rect.x + rect.width, rect.y + rect.height},
           {uv.x, uv.y}, {uv.x + uv.width, uv.y + uv.height}, colour);
}

void GlDevice::doDrawText(const Font& font, std::string_view utf8, glm::vec2 origin, float size, glm::vec4 colour,
                          FontAlign align) {
  glyphs_.clear();
  font.layout(utf8, origin, size, align, glyphs_);
  const GLuint atlas = textures_.get(&font.atlas(), frame(), uiMipmaps_);
  for (const GlyphQuad& g : glyphs_) pushQuad(atlas, g.min, g.max, g.uvMin, g.uvMax, colour);
}

// ---- compiling ahead ----

void GlDevice::compileVariant(const GlProgram& program, State state, Shape shape, bool sceneTarget) {
  if (sceneTarget) ensureSceneTarget(sceneTargetSize_ == glm::ivec2(0) ? native_ : sceneTargetSize_);
  glBindFramebuffer(GL_FRAMEBUFFER, sceneTarget ? sceneFbo_ : 0);
  glViewport(0, 0, 1, 1);
  applyState(state);
  useProgram(program);
  switch (shape) {
    case Shape::Mesh:
      if (const GpuMesh* gpu = meshes_.getWithSmoothNormals(nothing_, frame())) {
        const Instance one{glm::mat4(1.0f), 0.0f};
        drawInstances(*gpu, gpu->vao, std::span(&one, 1));
      }
      break;
    case Shape::Quad: {
      const UiVertex still[4] = {};
      glBindVertexArray(uiVao_);
      glBindBuffer(GL_ARRAY_BUFFER, uiVertices_);
      glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof(still), still);
      glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
      break;
    }
    case Shape::Particle: {
      const Billboard none{glm::vec3(0.0f), 0.0f, glm::vec4(0.0f)};
      glBindBuffer(GL_ARRAY_BUFFER, particleInstances_);
      if (particleCapacity_ == 0) {
        particleCapacity_ = 1;
        glBufferData(GL_ARRAY_BUFFER, sizeof(Billboard), nullptr, GL_STREAM_DRAW);
      }
      glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof(Billboard), &none);
      glBindVertexArray(particleVao_);
      glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, 1);
      break;
    }
  }
  glBindVertexArray(0);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, viewport_.x, viewport_.y);
  state_ = State::None;
}

bool GlDevice::compileAhead(float sceneScale) {
  context_->makeCurrent();
  // Whatever drew since (developer tools) may have changed the GL state behind ours.
  state_ = State::None;
  program_ = 0;
  native_ = glm::max(context_->drawableSize(), glm::ivec2(1));
  const float scale = std::isfinite(sceneScale) ? std::clamp(sceneScale, kMinSceneScale, 1.0f) : 1.0f;
  const glm::ivec2 sceneSize = glm::max(glm::ivec2(glm::round(glm::vec2(native_) * scale)), glm::ivec2(1));
  // A scaled scene is drawn into the scene target (so is any on a drawable
  // without depth); a full-size one straight, and into the target only under a panel.
  const bool scaled = sceneSize != native_ || !drawableHasDepth_;
  if (scaled) ensureSceneTarget(sceneSize);
  const auto texture = [](GLuint id) {
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, id);
  };
  const auto particles = [&](bool target, State state) {
    texture(textures_.get(nullptr, frame()));  // round particles: the texture of none
    compileVariant(billboardProgram(), state, Shape::Particle, target);
  };
  // The stretch itself, into one pixel of the drawable, which the next frame
  // clears or draws over.
  const auto stretch = [&] {
    ensureSceneTarget(scaled ? sceneSize : native_);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, 1, 1);
    drawStretch(sceneColour_);
    glBindVertexArray(0);
    glViewport(0, 0, viewport_.x, viewport_.y);
    state_ = State::None;
  };
  // The first frame's, most certain first; then the rest of the frame's own
  // target; then, for a full-size scene, the scene target a panel's frames
  // draw into.
  switch (compiledAhead_++) {
    case 0: compileVariant(*lit_, State::Opaque, Shape::Mesh, scaled); return true;  // outlines too
    case 1:
      texture(textures_.get(&uiWhite_, frame(), uiMipmaps_));
      compileVariant(*ui_, State::Ui, Shape::Quad, false);
      return true;
    case 2: compileVariant(*lit_, State::Transparent, Shape::Mesh, scaled); return true;
    case 3: if (scaled) stretch(); return true;
    case 4:
      compileVariant(uiFlatProgram(), State::Ui, Shape::Quad, false);
      plainUiReady_ = true;
      return true;
    case 5: particles(scaled, State::Particles); return true;
    case 6: particles(scaled, State::ParticlesAdditive); return true;
    case 7: if (!scaled) stretch(); return true;
    case 8: if (!scaled) compileVariant(*lit_, State::Opaque, Shape::Mesh, true); return true;
    case 9: if (!scaled) compileVariant(*lit_, State::Transparent, Shape::Mesh, true); return true;
    case 10: if (!scaled) particles(true, State::Particles); return true;
    case 11: if (!scaled) particles(true, State::ParticlesAdditive); return true;
    default: return false;
  }
}

}  // namespace cf
