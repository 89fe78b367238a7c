#include "engine/render/SceneRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>

#include "engine/io/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Font.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/ScreenCapture.h"

namespace cf {

namespace {

constexpr float kMaxOutlinePixels = 64;
constexpr std::size_t kMaxDepth = 64;  // of the scene tree, for ordering UI particles

std::shared_ptr<Font> loadFont(const std::string& path, float size, std::vector<std::string>& problems) {
  try {
    return Font::load(path, size);
  } catch (const std::exception& e) {
    problems.push_back(fmt::format("UI font not loaded, its texts are not drawn: {}", e.what()));
    return nullptr;
  }
}

Rect toRect(const Vec4& r) { return {r.x, r.y, r.z, r.w}; }

float uniformScale(const Transform& t) {
  const Vec3 s = glm::abs(t.lossyScale());
  return std::max({s.x, s.y, s.z});
}

// The chain of objects from the root down to `go`; false when deeper than the buffer.
bool chainOf(const GameObject& go, std::array<const GameObject*, kMaxDepth>& chain, std::size_t& length) {
  length = 0;
  for (const GameObject* g = &go; g; g = g->parent()) {
    if (length == kMaxDepth) return false;
    chain[length++] = g;
  }
  std::reverse(chain.begin(), chain.begin() + std::ptrdiff_t(length));
  return true;
}

std::size_t siblingIndex(const GameObject& go, const Scene& scene) {
  const auto& list = go.parent() ? go.parent()->children() : scene.roots();
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == &go) return i;
  return list.size();
}

// Scene (pre-)order: a parent comes before its children, earlier siblings before later ones.
bool precedes(const GameObject& a, const GameObject& b, const Scene& scene) {
  std::array<const GameObject*, kMaxDepth> ca{}, cb{};
  std::size_t na = 0, nb = 0;
  if (!chainOf(a, ca, na) || !chainOf(b, cb, nb)) return false;
  std::size_t k = 0;
  while (k < na && k < nb && ca[k] == cb[k]) ++k;
  if (k == na) return k < nb;  // a is b or one of its ancestors
  if (k == nb) return false;   // b is an ancestor of a
  return siblingIndex(*ca[k], scene) < siblingIndex(*cb[k], scene);
}

FontAlign fontAlign(TextAlign a) {
  switch (a) {
    case TextAlign::Left: return FontAlign::Left;
    case TextAlign::Right: return FontAlign::Right;
    case TextAlign::Center: break;
  }
  return FontAlign::Centre;
}

Lighting lightingOf(const RenderSettings* settings) {
  Lighting l;
  if (settings == nullptr) return l;
  l.direction = settings->lightDirection;
  l.colour = Vec3(settings->lightColour);
  l.ambientSky = Vec3(settings->ambient);
  l.ambientGround = Vec3(settings->ambient) * 0.6f;  // darker from below, as the default light has it
  return l;
}

// Top and bottom of the sky: the sky material's gradient, or its flat colour when
// only the colour was set.
std::pair<glm::vec4, glm::vec4> skyColours(const RenderSettings* settings) {
  static const Material kPlain;
  const Material* sky = settings && settings->sky ? settings->sky.get() : &kPlain;
  glm::vec4 top = sky->gradientTop, bottom = sky->gradientBottom;
  if (top == kPlain.gradientTop && bottom == kPlain.gradientBottom && sky->colour != kPlain.colour)
    top = bottom = sky->colour;
  top.a = bottom.a = 1.0f;
  return {top, bottom};
}

}  // namespace

std::shared_ptr<const SceneRenderer::Resources> SceneRenderer::loadResources() { return loadResources(Options{}); }

std::shared_ptr<const SceneRenderer::Resources> SceneRenderer::loadResources(const Options& options) {
  auto r = std::make_shared<Resources>();
  r->bold = loadFont(options.boldFont, options.fontBakeSize, r->problems);
  r->regular = options.regularFont == options.boldFont ? r->bold
                                                       : loadFont(options.regularFont, options.fontBakeSize, r->problems);
  return r;
}

SceneRenderer::SceneRenderer(Runtime& runtime, RenderDevice& device) : SceneRenderer(runtime, device, Options{}) {}

SceneRenderer::SceneRenderer(Runtime& runtime, RenderDevice& device, const Options& options)
    : SceneRenderer(runtime, device, loadResources(options)) {}

