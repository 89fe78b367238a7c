/*
 * Builds a complete fusion level in code: a strip of creatures, two tables, two pots, a button and
 * a hero with its forms, wired to each other by reference. buildFusionLevel calls the add
 * functions in the order their references need and returns a FusionLevel, whose pointers and
 * remembered materials let tests reach and compare the parts. FusionFixture sets this level in a
 * scene with the user interface and the managers, then offers helpers for starting, stepping time
 * and filtering the log.
 */
#include "tests/game/fusion/FusionScene.h"

#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/physics/Collider.h"
#include "engine/core/Runtime.h"
#include "game/effects/EffectManager.h"
#include "game/flow/GameManager.h"
#include "game/ui/MainPanel.h"
#include "game/flow/Level.h"
#include "game/flow/TargetPoint.h"
#include "game/fusion/MergeButton.h"
#include "game/fusion/PlayerMove.h"
#include "game/fusion/Pot.h"
#include "game/fusion/PropObj.h"
#include "game/fusion/PropSlider.h"
#include "game/fusion/PropTable.h"
#include "game/fusion/SelectObj.h"
#include "game/fusion/SelectPlayer.h"
#include "game/fusion/SelectProp.h"

namespace fusiontest {
namespace {

std::string kindName(MaterialType k) { return std::string(cf::enumName(k)); }

std::shared_ptr<cf::Material> material(const std::string& name) {
  auto m = std::make_shared<cf::Material>();
  m->name = name;
  return m;
}

cf::GameObject& child(cf::Scene& s, cf::GameObject& parent, const std::string& name, cf::Vec3 pos = cf::Vec3(0)) {
  cf::GameObject& g = s.createObject(name, &parent);
  g.transform().localPosition = pos;
  return g;
}

// Each creature rules out the others except Fire, and Fire rules out none. With Orangutan, Spider
// and Fire, the lists are {Spider}, {Orangutan} and empty, so Fire mixes with either.
std::vector<MaterialType> usualHideList(MaterialType kind, const std::vector<MaterialType>& kinds) {
  std::vector<MaterialType> list;
  if (kind == MaterialType::Fire) return list;
  for (MaterialType other : kinds)
    if (other != kind && other != MaterialType::Fire) list.push_back(other);
  return list;
}

// The hero models' parameters; "IsShow" moves the base layer into the state "Show".
std::shared_ptr<cf::AnimatorController> heroController() {
  auto c = std::make_shared<cf::AnimatorController>();
  c->name = "hero";
  auto param = [&](const char* name, cf::ParameterType type) {
    cf::AnimatorParameter p;
    p.name = name;
    p.type = type;
    c->parameters.push_back(p);
  };
  param("Speed", cf::ParameterType::Float);
  param("IsShow", cf::ParameterType::Trigger);
  param("IsShock", cf::ParameterType::Bool);
  cf::AnimatorLayer base;
  base.name = "Base";
  base.states.resize(2);
  base.states[0].name = "Idle";
  base.states[1].name = "Show";
  cf::AnimatorTransition show;
  show.from = 0;
  show.to = 1;
  // The 1 is the position of IsShow in the parameter list above; a parameter inserted before it
  // would make the transition listen to the wrong one.
  show.conditions.push_back({1, cf::ConditionOp::IsTrue, 0});
  base.transitions.push_back(show);
  c->layers.push_back(base);
  c->index();
  return c;
}

cf::Animator& addAnimator(cf::GameObject& g) {
  // Built on first use and shared by the animators made here, so a test that changed it would
  // affect later levels too.
  static const auto controller = heroController();
  auto& a = g.addComponent<cf::Animator>();
  a.controller = controller;
  return a;
}

void addAnchors(cf::Scene& s, FusionLevel& f) {
  int i = 0;
  // The anchors come as member pointers, so each field is filled without being named; the number
  // only keeps the object names distinct.
  for (auto anchor : cftest::targetPointAnchors()) f.points->*anchor = child(s, *f.root, "Anchor" + std::to_string(i++)).transform();
  // These lines reach their transforms through the references set by the loop, so they must come
  // after it.
  f.points->electricShockTrs->localPosition = cf::Vec3(0, 0, 2);
  f.points->cameraTrsOnPlayerMove->localPosition = cf::Vec3(0, 2, -1);
  f.points->TargetPointToPlayerMove->localPosition = cf::Vec3(0, 0, 12);
}

void addRow(cf::Scene& s, FusionLevel& f, const FusionOptions& o) {
  cf::GameObject& strip = child(s, f.selectProp->gameObject(), "Strip");
  f.strip = &strip;
  strip.layer = cf::layers::index("Texture");
  auto& box = strip.addComponent<cf::BoxCollider>();
  // The box spans z 0.5 to 0.7, behind the row spheres of radius 0.5 around z 0, so a ray from the
  // camera's side meets a creature before the strip.
  box.size = cf::Vec3(40, 1.5f, 0.2f);
  box.center = cf::Vec3(0, 0, 0.6f);
  f.slider = &strip.addComponent<PropSlider>();
  for (float x : o.stops) f.slider->fixedPoint.push_back(cf::Vec3(x, 0, 0));

  // The loop adds 1.5 before each use, which centres the row: three kinds start from -2.25 and
  // stand at -0.75, 0.75 and 2.25.
  float x = -float(o.kinds.size()) * 0.75f;
  for (MaterialType kind : o.kinds) {
    cf::GameObject& model = child(s, strip, "Row" + kindName(kind), cf::Vec3(x += 1.5f, 0, 0));
    auto& renderer = model.addComponent<cf::MeshRenderer>();
    // The original material is remembered because isShown compares by pointer.
    renderer.material = f.rowMaterials[kind] = material(kindName(kind));
    model.addComponent<cf::Outline>();
    model.addComponent<cf::SphereCollider>().radius = 0.5f;
    auto& obj = model.addComponent<SelectObj>();
    obj.materialType = kind;
    obj.modelRenderer = renderer;
    if (kind == MaterialType::Spider) {  // one model with a second renderer
      auto& second = child(s, model, "Legs").addComponent<cf::MeshRenderer>();
      second.material = f.secondMaterials[kind] = material(kindName(kind) + "Legs");
      obj.secondRender = second;
    }
    f.rows[kind] = &obj;

    SelectMaterial entry;
    entry.materialType = kind;
    auto given = o.hideLists.find(kind);
    // A list given in the options replaces the usual one entirely, even if it is empty.
    entry.hideMaterialList = given != o.hideLists.end() ? given->second : usualHideList(kind, o.kinds);
    entry.go = model;
    f.selectProp->selectMaterials.push_back(entry);
  }
}

PropTable& addTable(cf::Scene& s, FusionLevel& f, int index, cf::Vec3 pos) {
  cf::GameObject& go = child(s, f.selectProp->gameObject(), "Table" + std::to_string(index + 1), pos);
  auto& table = go.addComponent<PropTable>();
  // Models are made for each kind in kAllKinds, not just for those in the options, and start
  // switched off. The index counts from 0, the object names from 1.
  for (MaterialType kind : kAllKinds) {
    cf::GameObject& model = child(s, go, "T" + std::to_string(index + 1) + kindName(kind));
    model.addComponent<cf::SphereCollider>().radius = 0.3f;
    model.addComponent<PropObj>().materialType = kind;
    model.setActive(false);
    SelectPropMaterial entry;
    entry.materialType = kind;
    entry.go = model;
    table.selectPropMaterials.push_back(entry);
    f.tableModels[index][kind] = &model;
  }
  return table;
}

Pot& addPot(cf::Scene& s, FusionLevel& f, int index, cf::Vec3 pos, bool isLeft) {
  cf::GameObject& body = child(s, f.selectProp->gameObject(), "PotBody" + std::to_string(index + 1), pos);
  cf::GameObject& potGo = child(s, body, "Pot" + std::to_string(index + 1));
  // The target hangs beside the body, not below it, so moving the body does not move the target
  // along.
  cf::GameObject& target = child(s, f.selectProp->gameObject(), "PotTarget" + std::to_string(index + 1),
                                 pos + cf::Vec3(0, 1, 0));
  auto& pot = potGo.addComponent<Pot>();
  pot.go = body;
  pot.targetTrs = target.transform();
  pot.isLeft = isLeft;
  for (MaterialType kind : kAllKinds) {
    cf::GameObject& model = child(s, potGo, "P" + std::to_string(index + 1) + kindName(kind));
    model.setActive(false);
    SelectPropMaterial entry;
    entry.materialType = kind;
    entry.go = model;
    pot.propMaterials.push_back(entry);
    f.potModels[index][kind] = &model;
  }
  (index == 0 ? f.potGo1 : f.potGo2) = &body;
  return pot;
}

void addButton(cf::Scene& s, FusionLevel& f) {
  cf::GameObject& go = child(s, *f.root, "MergeButton", cf::Vec3(0, -0.36f, 1));
  go.addComponent<cf::MeshRenderer>().material = f.buttonDefault = material("ButtonOff");
  f.button = &go.addComponent<MergeButton>();
  f.button->clickMaterial = f.buttonClick = material("ButtonOn");
  f.button->level = *f.level;
}

void addHero(cf::Scene& s, FusionLevel& f, const FusionOptions& o) {
  cf::GameObject& hero = child(s, *f.root, "Hero", cf::Vec3(0, 0, 2));
  f.hero = &hero;
  f.selectPlayer = &hero.addComponent<SelectPlayer>();
  f.playerMove = &hero.addComponent<PlayerMove>();
  f.playerMove->level = *f.level;
  cf::GameObject& def = child(s, hero, "Default");
  f.defaultModel = &def;
  f.defaultAnimator = &addAnimator(def);
  f.selectPlayer->defaultGo = def;
  f.playerMove->ani = *f.defaultAnimator;
  f.playerMove->model = def;
  auto addForm = [&](PlayerType form, const std::string& name) {
    cf::GameObject& model = child(s, hero, name);
    model.transform().setLocalEulerAngles(cf::Vec3(0, 150, 0));
    addAnimator(model).enabled = false;
    model.setActive(false);
    SelectMan man;
    man.playerType = form;
    man.go = model;
    // selectMan and formModels grow together, so one index means the same form in both; formModel
    // relies on this.
    f.selectPlayer->selectMan.push_back(man);
    f.formModels.push_back(&model);
  };
  for (PlayerType form : o.forms) {
    addForm(form, std::string(cf::enumName(form)));
    if (form == PlayerType::Giant && o.twoGiantModels) addForm(form, "Giant2");
  }
}

}  // namespace

void CountingAction::FinishChallenge() {
  // Only the first call sets the time, while the counter goes on, so repeated calls can be noticed
  // without losing the first moment.
  if (calls++ == 0) at = cf::gameClock().time();
}

SelectObj& FusionLevel::row(MaterialType kind) const { return *rows.at(kind); }
// Tables and pots count from 1 in these accessors while the arrays start at 0, and at() throws for
// a kind that has no entry.
cf::GameObject& FusionLevel::tableModel(int table, MaterialType kind) const { return *tableModels[table - 1].at(kind); }
cf::GameObject& FusionLevel::potModel(int pot, MaterialType kind) const { return *potModels[pot - 1].at(kind); }

// Gives the first match, so with two Giant models it is the first of them, and null for a form
// that was not built.
cf::GameObject* FusionLevel::formModel(PlayerType form) const {
  for (size_t i = 0; i < formModels.size(); ++i)
    if (selectPlayer->selectMan[i].playerType == form) return formModels[i];
  return nullptr;
}

FusionLevel buildFusionLevel(cf::Scene& s, const FusionOptions& o) {
  FusionLevel f;
  f.root = &s.createObject("Level");
  // The root stays off while parts are added, so that the wiring is complete when it is switched
  // on near the end.
  f.root->setActive(false);
  f.level = &f.root->addComponent<Level>();
  f.points = &f.root->addComponent<TargetPoint>();
  f.level->targetPoint = *f.points;
  f.action = &f.root->addComponent<CountingAction>();
  // The camera comes first so that every look-up of the main camera finds it.
  cf::GameObject& cam = child(s, *f.root, "Main Camera", cf::Vec3(0, 0, -6));
  f.camera = &cam.addComponent<cf::Camera>();
  addAnchors(s, f);

  cf::GameObject& fusion = child(s, *f.root, "Fusion");
  // addRow, addTable and addPot attach their objects below this one, so it has to exist before
  // they run.
  f.selectProp = &fusion.addComponent<SelectProp>();
  f.selectProp->level = *f.level;
  f.selectProp->hideMaterial = f.hideMaterial = material("Hidden");
  f.level->selectProp = *f.selectProp;
  addRow(s, f, o);
  // Fire gets no recipe of its own. Orangutan leads to Giant and the other kinds to SpiderMan, so
  // two different results can be told apart.
  for (MaterialType kind : o.kinds)
    if (kind != MaterialType::Fire) {
      Synthetic recipe;
      recipe.materialType = kind;
      recipe.mixPlayerType = kind == MaterialType::Orangutan ? PlayerType::Giant : PlayerType::SpiderMan;
      f.selectProp->syntheticsList.push_back(recipe);
    }
  f.table1 = &addTable(s, f, 0, cf::Vec3(-1, -2, 0));
  f.table2 = &addTable(s, f, 1, cf::Vec3(1, -2, 0));
  f.selectProp->firstPropTable = *f.table1;
  f.selectProp->secondPropTable = *f.table2;
  f.pot1 = &addPot(s, f, 0, cf::Vec3(-1, -3, 0), true);
  f.pot2 = &addPot(s, f, 1, cf::Vec3(1, -3, 0), false);
  f.selectProp->firstPot = *f.pot1;
  f.selectProp->secondPot = *f.pot2;

  addButton(s, f);
  f.level->mergeButton = *f.button;
  addHero(s, f, o);
  f.level->selectPlayer = *f.selectPlayer;

  // Activation precedes the playerMove assignment because Level writes that field on creation and
  // would undo an earlier value.
  f.root->setActive(true);
  f.level->playerMove = *f.playerMove;  // whatever Level's own creation step found
  return f;
}

// A row counts as shown only if the flag, the materials and the outline all agree. This is not the
// opposite of isHidden: a row switched halfway fails both, so a test should assert the one it
// means.
bool isShown(const FusionLevel& f, MaterialType kind) {
  const SelectObj& obj = f.row(kind);
  const auto* outline = obj.gameObject().getComponent<cf::Outline>();
  // Kinds without a second renderer have no entry in secondMaterials, so the check for one must
  // come first or at() would throw.
  const bool secondOk = !obj.secondRender || obj.secondRender->material == f.secondMaterials.at(kind);
  return obj.isCanSelect && obj.modelRenderer->material == f.rowMaterials.at(kind) && secondOk && outline->enabled;
}

bool isHidden(const FusionLevel& f, MaterialType kind) {
  const SelectObj& obj = f.row(kind);
  const auto* outline = obj.gameObject().getComponent<cf::Outline>();
  // Both renderers share the one hide material, whereas in the shown state each has its own.
  const bool secondOk = !obj.secondRender || obj.secondRender->material == f.hideMaterial;
  return !obj.isCanSelect && obj.modelRenderer->material == f.hideMaterial && secondOk && !outline->enabled;
}

}  // namespace fusiontest

