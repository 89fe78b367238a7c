/*
 * Guides the player through a level. Each frame it reads the live level's picks and merge state
 * afresh, writes the next step as a line of text, points a hand at what to tap and, once the picks
 * can merge, shows a small turning copy of the hero form above the button. Separately,
 * ButtonRefusal and CreatureRefusal word the reason a tap was turned down, and Answer shows such a
 * line for a short time on the Coach that awoke last.
 */
#include "game/fusion/Coach.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "game/flow/ChildLookup.h"
#include "game/flow/GameManager.h"
#include "game/flow/Level.h"
#include "game/flow/LevelManager.h"
#include "game/fusion/FusionRecords.h"
#include "game/fusion/MergeButton.h"
#include "game/fusion/PropTable.h"
#include "game/fusion/SelectObj.h"
#include "game/fusion/SelectPlayer.h"
#include "game/fusion/SelectProp.h"
#include "game/ui/MainPanel.h"
#include "game/ui/UIManager.h"

CF_COMPONENT(Coach) {}

namespace {

constexpr double kAnswerSeconds = 1.8;
constexpr float kHandBob = 18;           // canvas units
constexpr float kPreviewScale = 0.24f;   // of the hero form's size
constexpr float kPreviewLift = 0.12f;    // above the button's centre, world units
constexpr float kPreviewSpin = 50;       // degrees a second

// Set in awake, so the latest Coach wins. As a Ref it reads as null once that Coach is destroyed,
// which Answer tests for.
cf::Ref<Coach> gLive;

std::string kindName(MaterialType k) { return std::string(cf::enumName(k)); }

Level* liveLevel() {
  LevelManager* levels = cf::scene().findFirst<LevelManager>();
  // A scene without a level manager (a test bench) has one level at most.
  return levels ? levels->CurrentLevel().get() : cf::scene().findFirst<Level>();
}

// Searches the scene instead of calling GameManager::Instance(), which would create a manager
// where there is none. Without one the game counts as not started.
bool started() {
  const GameManager* game = cf::scene().findFirst<GameManager>();
  return game && game->isStart;
}

// What lies on the two prop tables: count runs from 0 to 2, and fireAlone holds only when the
// single pick is Fire.
struct Picks {
  int count = 0;
  bool fireAlone = false;
};

Picks picksOf(const SelectProp& sp) {
  Picks p;
  // The starting value never matters: it is looked at only when count is 1, and by then the loop
  // has replaced it.
  MaterialType last = MaterialType::Orangutan;
  for (const PropTable* t : {sp.firstPropTable.get(), sp.secondPropTable.get()})
    if (t && t->currentProp.get()) {
      ++p.count;
      last = t->currentSelectMaterial();
    }
  p.fireAlone = p.count == 1 && last == MaterialType::Fire;
  return p;
}

/// A mesh-only copy of `from` under `parent` (no behaviour, no animation).
void copyLook(const cf::GameObject& from, cf::GameObject& parent) {
  cf::GameObject& to = cf::scene().createObject(from.name, &parent);
  to.transform().localPosition = from.transform().localPosition;
  to.transform().localRotation = from.transform().localRotation;
  to.transform().localScale = from.transform().localScale;
  const cf::Renderer* look = from.getComponent<cf::Renderer>();
  // An object with nothing to draw still gets its copy, because the copies of its children are
  // placed relative to it.
  if (look && look->enabled && look->drawMesh()) {
    auto& filter = to.addComponent<cf::MeshFilter>();
    if (const auto* f = from.getComponent<cf::MeshFilter>(); f && f->mesh) filter.mesh = f->mesh;
    else if (const auto* s = dynamic_cast<const cf::SkinnedMeshRenderer*>(look)) filter.mesh = s->mesh;
    to.addComponent<cf::MeshRenderer>().material = look->material;
  }
  if (const auto* outline = from.getComponent<cf::Outline>()) {
    auto& copy = to.addComponent<cf::Outline>();
    copy.colour = outline->colour;
    copy.width = outline->width;
  }
  // Testing activeSelf drops parts that are switched off themselves, yet still copies a form whose
  // parent is inactive at the moment.
  for (const auto& child : from.children())
    if (child->activeSelf()) copyLook(*child, to);
}

// If several entries share the form, the last one with an object wins.
const cf::GameObject* formModel(const Level& level, PlayerType form) {
  const SelectPlayer* player = level.selectPlayer.get();
  if (!player) return nullptr;
  const cf::GameObject* model = nullptr;
  for (const SelectMan& m : player->selectMan)
    if (m.playerType == form && m.go.get()) model = m.go.get();
  return model;
}

}  // namespace

