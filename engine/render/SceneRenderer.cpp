#include "engine/render/SceneRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/io/Bytes.h"
#include "engine/io/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Font.h"
#include "engine/render/FontCache.h"
#include "engine/render/Frustum.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/ScreenCapture.h"

namespace cf {

namespace {

constexpr float kMaxOutlinePixels = 64;
// A hull pushed out by less misses pixel centres along the silhouette, and a far
// character's line breaks into dashes.
constexpr float kMinOutlinePixels = 1.5f;
constexpr std::size_t kMaxTreeDepth = 64;  // of the scene tree, for ordering UI particles

std::shared_ptr<Font> loadFont(const std::string& path, float size, const FontCache* cache,
                               std::vector<std::string>& problems) {
  try {
    return Font::load(path, size, {}, cache);
  } catch (const std::exception& e) {
    problems.push_back(fmt::format("UI font not loaded, its texts are not drawn: {}", e.what()));
    return nullptr;
  }
}

Rect toRect(const Vec4& r) { return {r.x, r.y, r.z, r.w}; }

// Particles are square and take a single size, so the largest axis stands for all three; abs keeps
// a mirrored emitter's size positive.
float uniformScale(const Transform& t) {
  const Vec3 s = glm::abs(t.lossyScale());
  return std::max({s.x, s.y, s.z});
}

// The chain of objects from the root down to `go`; false when deeper than the buffer.
bool chainOf(const GameObject& go, std::array<const GameObject*, kMaxTreeDepth>& chain, std::size_t& length) {
  length = 0;
  for (const GameObject* g = &go; g; g = g->parent()) {
    if (length == kMaxTreeDepth) return false;
    chain[length++] = g;
  }
  std::reverse(chain.begin(), chain.begin() + std::ptrdiff_t(length));
  return true;
}

// A linear search among the siblings, or among the scene's roots for an object without a parent.
// An object not found ranks after all of them.
std::size_t siblingIndex(const GameObject& go, const Scene& scene) {
  const auto& list = go.parent() ? go.parent()->children() : scene.roots();
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == &go) return i;
  return list.size();
}

// Scene (pre-)order: a parent comes before its children, earlier siblings before later ones.
bool precedes(const GameObject& a, const GameObject& b, const Scene& scene) {
  std::array<const GameObject*, kMaxTreeDepth> ca{}, cb{};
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
  // A default-made material serves as the sky when none is set and as the reference for telling
  // whether the gradient was touched.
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
  const std::optional<FontCache> cache = options.fontCache.empty() ? std::nullopt : std::optional(FontCache(options.fontCache));
  const FontCache* kept = cache ? &*cache : nullptr;
  r->bold = loadFont(options.boldFont, options.fontBakeSize, kept, r->problems);
  r->regular = options.regularFont == options.boldFont
                   ? r->bold
                   : loadFont(options.regularFont, options.fontBakeSize, kept, r->problems);
  if (cache) r->notes = cache->notes();
  // Made here, off the thread that opens the window: the rows turned for GL and
  // the mipmaps of a few megabytes of atlas (fresh memory the first frame would
  // otherwise write).
  if (r->bold) r->textures.push_back(textureLevels(r->bold->atlas()));
  if (r->regular && r->regular != r->bold) r->textures.push_back(textureLevels(r->regular->atlas()));
  r->textures.push_back(textureLevels(r->shapes.image()));
  return r;
}

SceneRenderer::SceneRenderer(Runtime& runtime, RenderDevice& device) : SceneRenderer(runtime, device, Options{}) {}

SceneRenderer::SceneRenderer(Runtime& runtime, RenderDevice& device, const Options& options)
    : SceneRenderer(runtime, device, loadResources(options)) {}

SceneRenderer::SceneRenderer(Runtime& runtime, RenderDevice& device, std::shared_ptr<const Resources> resources)
    : runtime_(runtime), device_(device), resources_(resources ? std::move(resources) : loadResources()) {
  for (const std::string& problem : resources_->problems) log::warn(problem);
  for (const std::string& note : resources_->notes) log::debug(note);
  for (TextureLevels& levels : resources_->textures) device_.adoptTextureLevels(std::move(levels));
  resources_->textures.clear();
}

SceneRenderer::~SceneRenderer() = default;

float SceneRenderer::outlinePixels(float worldWidth, float depth, float fieldOfViewDegrees, float drawableHeight,
                                   float sceneHeight) {
  if (!(worldWidth > 0.0f)) return 0.0f;
  const float halfHeight = std::max(depth, 1e-3f) * std::tan(glm::radians(std::clamp(fieldOfViewDegrees, 1.0f, 179.0f)) * 0.5f);
  const float thinnest = sceneHeight > 0.0f ? kMinOutlinePixels * drawableHeight / sceneHeight : kMinOutlinePixels;
  return std::clamp(worldWidth * drawableHeight / (2.0f * halfHeight), std::min(thinnest, kMaxOutlinePixels), kMaxOutlinePixels);
}

float SceneRenderer::sceneScaleFor(glm::ivec2 drawable, double budget) {
  const double pixels = double(std::max(drawable.x, 1)) * double(std::max(drawable.y, 1));
  // Written as a negated comparison so that a NaN budget also means no scaling.
  if (!(budget > 0.0) || pixels <= budget) return 1.0f;
  // The square root is there because the scale applies to both axes. For 1000x1000 and a budget of
  // 518400 it is 0.72, or 23.04 steps, floored to 23/32 = 0.71875, about 719 pixels a side. The
  // device's minimum wins over the budget for very large drawables.
  const double steps = std::floor(std::sqrt(budget / pixels) * 32.0);
  return std::max(float(steps / 32.0), RenderDevice::kMinSceneScale);
}

void SceneRenderer::enableDynamicResolution(const DynamicResolution::Settings& settings) {
  dynamicSettings_ = settings;
  // Dropping the controller makes the next sceneScale build a new one from these settings.
  dynamic_.reset();
  dynamicFor_ = glm::ivec2(-1);
}

void SceneRenderer::frameTook(double seconds) {
  if (dynamic_ && !device_.stats().sceneHeld) dynamic_->observe(seconds);
}

float SceneRenderer::sceneScale(glm::ivec2 drawable) {
  const float fixed = sceneScaleFor(drawable, scenePixelBudget_);
  if (!dynamicSettings_) return fixed;
  if (!dynamic_ || dynamicFor_ != drawable) {
    // A new size starts again from its budget.
    DynamicResolution::Settings settings = *dynamicSettings_;
    settings.floor = std::max(settings.floor, std::max(fixed * 0.5f, RenderDevice::kMinSceneScale));
    // Never above the budget: a scale that crept up over a cheap stretch of play
    // (the challenge) overran as soon as a dearer one began (the coin flight),
    // for as many frames as the way down takes.
    settings.ceiling = fixed;
    dynamic_.emplace(fixed, settings);
    dynamicFor_ = drawable;
  }
  return dynamic_->scale();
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

  uiParticles_.clear();
  for (ParticleSystem* ps : particles_)
    if (ps->enabled && Canvas::rootOf(ps->gameObject()) != nullptr) uiParticles_.push_back(ps);

  const auto [top, bottom] = skyColours(runtime_.findService<RenderSettings>());
  device_.setSceneScale(sceneScale(size));
  // Under a full-screen panel the world stands still: its last image is kept
  // rather than drawn again under the backdrop. The first widgets, backdrop
  // included, that did not change over the last two frames are kept with it,
  // as one image; the rest is drawn over it. (Over one frame only, a widget
  // that changes every other frame would have the image made again each time.)
  const std::size_t backdrop = collectUi();
  const std::size_t unchanged = unchangedWidgets();
  const std::size_t stable = std::min(unchanged, lastUnchanged_);
  lastUnchanged_ = unchanged;
  const std::size_t keep = backdrop != kNone && stable > backdrop ? stable - 1 : kNone;
  // Kept up to fewer widgets than could be kept now: better made again at once.
  const bool hold = backdrop != kNone && keptUpTo_ != kNone && unchanged > keptUpTo_ &&
                    (keep == kNone || keep <= keptUpTo_);
  device_.holdScene(backdrop != kNone);
  device_.holdBackground(hold);
  device_.keepBackground(keep != kNone);
  device_.beginFrame(bottom);
  const bool held = device_.backgroundHeld();
  if (!held) keptUpTo_ = keep;
  const Camera* camera =
      runtime_.scene().findFirst<Camera>([](const Camera& c) { return c.isMain && c.enabled; });
  if (held || device_.sceneHeld()) {
    // kept from the frame before
  } else if (camera != nullptr) {
    drawWorld(*camera, size, top, bottom);
  } else {
    device_.drawSky(top, bottom);
  }
  drawUi(held ? keptUpTo_ : kNone, keptUpTo_);
  device_.endFrame();
  writeCaptures();
}

// ---- 3D ----

struct SceneRenderer::View {
  Mat4 matrix;
  Frustum frustum;
  float pixelsPerUnit;  // in the scene as drawn (scaled or not), per world unit at depth 1
};

// Culls by bounding sphere before choosing a level of detail. `draw` may be partly overwritten
// even when the result is false, so callers use it only after true.
bool SceneRenderer::visibleMesh(const Renderer& r, const View& view, MeshDraw& draw) const {
  const Mesh* mesh = r.drawMesh();
  if (mesh == nullptr || mesh->indices().empty()) return false;
  draw.model = r.transform().worldMatrix();
  const WorldSphere sphere = worldSphereOf(mesh->bounds(), draw.model);
  if (!view.frustum.sees(sphere.centre, sphere.radius)) return false;
  // View space looks along -z, so the negated z is positive in front of the camera.
  draw.depth = -(view.matrix * Vec4(sphere.centre, 1.0f)).z;
  draw.farDepth = draw.depth + sphere.radius;
  // Dividing by depth turns the size at depth 1 into pixels at the mesh's distance. The lower
  // limit covers a centre at or behind the camera, which then counts as very large on screen.
  draw.mesh = &mesh->forScreenRadius(sphere.extent * view.pixelsPerUnit / std::max(draw.depth, 1e-3f));
  // May be null: gatherMeshes rules that out beforehand, and the outline pass never reads it.
  draw.material = r.material.get();
  return !draw.mesh->indices().empty();
}

void SceneRenderer::drawWorld(const Camera& camera, glm::ivec2 size, glm::vec4 skyTop, glm::vec4 skyBottom) {
  const float aspect = float(std::max(size.x, 1)) / float(std::max(size.y, 1));
  const Mat4 projection = camera.projectionMatrix(aspect);
  const Mat4 viewMatrix = camera.viewMatrix();
  // Coarser stand-ins are chosen by the pixels the scene is drawn with, which a scaled scene has fewer of.
  const float sceneHeight = float(std::max(device_.stats().sceneSize.y, 1));
  // For a perspective projection, projection[1][1] is the cotangent of half the view angle. At 90
  // degrees it is 1, so a scene 960 pixels high gives 480 pixels per unit at depth 1.
  const View view{viewMatrix, Frustum(projection * viewMatrix), projection[1][1] * sceneHeight * 0.5f};
  device_.setCamera(view.matrix, projection);
  device_.setLighting(lightingOf(runtime_.findService<RenderSettings>()));
  gatherMeshes(view);
  // Copies of one mesh in one material go out as one instanced call. Near
  // batches first (big backdrops, reaching far, last): hidden pixels are then
  // rejected by the depth test before they are shaded.
  auto sameMesh = [](const MeshDraw& a, const MeshDraw& b) {
    return a.mesh == b.mesh && a.material == b.material && mirrors(a.model) == mirrors(b.model);
  };
  groupBatches(opaque_, sortedMeshes_, sameMesh, [](const MeshDraw& d) { return d.farDepth; });
  // Each run of equal neighbours becomes one call, which relies on groupBatches having put equal
  // meshes side by side.
  for (std::size_t i = 0; i < opaque_.size();) {
    batchModels_.clear();
    std::size_t j = i;
    for (; j < opaque_.size() && sameMesh(opaque_[i], opaque_[j]); ++j) batchModels_.push_back(opaque_[j].model);
    device_.drawMeshes(*opaque_[i].mesh, *opaque_[i].material, batchModels_);
    i = j;
  }
  // Outline widths are reckoned in pixels of the full drawable, unlike the mesh detail above,
  // which goes by the scaled scene.
  drawOutlines(camera, view, float(size.y));
  // The sky fills what is left (it lies on the far plane), before anything blends over it.
  device_.drawSky(skyTop, skyBottom);
  // Blending depends on order, so these are sorted farthest first and drawn singly instead of
  // being batched.
  std::sort(transparent_.begin(), transparent_.end(), [](const MeshDraw& a, const MeshDraw& b) { return a.depth > b.depth; });
  for (const MeshDraw& d : transparent_) device_.drawMesh(*d.mesh, *d.material, d.model);
  drawParticles3d();
}

void SceneRenderer::gatherMeshes(const View& view) {
  renderers_.clear();
  opaque_.clear();
  transparent_.clear();
  runtime_.scene().findAll(renderers_);
  MeshDraw draw{};
  for (const Renderer* r : renderers_) {
    if (!r->enabled || !r->material || !visibleMesh(*r, view, draw)) continue;
    (r->material->shading == Shading::Transparent ? transparent_ : opaque_).push_back(draw);
  }
}

void SceneRenderer::drawOutlines(const Camera& camera, const View& view, float drawableHeight) {
  outlineDraws_.clear();
  outlines_.clear();
  runtime_.scene().findAll(outlines_);
  const float sceneHeight = float(device_.stats().sceneSize.y);
  MeshDraw draw{};
  for (const Outline* o : outlines_) {
    if (!o->enabled || o->width <= 0.0f) continue;
    outlined_.clear();
    o->gameObject().getComponentsInChildren(outlined_, false);
    for (const Renderer* r : outlined_) {
      if (!r->enabled || r->isMarked() || !visibleMesh(*r, view, draw)) continue;
      const float pixels = outlinePixels(o->width, draw.depth, camera.fieldOfView, drawableHeight, sceneHeight);
      if (pixels > 0.0f) outlineDraws_.push_back({draw.mesh, o->colour, {draw.model, pixels}});
    }
  }
  auto sameOutline = [](const OutlineDraw& a, const OutlineDraw& b) {
    return a.mesh == b.mesh && a.colour == b.colour && mirrors(a.instance.model) == mirrors(b.instance.model);
  };
  groupBatches(outlineDraws_, sortedOutlines_, sameOutline, [](const OutlineDraw&) { return 0.0f; });
  for (std::size_t i = 0; i < outlineDraws_.size();) {
    batchOutlines_.clear();
    std::size_t j = i;
    for (; j < outlineDraws_.size() && sameOutline(outlineDraws_[i], outlineDraws_[j]); ++j)
      batchOutlines_.push_back(outlineDraws_[j].instance);
    device_.drawOutlines(*outlineDraws_[i].mesh, batchOutlines_, outlineDraws_[i].colour);
    i = j;
  }
}

// A stable counting sort by group: find each item's group, order the groups, turn their sizes into
// start positions, then copy every item to its place.
template <class T, class Same, class Rank>
void SceneRenderer::groupBatches(std::vector<T>& items, std::vector<T>& scratch, Same same, Rank rank) {
  groupOf_.clear();
  groupFirst_.clear();
  groupRank_.clear();
  // Each item is compared with the first member of each known group only, so `same` must be an
  // equivalence. The cost grows with items times groups.
  for (std::size_t i = 0; i < items.size(); ++i) {
    std::uint32_t g = 0;
    while (g < groupFirst_.size() && !same(items[groupFirst_[g]], items[i])) ++g;
    if (g == groupFirst_.size()) {
      groupFirst_.push_back(static_cast<std::uint32_t>(i));
      groupRank_.push_back(rank(items[i]));
    } else {
      groupRank_[g] = std::min(groupRank_[g], rank(items[i]));
    }
    groupOf_.push_back(g);
  }
  // Groups by rank, ties in order of appearance; members keep their order.
  const std::size_t groups = groupFirst_.size();
  groupOrder_.resize(groups);
  for (std::uint32_t g = 0; g < groups; ++g) groupOrder_[g] = g;
  std::sort(groupOrder_.begin(), groupOrder_.end(), [this](std::uint32_t a, std::uint32_t b) {
    return groupRank_[a] != groupRank_[b] ? groupRank_[a] < groupRank_[b] : a < b;
  });
  // Holds the group sizes first, then start positions. Sizes 2, 1, 1 for groups 0, 1, 2 in the
  // order 2, 0, 1 become starts 1, 3, 0.
  groupStart_.assign(groups, 0);
  for (const std::uint32_t g : groupOf_) ++groupStart_[g];
  std::uint32_t next = 0;
  // exchange stores the running start and hands back the size, which moves `next` on to the
  // following group.
  for (const std::uint32_t g : groupOrder_) next += std::exchange(groupStart_[g], next);
  scratch.resize(items.size());
  // Each copy advances its group's start, so members land one after another in their old order.
  for (std::size_t i = 0; i < items.size(); ++i) scratch[groupStart_[groupOf_[i]]++] = items[i];
  // Swapping keeps both buffers' capacity; `scratch` is left with the old order and has no meaning
  // afterwards.
  items.swap(scratch);
}

void SceneRenderer::drawParticles3d() {
  for (const ParticleSystem* ps : particles_) {
    // Systems under a canvas are placed in screen pixels and left to drawUi.
    if (!ps->enabled || ps->aliveCount() == 0 || Canvas::rootOf(ps->gameObject()) != nullptr) continue;
    const float scale = uniformScale(ps->transform());
    billboards_.clear();
    for (const Particle& p : ps->particles())
      if (p.alive) billboards_.push_back({ps->worldPositionOf(p), p.size * scale, ps->colourOf(p)});
    device_.drawBillboards(billboards_);
  }
}

// ---- UI ----

std::size_t SceneRenderer::collectUi() {
  widgets_.clear();
  UiSystem* ui = runtime_.findService<UiSystem>();
  if (ui == nullptr) return kNone;  // no canvas was ever made
  const Screen& screen = runtime_.screen();
  if (laidOutFor_ != glm::ivec2(screen.width, screen.height)) {
    ui->layout();  // a new size not yet seen by a frame's click pass
    laidOutFor_ = {screen.width, screen.height};
  }
  ui->collectWidgets(widgets_);
  const glm::ivec2 size = device_.drawableSize();
  for (std::size_t i = 0; i < widgets_.size(); ++i) {
    const UiSystem::Widget& w = widgets_[i];
    const UiImage* image = w.image;
    if (image != nullptr && image->color.a >= 0.5f && w.rect.x <= 0.0f && w.rect.y <= 0.0f &&
        w.rect.x + w.rect.z >= float(size.x) && w.rect.y + w.rect.w >= float(size.y))
      return i;
  }
  return kNone;
}

namespace {

// Everything of a widget that its pixels depend on.
void appendLook(std::vector<std::uint8_t>& out, const UiSystem::Widget& w) {
  appendBytes(out, w.rect);
  appendBytes(out, w.pixelsPerUnit);
  if (const UiImage* image = w.image) {
    appendBytes(out, std::uint8_t{1});
    appendBytes(out, image->color);
    appendBytes(out, image->shape);
    appendBytes(out, image->cornerRadius);
    const Image* sprite = image->sprite.get();
    appendBytes(out, sprite != nullptr && !sprite->empty() ? sprite->id() : std::uint64_t{0});
    appendBytes(out, sprite != nullptr ? sprite->version() : std::uint32_t{0});
  }
  if (const Text* text = w.text) {
    appendBytes(out, std::uint8_t{2});
    appendBytes(out, text->fontSize);
    appendBytes(out, text->color);
    appendBytes(out, text->outlineColor);
    appendBytes(out, text->alignment);
    appendBytes(out, text->bold);
    appendBytes(out, text->text.size());
    out.insert(out.end(), text->text.begin(), text->text.end());
  }
}

}  // namespace

std::size_t SceneRenderer::unchangedWidgets() {
  looks_.clear();
  lookEnds_.clear();
  appendBytes(looks_, device_.drawableSize());
  const std::size_t header = looks_.size();
  for (const UiSystem::Widget& w : widgets_) {
    appendLook(looks_, w);
    lookEnds_.push_back(looks_.size());
  }
  std::size_t same = 0;
  if (lastLooks_.size() >= header && std::equal(looks_.begin(), looks_.begin() + std::ptrdiff_t(header), lastLooks_.begin())) {
    const std::size_t both = std::min(lookEnds_.size(), lastLookEnds_.size());
    for (std::size_t start = header; same < both && lookEnds_[same] == lastLookEnds_[same]; start = lookEnds_[same++])
      if (!std::equal(looks_.begin() + std::ptrdiff_t(start), looks_.begin() + std::ptrdiff_t(lookEnds_[same]),
                      lastLooks_.begin() + std::ptrdiff_t(start)))
        break;
  }
  // Live particles move every frame: the widgets from the first drawn after them on count as changed.
  const Scene& scene = runtime_.scene();
  for (const ParticleSystem* ps : uiParticles_) {
    if (ps->aliveCount() == 0) continue;
    std::size_t first = 0;
    while (first < same && !precedes(ps->gameObject(), *widgets_[first].object, scene)) ++first;
    same = first;
  }
  looks_.swap(lastLooks_);
  lookEnds_.swap(lastLookEnds_);
  return same;
}

void SceneRenderer::drawUi(std::size_t skipUpTo, std::size_t backgroundEnd) {
  if (runtime_.findService<UiSystem>() == nullptr) return;
  // Particle systems go where they stand in scene order among the widgets.
  const Scene& scene = runtime_.scene();
  std::size_t next = 0;
  for (std::size_t i = 0; i < widgets_.size(); ++i) {
    const UiSystem::Widget& w = widgets_[i];
    while (next < uiParticles_.size() && precedes(uiParticles_[next]->gameObject(), *w.object, scene))
      drawUiParticles(*uiParticles_[next++]);
    if (skipUpTo == kNone || i > skipUpTo) drawWidget(w);
    if (i == backgroundEnd) device_.endBackground();
  }
  while (next < uiParticles_.size()) drawUiParticles(*uiParticles_[next++]);
}

void SceneRenderer::drawWidget(const UiSystem::Widget& w) {
  const Rect rect = toRect(w.rect);
  // An empty rectangle drops the widget's text as well as its image.
  if (rect.width <= 0.0f || rect.height <= 0.0f) return;
  if (const UiImage* image = w.image; image != nullptr && image->color.a > 0.0f) {
    // A usable sprite wins over the shape; only shapes take the corner radius, converted from
    // canvas units to pixels.
    if (image->sprite && !image->sprite->empty()) {
      device_.drawRect(rect, image->color, image->sprite.get());
    } else {
      resources_->shapes.draw(device_, image->shape, rect, image->color, image->cornerRadius * w.pixelsPerUnit);
    }
  }
  if (w.text != nullptr) drawText(*w.text, rect, w.pixelsPerUnit);
}

// Centred in the rectangle's height; aligned to its left, middle or right.
void SceneRenderer::drawText(const Text& text, const Rect& rect, float pixelsPerUnit) {
  const Resources& r = *resources_;
  // When the wanted weight failed to load, the other one stands in; the text is skipped only if
  // both are missing.
  const Font* font = text.bold ? (r.bold ? r.bold.get() : r.regular.get()) : (r.regular ? r.regular.get() : r.bold.get());
  const float size = text.fontSize * pixelsPerUnit;
  if (font == nullptr || text.text.empty() || size < 1.0f || text.color.a <= 0.0f) return;
  const FontAlign align = fontAlign(text.alignment);
  const float x = align == FontAlign::Left ? rect.x
                  : align == FontAlign::Right ? rect.x + rect.width
                                              : rect.x + rect.width * 0.5f;
  const float ascent = font->ascent(size);
  // Height from the top of the first line to the bottom of the last. With ascent 30, descent -8,
  // line height 40 and two lines it is 30 + 8 + 40 = 78. In a rectangle from 0 to 100 the first
  // baseline is then 50 + 39 - 30 = 59, and the text spans 11 to 89.
  const float block = ascent - font->descent(size) + float(font->lineCount(text.text) - 1) * font->lineHeight(size);
  const glm::vec2 origin{x, rect.y + rect.height * 0.5f + block * 0.5f - ascent};
  if (text.outlineColor.a > 0.0f) {
    // The outline is four copies shifted diagonally, drawn first so that the text covers them. The
    // shift grows with the size from 1 to 2 pixels: size 42 gives 1.5.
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
    // The position is the particle's centre, while a rectangle starts at its corner, hence the
    // half size taken off.
    device_.drawRect({at.x - s * 0.5f, at.y - s * 0.5f, s, s}, ps.colourOf(p), &resources_->shapes.image(), resources_->shapes.particleUv());
  }
}

// ---- captures ----

void SceneRenderer::writeCaptures() {
  // Runs after endFrame, so a capture shows the finished frame; most frames have none pending and
  // leave here.
  if (pendingScreenCaptures() == 0) return;
  takeScreenCaptures(captures_);
  for (const auto& file : captures_)
    if (writeScreenCapture(device_, file)) log::debugf("screen capture written: {}", file.string());
  captures_.clear();
}

}  // namespace cf