namespace fusiontest {

void FusionFixture::build(const FusionOptions& options) {
  ui = addUi();
  // The managers are placed before the level is built, so a look-up finds these and has no need to
  // make its own.
  scene().createObject("GameManager").addComponent<GameManager>();
  EffectManager& effects = scene().createObject("EffectManager").addComponent<EffectManager>();
  effects.electricShockGo = scene().createPrototype("ElectricShock");
  effects.electricShockGo02 = scene().createPrototype("ElectricShock02");
  f = buildFusionLevel(scene(), options);
}

void FusionFixture::startGame() {
  ui.mainPanel->OnStartButtonClick();  // also takes the start button off the screen
  EffectManager::Instance();  // its first look-up logs the object's name
  // Clearing comes last, so tests see only lines written after the start.
  log().clear();
}

double FusionFixture::now() { return runtime().clock().time(); }

// The 1e-9 absorbs rounding in the summed frame times; without it a clock a hair short of the
// target would run one frame too many. A time already reached steps nothing.
void FusionFixture::stepTo(double seconds) {
  while (now() < seconds - 1e-9) stepFrames(1);
}

// Results follow the log's order, not that of wanted, and a line logged twice appears twice. A
// text listed twice in wanted would also be added twice.
std::vector<std::string> FusionFixture::linesAmong(const std::vector<std::string>& wanted) {
  std::vector<std::string> out;
  for (const std::string& t : log().texts())
    for (const std::string& w : wanted)
      if (t == w) out.push_back(t);
  return out;
}

}  // namespace fusiontest
