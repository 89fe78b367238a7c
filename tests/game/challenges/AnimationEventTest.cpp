#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "game/challenges/AnimationEvent.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "game/challenges/BigMouth.h"
#include "game/challenges/LineMesh.h"
#include "game/effects/EffectManager.h"
#include "game/flow/Level.h"
#include "tests/game/challenges/DuelScene.h"

namespace {

using chaltest::DuelFixture;
using chaltest::DuelParts;
using chaltest::LevelParts;

class AnimationEventTest : public DuelFixture {
 protected:
  bool running(cf::RoutineHandle h) { return runtime().scheduler().isRunning(h); }
  float mouth(const DuelParts& d) { return d.events->bigMouthRender->getBlendShapeWeight(1); }
  // Adds the condition as 0 or 1 for each root object. A line that is already marked does not
  // count, even while it is still among the roots.
  size_t lineCount() {
    size_t n = 0;
    for (const auto& r : scene().roots()) n += r->name == "Line" && !r->isMarked();
    return n;
  }
};

TEST_F(AnimationEventTest, CreationFindsLevelLineAndGiant) {
  DuelParts d = buildDuel(PlayerType::Giant);
  EXPECT_EQ(d.events->level.get(), d.level);
  EXPECT_EQ(d.events->lineMesh.get(), d.lineMesh);
  EXPECT_EQ(d.events->enemy.get(), d.enemy);
}

TEST_F(AnimationEventTest, LevelWithoutDuelControllerIsReportedNotFatal) {
  LevelParts p = buildLevel(PlayerType::Giant, [](LevelParts& l) {
    // Adds the receiver without the duel's controller. buildLevel activates the level after this
    // callback, so the error is already in the log when it returns.
    l.model->addComponent<AnimationEvent>().playerMove = l.playerMove;
  });
  bool reported = false;
  for (const auto& line : log().lines())
    reported |= line.level == cf::log::Level::Error && line.text.find("Level01: no Action01") != std::string::npos;
  EXPECT_TRUE(reported);
  EXPECT_EQ(p.model->getComponent<AnimationEvent>()->enemy.get(), nullptr);
}

TEST_F(AnimationEventTest, AttackLogsAndHitsByTheLevelsForm) {
  DuelParts d = buildDuel(PlayerType::BigBaby);
  // Building the duel may log lines of its own, and the next check compares the whole log.
  log().clear();
  d.events->Attack();
  EXPECT_EQ(log().texts(), (std::vector<std::string>{"Attack"}));
  // The hit takes 100 - 92 = 8. The other tests show 10 for the giant form, 3 for the spirit and 5
  // for the spider.
  EXPECT_EQ(d.enemy->hp, 92);
}

TEST_F(AnimationEventTest, EventsFireByNameFromTheClips) {
  DuelParts d = buildDuel(PlayerType::Giant);
  // A clip that strikes every half second while "Attack" holds.
  nlohmann::json strike = nlohmann::json::parse(R"({
    "layers": [{"name": "Base", "default": "Idle",
                "states": {"Idle": {}, "Strike": {"clip": "strike"}},
                "transitions": [{"from": "Idle", "to": "Strike", "conditions": [["Attack", true]]}]}],
    "clips": {"strike": {"length": 0.5, "loop": true, "events": [{"time": 0.25, "function": "Attack"}]}}
  })");
  strike["parameters"] = chaltest::allParameters();
  d.heroAnimator->controller = chaltest::makeController(strike);
  d.heroAnimator->setBool("Attack", true);
  // The clip strikes at about 0.25, 0.75, 1.25 and 1.75 s, and four hits of 10 leave 60. The upper
  // limit of 70 allows for one strike lost to the change of state.
  stepSeconds(2.0);
  EXPECT_GE(d.enemy->hp, 60);
  EXPECT_LE(d.enemy->hp, 70);
  // Ties each hit to one log line: 60 hp left means (100 - 60) / 10 = 4 entries.
  EXPECT_EQ(log().count("Attack"), size_t((100 - d.enemy->hp) / 10));
}

TEST_F(AnimationEventTest, SpiritSpellStartsInFrontAndAboveAndItsEndStrikes) {
  DuelParts d = buildDuel(PlayerType::Spirit);
  // A place away from the origin shows that the spell follows the model: (1, 0, 2) becomes (1, 1,
  // 3), one up and one forward.
  d.model->transform().setPosition({1, 0, 2});
  d.events->SpiritStartSkill();
  ASSERT_NE(effects->startGo.get(), nullptr);
  const cf::Vec3 spell = effects->startGo->transform().position();
  EXPECT_NEAR(spell.x, 1, 1e-4f);
  EXPECT_NEAR(spell.y, 1, 1e-4f);
  EXPECT_NEAR(spell.z, 3, 1e-4f);
  EXPECT_EQ(d.enemy->hp, 100);

  d.events->SpiritEndSkill();
  EXPECT_EQ(effects->startGo.get(), nullptr);
  EXPECT_EQ(d.enemy->hp, 97);
}

