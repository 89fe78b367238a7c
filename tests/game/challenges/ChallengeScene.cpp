#include "tests/game/challenges/ChallengeScene.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/ParticleSystem.h"
#include "game/challenges/LineMesh.h"
#include "game/effects/EffectManager.h"
#include "game/flow/Level.h"
#include "game/flow/TargetPoint.h"
#include "game/fusion/PlayerMove.h"
#include "game/fusion/SelectPlayer.h"
#include "game/ui/LosePanel.h"
#include "game/ui/UIManager.h"
#include "game/ui/WinPanel.h"

namespace chaltest {

using Json = nlohmann::json;

std::shared_ptr<cf::AnimatorController> makeController(const Json& controllerJson) {
  auto controller = cf::AnimatorController::fromJson(
      controllerJson, "test", [](const std::string& object, const std::string& field, const std::string& message) {
        // Marks the test as failed but does not stop it, so the caller still receives whatever
        // fromJson returned.
        ADD_FAILURE() << "controller: " << object << " " << field << ": " << message;
      });
  return controller;
}

// Each entry holds only a type, as in {"type": "bool"}. A parameter that new challenge code sets
// has to join the list of its type here.
Json allParameters() {
  Json p = Json::object();
  for (const char* f : {"Speed"}) p[f] = {{"type", "float"}};
  for (const char* b : {"Attack", "Get", "Eat", "EatLose", "IsShock"}) p[b] = {{"type", "bool"}};
  for (const char* t : {"Win", "Lose", "IsDead", "IsShow", "Shield", "lostWeapon"}) p[t] = {{"type", "trigger"}};
  return p;
}

Json standardControllerJson() {
  Json c = Json::parse(R"({
    "layers": [
      {"name": "Base", "default": "Idle", "states": {"Idle": {}}},
      {"name": "Action", "weight": 0, "default": "Wait",
       "states": {"Wait": {}, "Get": {"behaviours": ["OnGetExit"]}},
       "transitions": [{"from": "Wait", "to": "Get", "conditions": [["Get", true]]},
                       {"from": "Get", "to": "Wait", "exitTime": 1.0}]}
    ]
  })");
  // Filled in from the shared list, so the text above need not repeat the names.
  c["parameters"] = allParameters();
  return c;
}

std::shared_ptr<cf::AnimatorController> standardController() { return makeController(standardControllerJson()); }