void Coach::awake() {
  // A missing child has been logged by the lookup and leaves its reference empty, hence the null
  // tests in the methods below.
  hintTxt = lookup::childComponent<cf::Text>(gameObject(), "Hint");
  hand = lookup::child(gameObject(), "Hand");
  answerTxt = lookup::childComponent<cf::Text>(gameObject(), "Answer/Text");
  gLive = this;
  // The parent is the "Answer" object; it stays hidden until Answer has something to show.
  if (cf::Text* a = answerTxt.get()) a->gameObject().parent()->setActive(false);
}

// Returns string literals, so the result stays valid and showHint can compare it without building
// a string. One pick with the button on means that creature can also merge alone, so both choices
// are offered.
const char* Coach::HintFor(bool isStarted, bool merged, int picks, bool buttonOn, bool firePick) {
  if (!isStarted || merged) return "";
  if (picks == 0) return "Tap a creature";
  if (picks == 1) {
    if (buttonOn) return "Tap another or press the button";
    return firePick ? "Fire needs a partner: tap another" : "Tap another creature";
  }
  return buttonOn ? "Press the button!" : "Tap a creature on a table to put it back";
}

// The tests follow the order of play, so the first unmet step is the one named. Fire alone is also
// a single pick and must be tested before the general line for one pick.
std::string Coach::ButtonRefusal(int picks, bool firePick) {
  if (!started()) return "Press START first";
  if (picks == 0) return "Tap a creature first";
  if (firePick) return "Fire needs a partner";
  return picks == 1 ? "This one makes no hero alone" : "These two make no hero";
}

// Looks for a picked creature whose hideMaterialList contains the tapped one. The first table is
// asked first, so its pick is named when both exclude the tapped creature. The level must have its
// selectProp.
std::string Coach::CreatureRefusal(MaterialType tapped, const Level& level) {
  const SelectProp& sp = *level.selectProp;
  for (const PropTable* t : {sp.firstPropTable.get(), sp.secondPropTable.get()}) {
    if (!t || !t->currentProp.get()) continue;
    const MaterialType picked = t->currentSelectMaterial();
    for (const SelectMaterial& m : sp.selectMaterials)
      if (m.materialType == picked)
        for (MaterialType hidden : m.hideMaterialList)
          if (hidden == tapped) return kindName(tapped) + " can't mix with " + kindName(picked);
  }
  return kindName(tapped) + " can't join this pick";
}

// Does nothing without a live Coach or with an empty reason. A new answer replaces the one showing
// and restarts the full 1.8 seconds.
void Coach::Answer(const std::string& why) {
  Coach* coach = gLive.get();
  if (!coach || why.empty()) return;
  if (cf::Text* a = coach->answerTxt.get()) {
    a->text = why;
    a->gameObject().parent()->setActive(true);
  }
  coach->answerLeft_ = kAnswerSeconds;
}

void Coach::update() {
  clock_ += cf::gameClock().deltaTime();
  // Runs before the level test, so an answer still times out while no level is live.
  showAnswer();
  Level* level = liveLevel();
  if (!level || !level->selectProp || !level->mergeButton) {
    if (hintTxt && !hintTxt->text.empty()) hintTxt->text.clear();
    if (hand) hand->setActive(false);
    return;
  }
  showHint(*level);
  pointHand(*level);
  showPreview(*level);
}

// Hides the panel in the one frame where the remaining time runs out; after that the early return
// leaves it alone.
void Coach::showAnswer() {
  if (answerLeft_ <= 0) return;
  answerLeft_ -= cf::gameClock().deltaTime();
  if (answerLeft_ <= 0)
    if (cf::Text* a = answerTxt.get()) a->gameObject().parent()->setActive(false);
}

void Coach::showHint(const Level& level) {
  cf::Text* hint = hintTxt.get();
  if (!hint) return;
  const Picks p = picksOf(*level.selectProp);
  const char* next = HintFor(started(), level.selectProp->isMerge, p.count, level.mergeButton->isCanClick, p.fireAlone);
  if (hint->text != next) hint->text = next;  // no new string a frame while nothing changes
}

