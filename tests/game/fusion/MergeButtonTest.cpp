/*
 * Tests the merge button from its clickable state up to the start of the challenge, on a fusion
 * level built in code. A table of pick and cancel sequences pins when the button switches and what
 * it logs; the later tests tap it and follow the outcome by game time through tables, pots, form
 * change, turn, camera and walk. Picks and taps go straight to onTap, so pointer input plays no
 * part. The log runs on through a whole test, so pickBoth and the table test clear it before the
 * step they measure.
 */
#include "engine/core/GameObject.h"
#include "game/fusion/MergeButton.h"

#include <algorithm>
#include <optional>

#include <gtest/gtest.h>

#include "game/flow/Level.h"
#include "game/fusion/PlayerMove.h"
#include "game/fusion/Pot.h"
#include "game/fusion/PropObj.h"
#include "game/fusion/PropTable.h"
#include "game/fusion/SelectObj.h"
#include "game/fusion/SelectPlayer.h"
#include "game/fusion/SelectProp.h"
#include "tests/game/fusion/FusionScene.h"

namespace {

using K = MaterialType;
// linesAmong matches whole lines, so rewording these messages in the game code makes the expected
// logs fail.
const std::string kOn = "激活合成按钮";
const std::string kOff = "隐藏合成按钮";
const std::string kMerge = "巴啦啦能量，合体";

class MergeButtonTest : public fusiontest::FusionFixture {
 protected:
  void pick(K kind) { f.row(kind).onTap(); }
  // The table must hold a model, since currentProp is used without a check.
  void cancel(int table) { f.table(table).currentProp->getComponent<PropObj>()->onTap(); }
  // Asks currentProp first, so an empty table reads as nullopt and not as some kind.
  std::optional<K> pickOn(int table) {
    PropTable& t = f.table(table);
    if (!t.currentProp.get()) return std::nullopt;
    return t.currentSelectMaterial();
  }
  // Returns the flag and checks on the way that the renderer's material agrees with it, so each
  // caller tests state and look together.
  bool buttonOn() {
    const bool on = f.button->isCanClick;
    EXPECT_EQ(f.button->rd->material, on ? f.buttonClick : f.buttonDefault);
    return on;
  }
  void buildAndStart() {
    fusiontest::FusionOptions o;
    // An empty list is not the same as no entry: a kind without one gets the designer's list,
    // under which Spider would hide Hippo and the XThenY row could not pick both.
    for (K k : fusiontest::kAllKinds) o.hideLists[k] = {};  // the button's rule alone
    build(o);
    stepFrames(1);
    startGame();
  }
  // Fire lands on table 1 and Orangutan on table 2; the timeline test relies on that order when it
  // looks into the pots.
  void pickBoth() {
    pick(K::Fire);
    pick(K::Orangutan);  // FireGiant
    log().clear();
  }
};

// ---- clickable state -----------------------------------------------------------------

struct Step {
  enum { Pick, Cancel } op;
  K kind = K::Orangutan;  // Pick
  int table = 1;          // Cancel
};
// The field that op does not select gets a filler, table 0 here and Orangutan for a cancel; run
// never reads it.
Step pickStep(K k) { return {Step::Pick, k, 0}; }
Step cancelStep(int table) { return {Step::Cancel, K::Orangutan, table}; }

struct ButtonCase {
  const char* name;
  std::vector<Step> before;
  Step action;
  std::optional<K> first, second;  // picks after
  bool on;
  std::vector<std::string> log;
};

class ButtonRuleTest : public MergeButtonTest, public ::testing::WithParamInterface<ButtonCase> {
 protected:
  void run(const Step& s) { s.op == Step::Pick ? pick(s.kind) : cancel(s.table); }
};

TEST_P(ButtonRuleTest, PicksAndCancelsSwitchTheButton) {
  const ButtonCase& c = GetParam();
  buildAndStart();
  for (const Step& s : c.before) run(s);
  // Drops the lines of the preparing steps, so that c.log covers the action alone.
  log().clear();
  run(c.action);
  EXPECT_EQ(pickOn(1), c.first);
  EXPECT_EQ(pickOn(2), c.second);
  EXPECT_EQ(buttonOn(), c.on);
  EXPECT_EQ(linesAmong({kOn, kOff}), c.log);
}

const K X = K::Spider, Y = K::Hippo, F = K::Fire;
// The button is on exactly when a non-fire kind lies on a table, and a line is logged only when
// that changes. In the last row Spider and Fire fill tables 1 and 2, cancelling table 1 leaves
// Fire alone on table 2 and the button off, and picking Spider again refills table 1 and logs kOn.
INSTANTIATE_TEST_SUITE_P(
    Table, ButtonRuleTest,
    ::testing::Values(
        ButtonCase{"PickX", {}, pickStep(X), X, std::nullopt, true, {kOn}},
        ButtonCase{"PickFire", {}, pickStep(F), F, std::nullopt, false, {}},
        ButtonCase{"XThenFire", {pickStep(X)}, pickStep(F), X, F, true, {}},
        ButtonCase{"FireThenX", {pickStep(F)}, pickStep(X), F, X, true, {kOn}},
        ButtonCase{"XThenY", {pickStep(X)}, pickStep(Y), X, Y, true, {}},
        ButtonCase{"CancelXBesideFire", {pickStep(X), pickStep(F)}, cancelStep(1), std::nullopt, F, false, {kOff}},
        ButtonCase{"CancelFireBesideX", {pickStep(X), pickStep(F)}, cancelStep(2), X, std::nullopt, true, {}},
        ButtonCase{"CancelLoneX", {pickStep(X)}, cancelStep(1), std::nullopt, std::nullopt, false, {kOff}},
        ButtonCase{"CancelLoneFire", {pickStep(F)}, cancelStep(1), std::nullopt, std::nullopt, false, {}},
        ButtonCase{"PickXBesideLoneSecondFire", {pickStep(X), pickStep(F), cancelStep(1)}, pickStep(X), X, F, true,
                   {kOn}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MergeButtonTest, ButtonTakesItsRendererAndLookOnCreation) {
  buildAndStart();
  EXPECT_EQ(f.button->rd.get(), f.button->gameObject().getComponent<cf::Renderer>());
  EXPECT_EQ(f.button->defaultMaterial, f.buttonDefault);
  EXPECT_FALSE(buttonOn());
}

// ---- the merge -------------------------------------------------------------------------

TEST_F(MergeButtonTest, TapOnAButtonThatIsNotClickableDoesNothing) {
  buildAndStart();
  // Fire alone leaves the button off, so the tap has to be refused.
  pick(K::Fire);
  f.button->onTap();
  EXPECT_FALSE(f.button->isClick);
  EXPECT_FALSE(f.selectProp->isMerge);
  EXPECT_EQ(log().count(kMerge), 0u);
}

TEST_F(MergeButtonTest, TapDecidesTheFormAndLocksTheFusion) {
  buildAndStart();
  pickBoth();
  // No frame is stepped between the tap and the checks, so the flags, the form and the shock must
  // all be set within onTap itself.
  f.button->onTap();
  EXPECT_TRUE(f.button->isClick);
  EXPECT_TRUE(f.selectProp->isMerge);
  EXPECT_EQ(f.level->playerType, PlayerType::FireGiant);
  const auto lines = log().texts();
  // Guards the indexing below; with fewer lines the test stops here.
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], kMerge);
  EXPECT_EQ(lines[1], "Default") << "the shocked animator's object";
  EXPECT_TRUE(f.defaultAnimator->getBool("IsShock"));
}

TEST_F(MergeButtonTest, SecondTapIsIgnoredAlsoDuringThePressAnimation) {
  buildAndStart();
  pickBoth();
  f.button->onTap();
  // The taps come at 0, 0.1 and 0.6 s: the second while the button is still sinking, the third
  // after it has come back up. The checks wait until 2.6 s, past the form change at 2.0 s, so a
  // second merge would have shown up.
  stepTo(now() + 0.1);
  f.button->onTap();
  stepTo(now() + 0.5);
  f.button->onTap();
  stepTo(now() + 2.0);
  EXPECT_EQ(log().count(kMerge), 1u);
  EXPECT_EQ(log().count("切换形态:I am FireGiant"), 1u);
  EXPECT_NEAR(f.button->transform().localPosition.y, -0.36f, 1e-4);
}

// Checks sit 0.02 s before or after each mark, which keeps the frame step from deciding the
// result. From 4.0 s on the marks are the turn (1 s), the camera move (1 s) and the walk (2.5 s),
// which add up to the challenge start at 8.5 s.
TEST_F(MergeButtonTest, MergeTimeline) {
  buildAndStart();
  pickBoth();
  // Reads as null once the object is destroyed, whereas the plain pointer f.pot1 would dangle by
  // then.
  const cf::Ref<cf::GameObject> pot1 = f.pot1->gameObject();
  const double t0 = now();
  const cf::Vec3 tableScale = f.table1->transform().localScale;
  f.button->onTap();

  // Sampled on each frame because the button turns back at 0.2 s, and one look afterwards could
  // miss the lowest point. The loop is split so that the table model can be seen still active just
  // before that mark.
  float lowest = 0;
  while (now() < t0 + 0.2 - 0.02) {
    stepFrames(1);
    lowest = std::min(lowest, f.button->transform().localPosition.y);
  }
  EXPECT_TRUE(f.tableModel(1, K::Fire).activeSelf());
  while (now() < t0 + 0.2 + 0.02) {
    stepFrames(1);
    lowest = std::min(lowest, f.button->transform().localPosition.y);
  }
  EXPECT_NEAR(lowest, -0.43f, 1e-4) << "sinks to -0.43 by 0.2 s";
  EXPECT_NEAR(f.table1->transform().localScale.x, tableScale.x * 0.2f, 1e-4);
  EXPECT_EQ(f.table1->currentProp.get(), nullptr) << "table models destroyed";
  EXPECT_EQ(f.table2->currentProp.get(), nullptr);
  EXPECT_TRUE(f.potModel(1, K::Fire).activeSelf());
  EXPECT_TRUE(f.potModel(2, K::Orangutan).activeSelf());
  EXPECT_FALSE(f.potModel(1, K::Orangutan).activeSelf());

  stepTo(t0 + 0.4 + 0.02);
  EXPECT_NEAR(f.button->transform().localPosition.y, -0.36f, 1e-4);
  stepTo(t0 + 0.7 + 0.02);
  EXPECT_NEAR(f.potGo1->transform().position().y, f.pot1->targetTrs->position().y, 1e-4);

  stepTo(t0 + 2.0 - 0.02);
  EXPECT_EQ(log().count("切换形态:I am FireGiant"), 0u);
  EXPECT_TRUE(f.defaultModel->activeSelf());
  stepTo(t0 + 2.0 + 0.02);
  EXPECT_EQ(linesAmong({kMerge, "切换形态:I am FireGiant"}),
            (std::vector<std::string>{kMerge, "切换形态:I am FireGiant"}));
  EXPECT_FALSE(f.defaultModel->activeSelf());
  EXPECT_TRUE(f.formModel(PlayerType::FireGiant)->activeSelf());
  EXPECT_EQ(f.playerMove->ani.get(), f.formModel(PlayerType::FireGiant)->getComponent<cf::Animator>());
  // Gives the animator time to act on IsShow before its state is read.
  stepFrames(2);
  EXPECT_EQ(f.playerMove->ani->currentState(), "Show") << "IsShow went to the new form's animator";
  EXPECT_EQ(f.defaultAnimator->currentState(), "Idle");

  stepTo(t0 + 2.2 + 0.02);
  EXPECT_EQ(pot1.get(), nullptr) << "pot object destroyed";

  cf::GameObject& model = *f.formModel(PlayerType::FireGiant);
  // The angle of the whole rotation, whatever its axis, so it falls to 0 as the model reaches no
  // rotation.
  const float facing = glm::degrees(glm::angle(model.transform().rotation()));
  stepTo(t0 + 4.0 - 0.02);
  EXPECT_NEAR(glm::degrees(glm::angle(model.transform().rotation())), facing, 1e-3) << "not turning yet";
  stepTo(t0 + 4.2 + 0.02);
  EXPECT_LT(glm::degrees(glm::angle(model.transform().rotation())), facing - 1) << "turning";
  // potGo1 is still there although the object of pot1 went at 2.2 s: they are separate objects,
  // and this one slides out sideways.
  EXPECT_NEAR(f.potGo1->transform().position().x, -5, 1e-4);
  EXPECT_NEAR(f.potGo2->transform().position().x, 5, 1e-4);
  stepTo(t0 + 5.0 + 0.02);
  EXPECT_LT(glm::degrees(glm::angle(model.transform().rotation())), 0.01f);
  EXPECT_EQ(f.camera->transform().parent(), &f.root->transform()) << "camera not attached yet";
  stepTo(t0 + 6.0 + 0.02);
  EXPECT_EQ(f.camera->transform().parent(), &f.hero->transform());
  EXPECT_FLOAT_EQ(f.playerMove->ani->getFloat("Speed"), 1);
  stepTo(t0 + 8.5 - 0.02);
  EXPECT_EQ(f.action->calls, 0);
  stepTo(t0 + 8.5 + 0.02);
  EXPECT_EQ(f.action->calls, 1);
  EXPECT_NEAR(f.action->at - t0, 8.5, 0.02);
}

TEST_F(MergeButtonTest, LevelReplacedDuringTheShockEndsQuietly) {
  buildAndStart();
  pickBoth();
  f.button->onTap();
  stepTo(now() + 1);
  // Removes the level 1 s after the tap, ahead of the form change at 2.0 s. The test then runs on
  // to 4 s and reads nothing but the log, because the pointers in f are no longer valid.
  cf::destroy(*f.root);
  stepTo(now() + 3);
  EXPECT_TRUE(log().texts(cf::log::Level::Error).empty());
  EXPECT_EQ(log().count("切换形态:I am FireGiant"), 0u);
}

TEST_F(MergeButtonTest, SinglePickMovesOnlyItsTableAndPot) {
  buildAndStart();
  pick(K::Spider);
  const cf::Vec3 scale2 = f.table2->transform().localScale;
  const cf::Vec3 potGo2 = f.potGo2->transform().position();
  f.button->onTap();
  EXPECT_EQ(f.level->playerType, PlayerType::SpiderMan);
  stepTo(now() + 4.5);
  EXPECT_NEAR(f.potGo1->transform().position().x, -5, 1e-4);
  // Compared exactly, without a tolerance, because nothing may have touched the second table or
  // pot.
  EXPECT_EQ(f.table2->transform().localScale, scale2);
  EXPECT_EQ(f.potGo2->transform().position(), potGo2);
  EXPECT_TRUE(f.pot2->gameObject().activeSelf()) << "second pot waits";
  for (K kind : fusiontest::kAllKinds) EXPECT_FALSE(f.potModel(2, kind).activeSelf());
}

}  // namespace