cf::SkinnedMeshRenderer& addMouth(cf::GameObject& go) {
  auto mesh = std::make_shared<cf::Mesh>();
  const std::vector<cf::Vec3> points{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  const std::vector<cf::Vec3> deltas{{0, 0, 0}, {0, 0, 0}, {0, 0.5f, 0}};
  mesh->setPositions(points);
  mesh->setIndices(std::vector<uint32_t>{0, 1, 2});
  // The order fixes the indices: Smile becomes 0 and Open becomes 1, the one the tests read. Both
  // use the same deltas, which lift the third corner by 0.5 at full weight.
  mesh->addBlendShape("Smile", deltas);
  mesh->addBlendShape("Open", deltas);
  auto& mouth = go.addComponent<cf::SkinnedMeshRenderer>();
  mouth.mesh = mesh;
  return mouth;
}

// Applies the member pointer to points and then follows the reference, so it works only after
// buildLevel and for a field listed in its anchor table.
cf::Transform& LevelParts::anchor(cf::Ref<cf::Transform> TargetPoint::*which) const { return *(points->*which); }

ChallengeFixture::ChallengeFixture() {
  ui = addUi();
  burnt = std::make_shared<cf::Material>();
  burnt->name = "Burnt";

  cf::GameObject& go = scene().createObject("EffectManager");
  // Kept inactive until all templates are assigned, so the manager does not wake with empty
  // fields.
  go.setActive(false);
  effects = &go.addComponent<EffectManager>();
  auto effect = [&](const std::string& name) {
    cf::GameObject& t = prototype(name);
    t.addComponent<cf::ParticleSystem>();
    return cf::Ref<cf::GameObject>(t);
  };
  effects->flowing = effect("Flowing");
  effects->hitEffect = effect("Hit");
  effects->fireFlowing = effect("FireFlowing");
  effects->eatEffect = effect("Eat");
  effects->startEffect = effect("SpellStart");
  effects->endEffect = effect("SpellEnd");
  effects->electricShockGo = effect("Shock");
  effects->electricShockGo02 = effect("Shock02");
  effects->materialMixGo = effect("Mix");
  go.setActive(true);
  // The first look-ups of the singletons log their names; keep that out of the tests' logs.
  EffectManager::Instance();
  UIManager::Instance();
  log().clear();
}

cf::GameObject& ChallengeFixture::child(cf::GameObject& parent, const std::string& name, cf::Vec3 position) {
  cf::GameObject& g = scene().createObject(name, &parent);
  // The position is relative to the parent, so a child moves along with any later change of the
  // parent.
  g.transform().localPosition = position;
  return g;
}

cf::GameObject& ChallengeFixture::prototype(const std::string& name) { return scene().createPrototype(name); }

LevelParts ChallengeFixture::buildLevel(PlayerType form, const std::function<void(LevelParts&)>& extras) {
  LevelParts p;
  p.root = &scene().createObject("Level01");
  p.root->setActive(false);
  p.level = &p.root->addComponent<Level>();
  p.points = &p.root->addComponent<TargetPoint>();
  p.lineMesh = &p.root->addComponent<LineMesh>();
  p.level->targetPoint = p.points;
  p.level->playerType = form;

  // Anchors far apart so that arrivals are easy to tell.
  struct Anchor {
    cf::Ref<cf::Transform> TargetPoint::*field;
    const char* name;
    cf::Vec3 position;
    cf::Vec3 euler;
  };
  const Anchor anchors[] = {
      {&TargetPoint::electricShockTrs, "ElectricShock", {0, 1, 0}, {0, 0, 0}},
      {&TargetPoint::materialMixPoint, "MaterialMix", {0, 1, 1}, {0, 0, 0}},
      {&TargetPoint::cameraTrsOnPlayerMove, "CameraOnMove", {0, 3, -4}, {0, 0, 0}},
      {&TargetPoint::TargetPointToPlayerMove, "ApproachEnd", {0, 0, 2}, {0, 0, 0}},
      {&TargetPoint::PKCameraPoint, "PKCamera", {6, 4, 3}, {20, 270, 0}},
      {&TargetPoint::hitEffectTrs, "HitEffect", {0, 1, 2}, {0, 0, 0}},
      {&TargetPoint::endPoint, "EndPoint", {-5, 3, 4}, {0, 0, 0}},
      {&TargetPoint::secondMoveTrs, "SecondMove", {2, 0, 6}, {0, 0, 0}},
      {&TargetPoint::flyTargetTrs, "FlyTarget", {0, 5, 8}, {0, 0, 0}},
      {&TargetPoint::coconutPlaneTrs, "CoconutPlane", {3, 0.2f, 9}, {0, 0, 0}},
      {&TargetPoint::spiritCocountTrs, "SpiritCoconut", {0, 5.5f, 8}, {0, 0, 0}},
      {&TargetPoint::targetPointPlayerSecond, "PlayerSecond", {-2, 0, 4}, {0, 0, 0}},
  };
  for (const Anchor& a : anchors) {
    cf::GameObject& g = child(*p.root, a.name, a.position);
    g.transform().setLocalEulerAngles(a.euler);
    p.points->*a.field = g.transform();
  }

  p.camera = &child(*p.root, "Main Camera", {0, 3, -6});
  p.camera->addComponent<cf::Camera>();

  p.hero = &child(*p.root, "Hero", {0, 0, 2});
  p.selectPlayer = &p.hero->addComponent<SelectPlayer>();
  p.playerMove = &p.hero->addComponent<PlayerMove>();
  p.level->selectPlayer = p.selectPlayer;
  p.playerMove->level = p.level;
  p.playerMove->data.playerHP = 100;
  p.selectPlayer->playerType = form;

  p.model = &child(*p.hero, std::string("Model") + std::string(cf::enumName(form)));
  p.heroAnimator = &p.model->addComponent<cf::Animator>();
  p.heroAnimator->controller = standardController();
  p.playerMove->ani = p.heroAnimator;
  p.playerMove->model = *p.model;

  cf::GameObject& spirit = child(*p.hero, "SpiritCB");
  p.spiritCB = &spirit.addComponent<cf::Animator>();
  p.spiritCB->controller = standardController();
  p.selectPlayer->spiritCB = p.spiritCB;

  if (extras) extras(p);
  p.root->setActive(true);
  return p;
}

// Reads the panel's own flag, which says nothing about whether its parents are active.
bool ChallengeFixture::winShown() const { return ui.winPanel->gameObject().activeSelf(); }
bool ChallengeFixture::loseShown() const { return ui.losePanel->gameObject().activeSelf(); }

double ChallengeFixture::now() { return runtime().clock().time(); }

// Runs no frame if the time has already passed. The small tolerance absorbs rounding: three frames
// of 1/60 s may add up to slightly less than 0.05, and without it a fourth would run.
void ChallengeFixture::stepUntil(double since, double seconds) {
  while (now() - since < seconds - 1e-9) stepFrames(1);
}

::testing::AssertionResult ChallengeFixture::wholeInView(const cf::GameObject& actor) const {
  const cf::Camera* camera = cf::Camera::main();
  if (!camera) return ::testing::AssertionFailure() << "no main camera";
  std::vector<cf::Renderer*> looks;
  actor.getComponentsInChildren(looks, false);
  const cf::Screen& screen = cf::Runtime::current().screen();
  // Counts what was really checked. Without it an actor with no mesh would pass, because no corner
  // could fail.
  int meshes = 0;
  for (const cf::Renderer* r : looks) {
    const cf::Mesh* mesh = r->drawMesh();
    if (!mesh) continue;
    ++meshes;
    const cf::Bounds& b = mesh->bounds();
    for (int i = 0; i < 8; ++i) {
      // Each bit of i picks min or max on one axis: i = 5 is binary 101 and gives max x, min y,
      // max z. The box is in the mesh's own space, so the corner goes through the renderer's
      // transform before projection.
      const cf::Vec3 corner((i & 1) ? b.max.x : b.min.x, (i & 2) ? b.max.y : b.min.y, (i & 4) ? b.max.z : b.min.z);
      const cf::Vec3 p = camera->worldToScreenPoint(r->transform().transformPoint(corner));
      // Depth needs its own test, since a point behind the camera can still project to coordinates
      // inside the screen. Corners exactly on the border count as visible.
      if (p.z <= 0 || p.x < 0 || p.y < 0 || p.x > float(screen.width) || p.y > float(screen.height))
        return ::testing::AssertionFailure() << actor.name << ": a corner of " << r->gameObject().name << " at (" << p.x
                                             << ", " << p.y << ", " << p.z << ") is off screen";
    }
  }
  if (meshes == 0) return ::testing::AssertionFailure() << actor.name << " shows no mesh";
  return ::testing::AssertionSuccess();
}

}  // namespace chaltest