// The hand appears only on level index 0 and only until the merge. The branches are tried in
// order: the start button before the start, the merge button once it can be pressed, then a
// creature while fewer than two are picked. Otherwise it is hidden.
void Coach::pointHand(const Level& level) {
  cf::GameObject* h = hand.get();
  if (!h) return;
  const LevelManager* levels = cf::scene().findFirst<LevelManager>();
  const SelectProp& sp = *level.selectProp;
  const Picks p = picksOf(sp);
  bool show = levels && levels->CurrentLevelIndex() == 0 && !sp.isMerge;
  cf::Vec2 target(0);
  const cf::Camera* camera = cf::Camera::main();
  const cf::Screen& screen = cf::Runtime::current().screen();
  if (show && !started()) {
    // Before Start: at the start button.
    const MainPanel* panel = UIManager::Instance().mainPanel().get();
    const cf::Button* start = panel ? panel->startBtn.get() : nullptr;
    show = start && start->gameObject().activeInHierarchy();
    if (show) {
      // The rectangle is x, y, width and height: (100, 200, 300, 100) puts the target at (310,
      // 280).
      const cf::Vec4 r = cf::UiSystem::screenRectOf(start->gameObject());
      // High on the button, so the hand leaves the line under it readable.
      target = cf::Vec2(r.x + r.z * 0.7f, r.y + r.w * 0.8f);
    }
  } else if (show && level.mergeButton->isCanClick && camera) {
    const cf::Vec3 s = camera->worldToScreenPoint(level.mergeButton->transform().position());
    target = cf::Vec2(s.x, s.y);
  } else if (show && p.count < 2 && camera) {
    // The row creature nearest the middle of the screen that can join the pick.
    float best = 1e9f;
    // Stays false unless a creature passes the tests below. On a screen 1080 wide, creatures at x
    // 300 and 700 lie 240 and 160 from the middle, so the second is chosen; on a tie the earlier
    // entry stays.
    show = false;
    for (const SelectMaterial& m : sp.selectMaterials) {
      const cf::GameObject* go = m.go.get();
      const SelectObj* obj = go ? go->getComponent<SelectObj>() : nullptr;
      if (!obj || !go->activeInHierarchy() || !obj->isCanSelect) continue;
      const cf::Vec3 s = camera->worldToScreenPoint(go->transform().position());
      const float off = std::fabs(s.x - float(screen.width) * 0.5f);
      if (s.x < 0 || s.x > float(screen.width) || off >= best) continue;
      best = off;
      target = cf::Vec2(s.x, s.y);
      show = true;
    }
  } else {
    show = false;
  }
  h->setActive(show);
  if (!show) return;
  auto* rect = h->getComponent<cf::RectTransform>();
  const cf::Canvas* canvas = cf::Canvas::rootOf(*h);
  const float scale = canvas ? canvas->scaleFactor() : 1.0f;
  // Dividing by the canvas scale turns pixels into canvas units: at scale 2, (400, 600) becomes
  // (200, 300). The absolute sine then lowers the hand by 0 to 18 units, so it bobs below the
  // target and never rises above it.
  if (rect) rect->setAnchoredPosition(target / scale - cf::Vec2(0, kHandBob * float(std::fabs(std::sin(clock_ * 4)))));
}

void Coach::showPreview(Level& level) {
  SelectProp& sp = *level.selectProp;
  PlayerType form = PlayerType::None;
  if (started() && !sp.isMerge && level.mergeButton->isCanClick) form = sp.GetMixPlayType();
  cf::GameObject* shown = preview_.get();
  // Nothing is rebuilt while form and level stay the same; the copy is only turned. The test of
  // shown lets a preview that was destroyed elsewhere be made again.
  if (form == previewForm_ && previewLevel_.get() == &level && (shown || form == PlayerType::None)) {
    if (shown) {
      const float turn = float(cf::gameClock().deltaTime()) * kPreviewSpin;
      // Multiplying from the left turns the copy about its parent's vertical axis, whatever its
      // own tilt; at 50 degrees a second a full turn takes 7.2 seconds.
      shown->transform().localRotation = cf::quatFromEuler(cf::Vec3(0, turn, 0)) * shown->transform().localRotation;
    }
    return;
  }
  if (shown) cf::scene().destroy(*shown);
  preview_.reset();
  previewForm_ = form;
  previewLevel_ = &level;
  const cf::GameObject* model = form == PlayerType::None ? nullptr : formModel(level, form);
  if (!model) return;
  // The parent is the level and not the button, so the button's own scale does not affect the
  // copy.
  cf::GameObject& root = cf::scene().createObject("FormPreview", &level.gameObject());
  const cf::Transform& button = level.mergeButton->transform();
  root.transform().setPosition(button.position() + cf::Vec3(0, kPreviewLift, 0));
  root.transform().setRotation(model->transform().rotation());
  // The copy does not hang under the model's parents, so their scale has to come in through
  // lossyScale.
  root.transform().localScale = model->transform().lossyScale() * kPreviewScale;
  // The new root stands in for the model's own object, so copying begins at its children and a
  // mesh on the model's object itself is not shown.
  for (const auto& child : model->children())
    if (child->activeSelf()) copyLook(*child, root);
  preview_ = &root;
}