SceneRenderer::SceneRenderer(Runtime& runtime, RenderDevice& device, std::shared_ptr<const Resources> resources)
    : runtime_(runtime), device_(device), resources_(resources ? std::move(resources) : loadResources()) {
  for (const std::string& problem : resources_->problems) log::warn(problem);
}

SceneRenderer::~SceneRenderer() = default;

float SceneRenderer::outlinePixels(float worldWidth, float depth, float fieldOfViewDegrees, float drawableHeight) {
  const float halfHeight = std::max(depth, 1e-3f) * std::tan(glm::radians(std::clamp(fieldOfViewDegrees, 1.0f, 179.0f)) * 0.5f);
  return std::clamp(worldWidth * drawableHeight / (2.0f * halfHeight), 0.0f, kMaxOutlinePixels);
}

void SceneRenderer::render() {
  const glm::ivec2 size = device_.drawableSize();
  const Screen& screen = runtime_.screen();
  if (!warnedScreen_ && (screen.width != size.x || screen.height != size.y)) {
    warnedScreen_ = true;
    log::warnf("the game's screen is {}x{} but the drawable is {}x{}: taps and UI will be off", screen.width,
               screen.height, size.x, size.y);
  }
  particles_.clear();
  runtime_.scene().findAll(particles_);

  const auto [top, bottom] = skyColours(runtime_.findService<RenderSettings>());
  device_.beginFrame(bottom);
  device_.drawSky(top, bottom);
  const Camera* camera =
      runtime_.scene().findFirst<Camera>([](const Camera& c) { return c.isMain && c.enabled; });
  if (camera != nullptr) drawWorld(*camera, size);
  drawUi();
  device_.endFrame();
  writeCaptures();
}

// ---- 3D ----

void SceneRenderer::drawWorld(const Camera& camera, glm::ivec2 size) {
  const float aspect = float(std::max(size.x, 1)) / float(std::max(size.y, 1));
  const Mat4 view = camera.viewMatrix();
  device_.setCamera(view, camera.projectionMatrix(aspect));
  device_.setLighting(lightingOf(runtime_.findService<RenderSettings>()));
  gatherMeshes(view);
  for (const MeshDraw& d : opaque_) device_.drawMesh(*d.mesh, *d.material, d.model);
  drawOutlines(camera, view, float(size.y));
  std::sort(transparent_.begin(), transparent_.end(), [](const MeshDraw& a, const MeshDraw& b) { return a.depth > b.depth; });
  for (const MeshDraw& d : transparent_) device_.drawMesh(*d.mesh, *d.material, d.model);
  drawParticles3d();
}

void SceneRenderer::gatherMeshes(const Mat4& view) {
  renderers_.clear();
  opaque_.clear();
  transparent_.clear();
  runtime_.scene().findAll(renderers_);
  for (const Renderer* r : renderers_) {
    const Mesh* mesh = r->enabled && r->material ? r->drawMesh() : nullptr;
    if (mesh == nullptr || mesh->indices().empty()) continue;
    const Mat4 model = r->transform().worldMatrix();
    const float depth = -(view * model * Vec4(mesh->bounds().centre(), 1.0f)).z;
    auto& list = r->material->shading == Shading::Transparent ? transparent_ : opaque_;
    list.push_back({mesh, r->material.get(), model, depth});
  }
}

void SceneRenderer::drawOutlines(const Camera& camera, const Mat4& view, float drawableHeight) {
  outlines_.clear();
  runtime_.scene().findAll(outlines_);
  for (const Outline* o : outlines_) {
    if (!o->enabled || o->width <= 0.0f) continue;
    outlined_.clear();
    o->gameObject().getComponentsInChildren(outlined_, false);
    for (const Renderer* r : outlined_) {
      const Mesh* mesh = r->enabled && !r->isMarked() ? r->drawMesh() : nullptr;
      if (mesh == nullptr || mesh->indices().empty()) continue;
      const Mat4 model = r->transform().worldMatrix();
      const float depth = -(view * model * Vec4(mesh->bounds().centre(), 1.0f)).z;
      const float pixels = outlinePixels(o->width, depth, camera.fieldOfView, drawableHeight);
      if (pixels > 0.0f) device_.drawOutline(*mesh, model, o->colour, pixels);
    }
  }
}

void SceneRenderer::drawParticles3d() {
  for (const ParticleSystem* ps : particles_) {
    if (!ps->enabled || ps->aliveCount() == 0 || Canvas::rootOf(ps->gameObject()) != nullptr) continue;
    const float scale = uniformScale(ps->transform());
    billboards_.clear();
    for (const Particle& p : ps->particles())
      if (p.alive) billboards_.push_back({ps->worldPositionOf(p), p.size * scale, ps->colourOf(p)});
    device_.drawBillboards(billboards_);
  }
}

