/*
 * Fills a runtime's scene with a fixed load for timing: buildWorld adds the camera, sky, ground,
 * props and particles, and buildUi the canvas with its widgets. Layout, colours and spin speeds
 * come from constants and loop indices, so each build sets up the same scene. Objects are only
 * added and nothing is cleared first, so a second call on the same scene would double the load.
 */
#pragma once
// A stand-in for a level, sized like one: 30 lit meshes of a few hundred
// triangles (3 of them transparent), outlines on 6, 2 particle systems, a sky,
// and a canvas of 10 images and 4 texts. The frame and start-up benchmarks draw
// it; swap buildSyntheticLevel for a real level template once one exists.
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shapes.h"
#include "engine/ui/Ui.h"

namespace bench {

/// Keeps the scene moving, as creatures idle and spin in a level.
class Spin : public cf::Component {
 public:
  float degreesPerSecond = 45;
  void update() override {
    // Scaled by the frame's time, so the speed does not depend on the frame rate: at 45 degrees
    // per second a step of 1/60 s turns 0.75 degrees.
    transform().rotateLocal(cf::kUp, degreesPerSecond * float(cf::Runtime::current().clock().deltaTime()));
  }
};

// Each call makes a new Material, so props of the same colour still hold separate ones and
// changing one leaves the others alone.
inline std::shared_ptr<cf::Material> benchMaterial(glm::vec4 colour, cf::Shading shading = cf::Shading::Lit) {
  auto m = std::make_shared<cf::Material>();
  m->colour = colour;
  m->shading = shading;
  m->rimStrength = 0.3f;
  return m;
}

inline cf::GameObject& uiWidget(cf::Runtime& rt, cf::GameObject& parent, const char* name, cf::Vec2 size,
                                cf::Vec2 position) {
  cf::GameObject& go = rt.scene().createObject(name, &parent);
  auto& r = go.addComponent<cf::RectTransform>();
  r.sizeDelta = size;
  r.setAnchoredPosition(position);
  return go;
}

inline void uiImage(cf::Runtime& rt, cf::GameObject& parent, const char* name, cf::Vec2 size, cf::Vec2 position,
                    int shape, glm::vec4 colour) {
  auto& image = uiWidget(rt, parent, name, size, position).addComponent<cf::UiImage>();
  image.shape = shape;
  image.color = colour;
}

inline void uiText(cf::Runtime& rt, cf::GameObject& parent, const char* text, cf::Vec2 position, float size) {
  // The box height follows the font size with some room to spare: size 84 gives 117.6 units.
  auto& t = uiWidget(rt, parent, "Text", {700, size * 1.4f}, position).addComponent<cf::Text>();
  t.text = text;
  t.fontSize = size;
  t.outlineColor = {0, 0, 0, 0.6f};
}

inline void buildWorld(cf::Runtime& rt) {
  cf::Scene& scene = rt.scene();
  cf::GameObject& cam = scene.createObject("Main Camera");
  cam.transform().setPosition({0, 7, -13});
  // Needs the position set first, since the direction is taken from there: 6 down over 15 forward,
  // a tilt of about 22 degrees.
  cam.transform().lookAt({0, 1, 2});
  cam.addComponent<cf::Camera>().fieldOfView = 60;

  // The sky sits in a service of the runtime, not in a scene object, so this replaces one set
  // earlier.
  auto& settings = rt.service<cf::RenderSettings>();
  settings.sky = benchMaterial({0.55f, 0.8f, 1, 1}, cf::Shading::Unlit);
  settings.sky->gradientTop = {0.35f, 0.7f, 1, 1};
  settings.sky->gradientBottom = {0.9f, 0.97f, 1, 1};

  cf::GameObject& ground = scene.createObject("Ground");
  ground.addComponent<cf::MeshFilter>().mesh = std::make_shared<cf::Mesh>(cf::primitives::plane({30, 30}, 8));
  ground.addComponent<cf::MeshRenderer>().material = benchMaterial({0.55f, 0.82f, 0.42f, 1});

  // The props share these three meshes, ten props to each, instead of owning copies.
  const std::shared_ptr<cf::Mesh> meshes[] = {
      std::make_shared<cf::Mesh>(cf::primitives::sphere(0.5f, 16, 12)),         // 384 triangles
      std::make_shared<cf::Mesh>(cf::primitives::capsule(0.4f, 1.4f, 16, 5)),  // about 350
      std::make_shared<cf::Mesh>(cf::primitives::torus(0.4f, 0.14f, 24, 10)),  // 480
  };
  const glm::vec4 colours[] = {{0.95f, 0.6f, 0.25f, 1}, {0.45f, 0.5f, 0.95f, 1}, {0.9f, 0.35f, 0.45f, 1},
                               {0.95f, 0.85f, 0.3f, 1}, {0.5f, 0.85f, 0.75f, 1}};
  for (int i = 0; i < 30; ++i) {
    cf::GameObject& go = scene.createObject("Prop");
    // Six columns by five rows, the integer division picking the row. x runs from -4 to 4 and z
    // from -1 to 6.2; prop 29 is column 5, row 4, at (4, 0.6, 6.2).
    go.transform().setPosition({float(i % 6) * 1.6f - 4.0f, 0.6f, float(i / 6) * 1.8f - 1.0f});
    go.addComponent<cf::MeshFilter>().mesh = meshes[i % 3];
    // True for 9, 19 and 29, which i % 3 makes a sphere, a capsule and a torus, so each shape is
    // also drawn transparent.
    const bool glass = i % 10 == 9;
    go.addComponent<cf::MeshRenderer>().material =
        glass ? benchMaterial({0.8f, 0.95f, 1, 0.45f}, cf::Shading::Transparent) : benchMaterial(colours[i % 5]);
    // From 30 up to 117 degrees per second, so the props turn out of step.
    go.addComponent<Spin>().degreesPerSecond = 30.0f + float(i) * 3.0f;
    // Picks 0, 5, 10, 15, 20 and 25, so an outlined prop is never one of the glass ones.
    if (i % 5 == 0) go.addComponent<cf::Outline>().width = 0.03f;
  }

  cf::GameObject& sparks = scene.createObject("Sparks");
  sparks.transform().setPosition({-2, 1, 1});
  auto& a = sparks.addComponent<cf::ParticleSystem>();
  a.shape = cf::EmitterShape::Cone;
  // With the lifetime below, about 90 sparks are alive at once (60 x 1.5); the smoke settles near
  // 80 (40 x 2), with its burst on top.
  a.rate = 60;
  a.lifetime = 1.5f;
  a.speed = 2;
  a.gravity = 1;
  a.startColour = {1, 0.8f, 0.2f, 1};

  cf::GameObject& smoke = scene.createObject("Smoke");
  smoke.transform().setPosition({2, 1, 3});
  auto& b = smoke.addComponent<cf::ParticleSystem>();
  b.rate = 40;
  b.burst = 30;
  b.lifetime = 2;
  b.speed = 0.6f;
  b.startSize = 0.4f;
  b.startColour = {0.9f, 0.9f, 1, 0.8f};
}

inline void buildUi(cf::Runtime& rt) {
  cf::GameObject& root = rt.scene().createObject("UIManager");
  root.addComponent<cf::Canvas>();  // 1080x1920 reference, as the game's
  using S = cf::UiShape;
  uiImage(rt, root, "Title", {560, 140}, {0, 800}, int(S::RoundedRect), {0.2f, 0.3f, 0.6f, 0.9f});
  uiImage(rt, root, "Coin", {300, 100}, {360, 800}, int(S::RoundedRect), {0, 0, 0, 0.4f});
  uiImage(rt, root, "CoinIcon", {80, 80}, {270, 800}, int(S::Coin), glm::vec4(1));
  uiImage(rt, root, "Start", {420, 140}, {0, -700}, int(S::RoundedRect), {1, 0.6f, 0.1f, 1});
  uiImage(rt, root, "Left", {90, 120}, {-470, -350}, int(S::LeftArrow), glm::vec4(1));
  uiImage(rt, root, "Right", {90, 120}, {470, -350}, int(S::RightArrow), glm::vec4(1));
  // As wide as the canvas reference and see-through, it shares its area with both arrows, so
  // pixels there are blended more than once.
  uiImage(rt, root, "Strip", {1080, 260}, {0, -350}, int(S::Rect), {1, 1, 1, 0.25f});
  uiImage(rt, root, "Dot1", {60, 60}, {-60, -520}, int(S::Circle), {1, 1, 1, 0.9f});
  uiImage(rt, root, "Dot2", {60, 60}, {0, -520}, int(S::Circle), {1, 1, 1, 0.5f});
  uiImage(rt, root, "Dot3", {60, 60}, {60, -520}, int(S::Circle), {1, 1, 1, 0.5f});
  uiText(rt, root, "Level1", {0, 800}, 84);
  uiText(rt, root, "300", {400, 800}, 60);
  uiText(rt, root, "START", {0, -700}, 76);
  uiText(rt, root, "Pick two creatures", {0, 600}, 48);
}

/// Builds the whole stand-in level into the runtime's scene.
inline void buildSyntheticLevel(cf::Runtime& rt) {
  buildWorld(rt);
  buildUi(rt);
}

}  // namespace bench