TEST_F(AnimationEventTest, BigMouthStartRestartsAndEndStops) {
  DuelParts d = buildDuel(PlayerType::Giant);  // these two act for every form
  d.events->BigMouthAttackStart();
  // Copied because the second start replaces bmaCorou after stopping this routine.
  const cf::RoutineHandle first = d.events->bmaCorou;
  d.events->BigMouthAttackStart();
  EXPECT_FALSE(running(first));
  ASSERT_TRUE(running(d.events->bmaCorou));
  const cf::RoutineHandle second = d.events->bmaCorou;

  stepSeconds(0.5);
  // Only the range is checked, since the weight runs through 0 to 100 ten times a second and its
  // value depends on the last sample.
  EXPECT_GE(mouth(d), 0.0f);
  EXPECT_LT(mouth(d), 100.0f);
  d.events->BigMouthAttackEnd();
  EXPECT_FALSE(running(second));
  EXPECT_FALSE(d.events->bmaCorou);
  d.events->BigMouthAttackEnd();  // nothing left to stop
}

TEST_F(AnimationEventTest, ShowAndCloseBigMouthActOnlyForTheBigBaby) {
  DuelParts giant = buildDuel(PlayerType::Giant);
  giant.events->ShowBigMouth();
  EXPECT_FALSE(giant.events->bmaCorou);
  giant.events->BigMouthAttackStart();
  giant.events->CloseBigMouth();
  // For other forms CloseBigMouth does nothing, so even a routine begun by BigMouthAttackStart
  // goes on.
  EXPECT_TRUE(running(giant.events->bmaCorou));
}

TEST_F(AnimationEventTest, TwoShowsLeaveTheFirstMouthRunningUntilItsTenSeconds) {
  DuelParts d = buildDuel(PlayerType::BigBaby);
  d.events->ShowBigMouth();
  const cf::RoutineHandle first = d.events->bmaCorou;
  stepSeconds(1);
  // Unlike BigMouthAttackStart, this does not stop the running routine. It only overwrites the
  // handle, so the close below reaches the second mouth alone.
  d.events->ShowBigMouth();
  const cf::RoutineHandle second = d.events->bmaCorou;
  d.events->CloseBigMouth();
  EXPECT_FALSE(running(second));
  EXPECT_FALSE(d.events->bmaCorou);
  EXPECT_TRUE(running(first));

  // Counted from the first show: 1 + 8.8 = 9.8 s is just short of its ten seconds, and 0.3 s more
  // is just past them.
  stepSeconds(8.8);
  EXPECT_TRUE(running(first));
  stepSeconds(0.3);
  EXPECT_FALSE(running(first));
  const float last = mouth(d);
  stepSeconds(1);
  EXPECT_FLOAT_EQ(mouth(d), last);  // the weight stays where the routine left it
}

TEST_F(AnimationEventTest, SilkShotFliesToWhereTheWebWasAndStrikesOnArrival) {
  DuelParts d = buildDuel(PlayerType::SpiderMan);
  // Saved before the giant moves, because the shot must land here and not at the web's new place.
  const cf::Vec3 aim = d.spiderWeb->transform().position();
  d.events->SpiderAttack();
  ASSERT_NE(d.events->webGo.get(), nullptr);
  // Use this reference only while the shot exists. After the landing it is merely inactive, but
  // later webGo turns null.
  cf::GameObject& shot = *d.events->webGo;
  EXPECT_EQ(shot.parent(), d.root);
  EXPECT_NEAR(shot.transform().lossyScale().x, 0.01f, 1e-4f);

  d.giant->transform().setPosition(d.giant->transform().position() + cf::Vec3(3, 0, 0));  // a moving giant
  // Stops in mid-flight: the line exists and the giant is not hurt yet.
  stepSeconds(0.25);
  EXPECT_EQ(lineCount(), 1u);
  EXPECT_EQ(d.enemy->hp, 100);
  // The line follows the flying web.
  const cf::Vec3 tip = d.lineMesh->mesh->positions()[2];
  EXPECT_NEAR(tip.x, shot.transform().position().x, 1e-3f);
  EXPECT_NEAR(tip.z, shot.transform().position().z, 1e-3f);

  // The shot has landed by 0.25 + 0.3 = 0.55 s, with its scale grown from 0.01 to 0.1.
  stepSeconds(0.3);
  EXPECT_LT(glm::distance(shot.transform().position(), aim), 1e-3f);
  EXPECT_NEAR(shot.transform().lossyScale().x, 0.1f, 1e-3f);
  EXPECT_EQ(d.enemy->hp, 95);
  EXPECT_FALSE(shot.activeSelf());
  EXPECT_TRUE(d.spiderWeb->activeSelf());
  stepFrames(1);
  EXPECT_EQ(lineCount(), 0u);

  // Two clean-ups follow one after the other: the shot is gone by about 1.17 s after the attack,
  // and the web on the giant is hidden by about 1.67 s.
  stepSeconds(0.6);
  EXPECT_EQ(d.events->webGo.get(), nullptr);
  stepSeconds(0.5);
  EXPECT_FALSE(d.spiderWeb->activeSelf());
}

}  // namespace