// ---- UI ----

void SceneRenderer::drawUi() {
  UiSystem* ui = runtime_.findService<UiSystem>();
  if (ui == nullptr) return;  // no canvas was ever made
  const Screen& screen = runtime_.screen();
  if (laidOutFor_ != glm::ivec2(screen.width, screen.height)) {
    ui->layout();  // a new size not yet seen by a frame's click pass
    laidOutFor_ = {screen.width, screen.height};
  }
  ui->collectWidgets(widgets_);
  uiParticles_.clear();
  for (ParticleSystem* ps : particles_)
    if (ps->enabled && Canvas::rootOf(ps->gameObject()) != nullptr) uiParticles_.push_back(ps);

  // Particle systems go where they stand in scene order among the widgets.
  const Scene& scene = runtime_.scene();
  std::size_t next = 0;
  for (const UiSystem::Widget& w : widgets_) {
    while (next < uiParticles_.size() && precedes(uiParticles_[next]->gameObject(), *w.object, scene))
      drawUiParticles(*uiParticles_[next++]);
    drawWidget(w);
  }
  while (next < uiParticles_.size()) drawUiParticles(*uiParticles_[next++]);
}

void SceneRenderer::drawWidget(const UiSystem::Widget& w) {
  const Rect rect = toRect(w.rect);
  if (rect.width <= 0.0f || rect.height <= 0.0f) return;
  if (const UiImage* image = w.image; image != nullptr && image->color.a > 0.0f) {
    if (image->sprite && !image->sprite->empty()) {
      device_.drawRect(rect, image->color, image->sprite.get());
    } else {
      resources_->shapes.draw(device_, image->shape, rect, image->color);
    }
  }
  if (w.text != nullptr) drawText(*w.text, rect, w.pixelsPerUnit);
}

// Centred in the rectangle's height; aligned to its left, middle or right.
void SceneRenderer::drawText(const Text& text, const Rect& rect, float pixelsPerUnit) {
  const Resources& r = *resources_;
  const Font* font = text.bold ? (r.bold ? r.bold.get() : r.regular.get()) : (r.regular ? r.regular.get() : r.bold.get());
  const float size = text.fontSize * pixelsPerUnit;
  if (font == nullptr || text.text.empty() || size < 1.0f || text.color.a <= 0.0f) return;
  const FontAlign align = fontAlign(text.alignment);
  const float x = align == FontAlign::Left ? rect.x
                  : align == FontAlign::Right ? rect.x + rect.width
                                              : rect.x + rect.width * 0.5f;
  const float ascent = font->ascent(size);
  const float block = ascent - font->descent(size) + float(font->lineCount(text.text) - 1) * font->lineHeight(size);
  const glm::vec2 origin{x, rect.y + rect.height * 0.5f + block * 0.5f - ascent};
  if (text.outlineColor.a > 0.0f) {
    const float o = std::clamp(size / 28.0f, 1.0f, 2.0f);
    for (const glm::vec2 d : {glm::vec2(-o, -o), glm::vec2(o, -o), glm::vec2(-o, o), glm::vec2(o, o)})
      device_.drawText(*font, text.text, origin + d, size, text.outlineColor, align);
  }
  device_.drawText(*font, text.text, origin, size, text.color, align);
}

// Positions are screen pixels (a canvas places its tree in pixels); sizes follow the emitter's scale.
void SceneRenderer::drawUiParticles(const ParticleSystem& ps) {
  if (ps.aliveCount() == 0) return;
  const float scale = uniformScale(ps.transform());
  for (const Particle& p : ps.particles()) {
    if (!p.alive) continue;
    const Vec3 at = ps.worldPositionOf(p);
    const float s = p.size * scale;
    device_.drawRect({at.x - s * 0.5f, at.y - s * 0.5f, s, s}, ps.colourOf(p), &resources_->shapes.image(), resources_->shapes.particleUv());
  }
}

// ---- captures ----

void SceneRenderer::writeCaptures() {
  if (pendingScreenCaptures() == 0) return;
  takeScreenCaptures(captures_);
  for (const auto& file : captures_)
    if (writeScreenCapture(device_, file)) log::debugf("screen capture written: {}", file.string());
  captures_.clear();
}

}  // namespace cf
