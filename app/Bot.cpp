/*
 * Drives the game as a state machine stepped by tick(). A tick either plays one queued gesture
 * step or, with the queue empty, lets the current stage look at the live scene and decide. Stages
 * mostly queue a tap and move on only when the game shows its effect, such as a flag set or a
 * panel hidden, so a tap that does nothing is repeated. waitFrames_ is shared between stages and
 * is set back to 0 on entering Pick and Merge. fail() ends the run from any stage.
 */
#include "app/Bot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/ui/Ui.h"
#include "game/flow/GameManager.h"
#include "game/flow/Level.h"
#include "game/flow/LevelManager.h"
#include "game/fusion/MergeButton.h"
#include "game/fusion/PropSlider.h"
#include "game/fusion/PropTable.h"
#include "game/fusion/SelectObj.h"
#include "game/fusion/SelectProp.h"
#include "game/ui/LosePanel.h"
#include "game/ui/MainPanel.h"
#include "game/ui/UIManager.h"
#include "game/ui/WinPanel.h"

namespace app {
namespace {

// A rectangle is x, y, width, height: (100, 200, 80, 40) gives (140, 220). Without a RectTransform
// the position is returned as it is, with no camera projection.
cf::Vec2 centreOf(const cf::Component& c) {
  if (auto* rt = c.getComponent<cf::RectTransform>()) {
    const cf::Vec4 r = rt->screenRect();
    return {r.x + r.z * 0.5f, r.y + r.w * 0.5f};
  }
  const cf::Vec3 p = c.transform().position();
  return {p.x, p.y};
}

bool buttonShown(const cf::Ref<cf::Button>& b) { return b && b->gameObject().activeInHierarchy(); }

}  // namespace

Bot::Bot(cf::Runtime& rt, int level, std::vector<MaterialType> picks, bool advance)
    : rt_(rt), level_(level), picks_(std::move(picks)), advance_(advance) {}

Level* Bot::level() const {
  auto* lm = rt_.scene().findFirst<LevelManager>();
  return lm ? lm->CurrentLevel().get() : nullptr;
}

// tick() returns at once after this, so gestures still queued are not played.
void Bot::fail(std::string why) {
  failure_ = std::move(why);
  stage_ = Stage::Failed;
}

// A missing UIManager or panel counts as not shown.
bool Bot::panelShown(bool win) const {
  auto* ui = rt_.scene().findFirst<UIManager>();
  if (!ui) return false;
  if (win) return ui->winPanel() && ui->winPanel()->gameObject().activeInHierarchy();
  return ui->losePanel() && ui->losePanel()->gameObject().activeInHierarchy();
}

// Two entries, so the press and the release fall on separate ticks.
void Bot::tap(cf::Vec2 p) {
  gestures_.push_back({Gesture::Press, p});
  gestures_.push_back({Gesture::Release, p});
}

void Bot::drag(cf::Vec2 from, float dx) {
  gestures_.push_back({Gesture::Press, from});
  // One move per 40 pixels, but at least four: 400 gives 10 moves of 40, and -100 gives 4 of -25.
  // With the press and the release, the first takes 12 ticks.
  const int steps = std::max(4, int(std::abs(dx) / 40.0f));
  for (int i = 1; i <= steps; ++i) gestures_.push_back({Gesture::Move, from + cf::Vec2(dx * float(i) / float(steps), 0)});
  gestures_.push_back({Gesture::Release, from + cf::Vec2(dx, 0)});
}

// Plays one queued gesture step; true while gestures are pending.
bool Bot::tapPending() {
  // False leaves the tick to the stage logic.
  if (gestures_.empty()) return false;
  const Gesture g = gestures_.front();
  gestures_.erase(gestures_.begin());
  cf::Input& in = rt_.input();
  if (g.kind == Gesture::Press) in.press(g.at);
  else if (g.kind == Gesture::Move) in.move(g.at);
  else in.release(g.at);
  return true;
}

// Two entries in table order, with "none" for an empty table, or an empty list when there is no
// level or selectProp.
std::vector<std::string> Bot::tablePicks() const {
  std::vector<std::string> out;
  Level* l = level();
  if (!l || !l->selectProp) return out;
  for (PropTable* t : {l->selectProp->firstPropTable.get(), l->selectProp->secondPropTable.get()}) {
    if (t && t->currentProp) out.emplace_back(cf::enumName(t->currentSelectMaterial()));
    else out.emplace_back("none");
  }
  return out;
}

bool Bot::mergeButtonClickable() const {
  Level* l = level();
  return l && l->mergeButton && l->mergeButton->isCanClick;
}

PlayerType Bot::formFromPicks() const {
  Level* l = level();
  return l && l->selectProp ? l->selectProp->GetMixPlayType() : PlayerType::None;
}

// Drags the row until `world` projects well inside the screen; false while dragging.
bool Bot::bringOnScreen(const cf::Vec3& world, cf::Vec2& pixel) {
  cf::Camera* cam = cf::Camera::main();
  // Not counted as a try, so the next tick looks for a camera again.
  if (!cam) return false;
  const cf::Screen& s = rt_.screen();
  const cf::Vec3 sp = cam->worldToScreenPoint(world);
  pixel = {sp.x, sp.y};
  // With a width of 1000 the target must lie between x 120 and 880; vertically, anywhere on the
  // screen will do.
  const float margin = float(s.width) * 0.12f;
  if (sp.z > 0 && sp.x > margin && sp.x < float(s.width) - margin && sp.y > 0 && sp.y < float(s.height)) return true;
  // Allows twelve drags per pick; the count starts again once the pick is confirmed.
  if (++tries_ > 12) {
    fail("could not bring the ingredient on screen");
    return false;
  }
  // Press on the strip (layer "Texture") at the row's height and drag toward the centre.
  const float centre = float(s.width) * 0.5f;
  // Half the drag lies on either side of the centre, which keeps both ends on the screen. With a
  // width of 1000 and the target at x 1500, dx is -1000 limited to -700, and the drag runs from
  // 850 to 150.
  float dx = std::clamp(centre - sp.x, -float(s.width) * 0.7f, float(s.width) * 0.7f);
  cf::Vec2 from{centre - dx * 0.5f, sp.y};
  const unsigned mask = cf::layers::mask({"Texture"});
  // The first of these points that hits the strip replaces the computed start; with no hit the
  // computed one stays.
  for (float fx : {0.5f, 0.3f, 0.7f, 0.15f, 0.85f}) {
    cf::Vec2 p{float(s.width) * fx, sp.y};
    if (cf::Physics::get().raycast(cam->screenPointToRay(p), 10, mask)) {
      from = p;
      break;
    }
  }
  if (std::getenv("CF_BOT_DEBUG")) {
    auto h = cf::Physics::get().raycast(cam->screenPointToRay(from), 10, mask);
    std::fprintf(stderr, "bot: target at %.0f,%.0f; drag from %.0f,%.0f by %.0f (strip hit: %s)\n", sp.x, sp.y, from.x, from.y, dx,
                 h ? h->gameObject->path().c_str() : "none");
  }
  // The drag is only queued here. The target is projected again once the queue has been played.
  drag(from, dx);
  return false;
}

// The row model to tap for `kind`: one not picked yet, still in the row; nullptr after fail().
SelectObj* Bot::rowModelFor(MaterialType kind) {
  // Used without a check: pickNext() has already made sure there is a level.
  Level* l = level();
  const std::string name(cf::enumName(kind));
  std::vector<SelectObj*> objs;
  l->gameObject().getComponentsInChildren<SelectObj>(objs, true);
  SelectObj* target = nullptr;
  bool offered = false;
  // There is no early exit, so with several free models the last one in the list is taken.
  for (SelectObj* o : objs) {
    if (o->materialType != kind) continue;
    offered = true;
    const bool taken = std::any_of(picked_.begin(), picked_.end(), [o](const cf::Ref<SelectObj>& p) { return p.get() == o; });
    if (!taken && o->gameObject().activeInHierarchy()) target = o;
  }
  // offered separates a kind the level does not have from one whose models are used up or
  // inactive.
  if (!offered) fail("level offers no " + name);
  else if (!target) fail("no " + name + " left in the row to pick: the row has one " + name + " and it is already picked");
  return target;
}

// Runs once per Pick tick with no gesture pending. picking_ carries the chosen model from tick to
// tick; true is returned only on the tick that confirms its pick.
bool Bot::pickNext() {
  Level* l = level();
  if (!l || !l->selectProp) return false;
  // tick() calls this only while nextPick_ is within picks_.
  const MaterialType kind = picks_[nextPick_];
  SelectObj* target = picking_.get();
  if (target && !target->gameObject().activeInHierarchy()) {  // picked: it left the row
    picked_.push_back(picking_);
    picking_.reset();
    ++nextPick_;
    tries_ = 0;
    waitFrames_ = 0;
    return true;
  }
  if (!target) {
    target = rowModelFor(kind);
    if (!target) return false;
    picking_ = target;
  }
  if (!target->isCanSelect) {
    fail(std::string(cf::enumName(kind)) + " is hidden by the earlier pick");
    return false;
  }
  cf::Vec2 px;
  if (bringOnScreen(target->transform().position(), px)) {
    // Six taps are tried; the seventh attempt fails instead.
    if (++waitFrames_ > 6) {
      fail("tapping " + std::string(cf::enumName(kind)) + " did not pick it");
      return false;
    }
    tap(px);
  }
  return false;
}

// Every pick must have reached a table; a table without a model for a kind leaves it empty.
void Bot::finishPicks() {
  // Recorded before the merge button is tapped, so callers can still read this state later.
  picksAtMerge_ = tablePicks();
  buttonAtMerge_ = mergeButtonClickable();
  const auto held = std::count_if(picksAtMerge_.begin(), picksAtMerge_.end(), [](const std::string& p) { return p != "none"; });
  // Two picks with tables "none" and one kind count as 1 held, which fails and lists both tables.
  if (size_t(held) != picks_.size()) {
    std::string tables;
    for (const auto& p : picksAtMerge_) tables += (tables.empty() ? "" : ", ") + p;
    return fail(std::to_string(picks_.size()) + " pick(s) made but the tables hold " + tables);
  }
  stage_ = Stage::Merge;
  waitFrames_ = 0;
}

void Bot::tick() {
  if (finished()) return;
  // Gestures come first, so a stage judges the scene only after its last tap or drag has been
  // played.
  if (tapPending()) return;
  const double now = rt_.clock().time();
  auto* lm = rt_.scene().findFirst<LevelManager>();
  auto* ui = rt_.scene().findFirst<UIManager>();
  switch (stage_) {
    case Stage::Boot:
      // Counts only ticks on which the managers and a level exist, and leaves on the second.
      if (lm && ui && level() && ++bootFrames_ >= 2) stage_ = Stage::GoToLevel;
      break;
    case Stage::GoToLevel:
      // level_ is 1-based and the index 0-based: level 3 is reached at index 2. Levels are stepped
      // through one load per tick, and level 0 skips this.
      if (level_ > 0 && lm->CurrentLevelIndex() != level_ - 1) {
        if (level_ > int(lm->levelList.size())) return fail("there is no level " + std::to_string(level_));
        lm->LoadNextLevel();
        waitFrames_ = 2;
        return;
      }
      // Lets two more ticks pass after the last load before going on.
      if (waitFrames_-- > 0) return;
      stage_ = Stage::Start;
      break;
    case Stage::Start: {
      auto main = ui->mainPanel();
      auto* gm = rt_.scene().findFirst<GameManager>();
      // The flag, not the tap, ends this stage; until it is set the button is tapped again
      // whenever it is shown.
      if (gm && gm->isStart) {
        stage_ = picks_.empty() ? Stage::Done : Stage::Pick;
        waitFrames_ = 0;
        break;
      }
      if (main && buttonShown(main->startBtn)) tap(centreOf(*main->startBtn));
      break;
    }
    case Stage::Pick:
      if (nextPick_ >= picks_.size()) {
        finishPicks();
        break;
      }
      pickNext();
      break;
    case Stage::Merge: {
      Level* l = level();
      // isClick shows that the tap was taken, and this tick's time becomes the merge time.
      if (l && l->mergeButton && l->mergeButton->isClick) {
        mergeAt_ = now;
        stage_ = Stage::Challenge;
        break;
      }
      // With advance_ a button that is not clickable is still tapped, and ends as a failure after
      // eight taps.
      if (!advance_ && mergeAt_ < 0 && !mergeButtonClickable()) {
        stage_ = Stage::Done;  // nothing to merge: report the picks as they stand
        break;
      }
      if (!l || !l->mergeButton || ++waitFrames_ > 8) return fail("the merge button did not take the tap");
      cf::Camera* cam = cf::Camera::main();
      // The merge button is placed in the world, so it needs the camera projection that the panel
      // buttons do without.
      const cf::Vec3 sp = cam->worldToScreenPoint(l->mergeButton->transform().position());
      tap({sp.x, sp.y});
      break;
    }
    case Stage::Challenge:
      if (panelShown(true) || panelShown(false)) {
        // A win takes precedence if both panels are shown.
        outcome_ = panelShown(true) ? "win" : "lose";
        panelAt_ = now;
        stage_ = outcome_ == "win" && advance_ ? Stage::Next : (retry_ ? Stage::Reload : Stage::Done);
        // Read before Next is tapped, since Coins compares the new balance with it.
        if (auto* gm = rt_.scene().findFirst<GameManager>()) coinsBefore_ = gm->money;
      }
      break;
    case Stage::Next:
      if (!panelShown(true)) {
        stage_ = Stage::Coins;
        break;
      }
      // Set once, because the 5 second limit here and the 4 second limit in Coins both count from
      // it: a panel hidden after 3 seconds leaves about 1 for the coins.
      if (nextAt_ < 0) nextAt_ = now;
      if (ui->winPanel() && buttonShown(ui->winPanel()->nextBtn) && now - nextAt_ < 5)
        tap(centreOf(*ui->winPanel()->nextBtn));
      else if (now - nextAt_ >= 5)
        fail("Next did not hide the win panel");
      break;
    case Stage::Coins: {
      auto* gm = rt_.scene().findFirst<GameManager>();
      // The balance is paid at Next; done once the flying coins have brought the counter there.
      auto main = ui->mainPanel();
      const bool paid = gm && gm->money >= GameManager::AddCoins(coinsBefore_, WinPanel::kReward);
      // Running out of time also ends in Done, not in a failure.
      if ((paid && main && main->ShownCoins() >= gm->money) || now - nextAt_ > 4) stage_ = Stage::Done;
      break;
    }
    case Stage::Reload:
      if (!panelShown(false)) {
        stage_ = Stage::Done;
        break;
      }
      // Tapped again until the lose panel is gone.
      if (ui->losePanel() && buttonShown(ui->losePanel()->reloadBtn)) tap(centreOf(*ui->losePanel()->reloadBtn));
      break;
    case Stage::Done:
    case Stage::Failed: break;
  }
}

}  // namespace app
