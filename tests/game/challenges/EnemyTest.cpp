#include "engine/core/GameObject.h"
#include "game/challenges/Enemy.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "game/effects/EffectManager.h"
#include "game/flow/Level.h"
#include "game/flow/TargetPoint.h"
#include "tests/game/challenges/DuelScene.h"

namespace {

using chaltest::DuelFixture;
using chaltest::DuelParts;

class EnemyTest : public DuelFixture {};

TEST_F(EnemyTest, CreationLinksTheDuelAndFillsHitPoints) {
  DuelParts d = buildDuel(PlayerType::Giant);
  EXPECT_EQ(d.enemy->action01.get(), d.action);
  EXPECT_EQ(d.enemy->playerTrs.get(), &d.hero->transform());
  EXPECT_EQ(d.enemy->ani.get(), d.giantAnimator);
  EXPECT_EQ(d.enemy->hp, 100);
  EXPECT_TRUE(d.enemy->isFirstAttack);
}

TEST_F(EnemyTest, DamageTableByForm) {
  struct Row {
    PlayerType form;
    int damage;
    // Counts the first blow too; -1 means the giant never falls.
    int blowsToFell;
  };
  // The count is 100 divided by the damage, rounded up. BigBaby's 8 leaves 4 after twelve blows,
  // and the thirteenth clamps to 0. FireGiant is not in the table because it wins through the
  // weapon event, with the giant still above zero.
  const Row rows[] = {{PlayerType::Giant, 10, 10},     {PlayerType::SpiderMan, 5, 20}, {PlayerType::FireSpider, 10, 10},
                      {PlayerType::BigBaby, 8, 13},    {PlayerType::Spirit, 3, 34},    {PlayerType::StripMan, 5, 20},
                      {PlayerType::None, 0, -1}};
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(cf::enumName(r.form)));
    EXPECT_EQ(Enemy::DamageOf(r.form), r.damage);
    DuelParts d = buildDuel(r.form);
    d.enemy->ReduceHP(r.form);
    EXPECT_EQ(d.enemy->hp, 100 - r.damage);
    int blows = 1;
    // The cap stops the None row, whose zero damage would loop forever, and lies well above the
    // longest real fight of 34 blows.
    while (!d.level->GameOver && blows < 50) {
      d.enemy->ReduceHP(r.form);
      ++blows;
    }
    EXPECT_EQ(d.level->GameOver ? blows : -1, r.blowsToFell);
    EXPECT_EQ(d.enemy->hp, r.blowsToFell > 0 ? 0 : 100);
    d.root->setActive(false);  // leave the next row's giant alone
  }
}

TEST_F(EnemyTest, FireGiantBreaksTheArmourInTwoStepsAndWinsAtTheWeaponEvent) {
  DuelParts d = buildDuel(PlayerType::FireGiant);
  d.enemy->ReduceHP(PlayerType::FireGiant);
  EXPECT_EQ(d.enemy->hp, 80);
  EXPECT_FALSE(d.enemy->isFirstAttack);
  EXPECT_TRUE(d.giantAnimator->getBool("Shield"));
  EXPECT_FALSE(d.giantAnimator->getBool("lostWeapon"));

  // The second blow starts the weapon loss but does not decide the duel. The win has to wait for
  // LostWeaponAndDead, even though 60 hit points remain.
  d.enemy->ReduceHP(PlayerType::FireGiant);
  EXPECT_EQ(d.enemy->hp, 60);
  EXPECT_TRUE(d.giantAnimator->getBool("lostWeapon"));
  EXPECT_FALSE(d.level->GameOver);

  log().clear();
  d.enemy->LostWeaponAndDead();
  EXPECT_TRUE(d.level->GameOver);
  EXPECT_EQ(log().count("巨人死亡，玩家胜利"), 1u);
  EXPECT_EQ(log().count("玩家庆祝"), 1u);
  // This giant goes down through lostWeapon, so the IsDead that an ordinary felling blow sets
  // stays false.
  EXPECT_FALSE(d.giantAnimator->getBool("IsDead"));
  EXPECT_FALSE(d.heroAnimator->getBool("Attack"));
  EXPECT_FALSE(d.attackEffect->activeSelf());
  // buildDuel gives the pieces no collider and no gravity, so finding both here shows that the
  // drop itself added them. Moving to the level's root frees the pieces from the giant's own
  // motion.
  for (cf::GameObject* piece : {d.helmet, d.weapon}) {
    EXPECT_EQ(piece->parent(), d.root) << piece->name;
    EXPECT_NE(piece->getComponent<cf::BoxCollider>(), nullptr) << piece->name;
    EXPECT_TRUE(piece->getComponent<cf::RigidBody>()->useGravity) << piece->name;
  }
  EXPECT_EQ(d.shield->parent(), d.giant);  // the shield falls at its own event
  stepSeconds(4.9);
  EXPECT_FALSE(winShown());
  stepSeconds(0.2);
  EXPECT_TRUE(winShown());
}

TEST_F(EnemyTest, ArmourBreakAndGiantBlowsComeFromTheGiantsClips) {
  DuelParts d = buildDuel(PlayerType::FireGiant);
  // A small controller whose clips carry the events. ShieldOff can start from any state and
  // returns to Idle when its clip ends; Fall can also start from any state but has no way out.
  // Swing loops for as long as nothing interrupts it.
  nlohmann::json giant = nlohmann::json::parse(R"({
    "layers": [{"name": "Base", "default": "Idle",
      "states": {"Idle": {}, "Swing": {"clip": "swing"}, "ShieldOff": {"clip": "shieldOff"}, "Fall": {"clip": "fall"}},
      "transitions": [
        {"from": "any", "to": "ShieldOff", "conditions": [["Shield"]]},
        {"from": "any", "to": "Fall", "conditions": [["lostWeapon"]]},
        {"from": "Idle", "to": "Swing", "conditions": [["Attack", true]]},
        {"from": "ShieldOff", "to": "Idle", "exitTime": 1.0}]}],
    "clips": {
      "swing": {"length": 1, "loop": true, "events": [{"time": 0.5, "function": "EnemyAttack"}]},
      "shieldOff": {"length": 0.5, "events": [{"time": 0.2, "function": "LostShield"}]},
      "fall": {"length": 1, "events": [{"time": 0.3, "function": "LostWeaponAndDead"}]}}
  })");
  // Added after parsing, so the controller has the shared parameter set and not just the three
  // names its transitions use.
  giant["parameters"] = chaltest::allParameters();
  d.giantAnimator->controller = chaltest::makeController(giant);

  d.giantAnimator->setBool("Attack", true);
  // The looping swing hits at 0.5 s and would hit again at 1.5 s, so 1.1 s holds exactly one blow
  // of 15: 100 becomes 85.
  stepSeconds(1.1);
  EXPECT_EQ(d.playerMove->data.playerHP, 85);

  d.enemy->ReduceHP(PlayerType::FireGiant);
  // Long enough for the shield event 0.2 s into its clip. The duel must still be open afterwards.
  stepSeconds(0.4);
  EXPECT_EQ(d.shield->parent(), d.root);
  EXPECT_FALSE(d.level->GameOver);

  d.enemy->ReduceHP(PlayerType::FireGiant);
  // The weapon event comes 0.3 s into the fall, so the win is already decided when this step ends.
  stepSeconds(0.5);
  EXPECT_TRUE(d.level->GameOver);
  EXPECT_EQ(d.weapon->parent(), d.root);
  stepSeconds(5);
  EXPECT_TRUE(winShown());
}

TEST_F(EnemyTest, ArmourPiecesFallWithTheirImpulses) {
  DuelParts d = buildDuel(PlayerType::FireGiant);
  // No frame is stepped between the events and the reads, so the velocities show the impulses
  // alone, before gravity has pulled on the pieces. The giant stands beyond the hero on the z
  // axis, so positive z carries a piece away from the hero.
  d.enemy->LostShield();
  cf::RigidBody& shield = *d.shield->getComponent<cf::RigidBody>();
  EXPECT_EQ(d.shield->parent(), d.root);
  EXPECT_NE(d.shield->getComponent<cf::BoxCollider>(), nullptr);
  EXPECT_TRUE(shield.useGravity);
  EXPECT_NEAR(shield.velocity().y, 2.0f, 1e-4f);
  EXPECT_NEAR(shield.velocity().z, 2.0f, 1e-4f);

  d.enemy->LostWeaponAndDead();
  EXPECT_NEAR(d.weapon->getComponent<cf::RigidBody>()->velocity().z, 1.0f, 1e-4f);
  EXPECT_NEAR(d.helmet->getComponent<cf::RigidBody>()->velocity().y, 1.0f, 1e-4f);
}

TEST_F(EnemyTest, FellingBlowClampsAtZeroAndRunsTheWinTimeline) {
  DuelParts d = buildDuel(PlayerType::Giant);
  // Less than the 10 a Giant deals, so an unclamped result would be -5.
  d.enemy->hp = 5;
  log().clear();
  d.enemy->ReduceHP(PlayerType::Giant);
  const double t = now();
  EXPECT_EQ(d.enemy->hp, 0);
  EXPECT_TRUE(d.level->GameOver);
  // Compares the whole log, so the order counts as well: the giant's death is reported before the
  // hero's celebration.
  EXPECT_EQ(log().texts(), (std::vector<std::string>{"巨人死亡，玩家胜利", "玩家庆祝"}));
  EXPECT_TRUE(d.giantAnimator->getBool("IsDead"));
  EXPECT_FALSE(d.heroAnimator->getBool("Attack"));
  EXPECT_FLOAT_EQ(d.heroAnimator->getFloat("Speed"), 0);

  // The win runs in steps: the hero's "Win" at 2 s, the hero wholly in view by 3.1 s, and the
  // panel with its celebration effect at 5 s.
  stepUntil(t, 1.9);
  EXPECT_FALSE(d.heroAnimator->getBool("Win"));
  stepUntil(t, 2.1);
  EXPECT_TRUE(d.heroAnimator->getBool("Win"));
  stepUntil(t, 3.1);
  EXPECT_TRUE(wholeInView(*d.hero));
  stepUntil(t, 4.9);
  EXPECT_FALSE(winShown());
  stepUntil(t, 5.1);
  EXPECT_TRUE(winShown());
  EXPECT_NE(effects->ffGo.get(), nullptr);
  EXPECT_FALSE(loseShown());
}

TEST_F(EnemyTest, GiantBlowClampsAtZeroLosesOnceAndRunsTheLoseTimeline) {
  DuelParts d = buildDuel(PlayerType::Giant);
  // Below the giant's 15, so the blow has to clamp at 0.
  d.playerMove->data.playerHP = 10;
  log().clear();
  d.enemy->EnemyAttack();
  const double t = now();
  EXPECT_EQ(d.playerMove->data.playerHP, 0);
  EXPECT_TRUE(d.level->GameOver);
  EXPECT_EQ(log().texts(), (std::vector<std::string>{"游戏失败", "敌人庆祝"}));
  EXPECT_TRUE(d.heroAnimator->getBool("IsDead"));
  EXPECT_FALSE(d.spiritCB->enabled);
  EXPECT_TRUE(d.giantAnimator->getBool("Win"));
  EXPECT_FALSE(d.giantAnimator->getBool("Attack"));

  d.enemy->EnemyAttack();  // decides nothing more
  EXPECT_EQ(d.playerMove->data.playerHP, 0);
  EXPECT_EQ(log().count("游戏失败"), 1u);

  // The losing sequence is shorter than the winning one: the hero is already in view at 1.1 s and
  // the panel opens at 3 s.
  stepUntil(t, 1.1);
  EXPECT_TRUE(wholeInView(*d.hero));
  stepUntil(t, 2.9);
  EXPECT_FALSE(loseShown());
  stepUntil(t, 3.1);
  EXPECT_TRUE(loseShown());
  // Runs on to 6.1 s, past the 5 s at which a win panel would have opened.
  stepSeconds(3);
  EXPECT_FALSE(winShown());
}

// Mended: a Spirit that falls mid-cast takes its spell effect with it; the
// clip's later end of the skill finds no spell and bursts nothing.
TEST_F(EnemyTest, SpiritFallingMidCastRemovesItsSpell) {
  DuelParts d = buildDuel(PlayerType::Spirit);
  effects->SpiritReleaseSpell(cf::Vec3(0, 1, 0));
  // A Ref tests false once its object is gone, so this copy can show that the spell itself was
  // removed, and not merely that startGo was cleared.
  cf::Ref<cf::GameObject> spell = effects->startGo;
  ASSERT_TRUE(spell);
  // Exactly one giant blow, so the next EnemyAttack brings the hero to 0.
  d.playerMove->data.playerHP = 15;
  d.enemy->EnemyAttack();
  ASSERT_TRUE(d.level->GameOver);
  // Removal takes effect with the next frame, so one has to pass before the reference is checked.
  stepFrames(1);
  EXPECT_FALSE(spell);
  EXPECT_FALSE(effects->startGo);
  effects->SpiritFinishSpell();
  stepFrames(1);
  EXPECT_FALSE(effects->endGo);
}

TEST_F(EnemyTest, DeadHeroAndFallenGiantDealNoHarm) {
  DuelParts d = buildDuel(PlayerType::Giant);
  // ReduceHP ignores the blow of a hero at zero, so the giant keeps all 100.
  d.playerMove->data.playerHP = 0;
  d.enemy->ReduceHP(PlayerType::Giant);
  EXPECT_EQ(d.enemy->hp, 100);

  d.playerMove->data.playerHP = 40;
  // The same rule the other way round: a giant at zero does no damage. Writing hp directly skips
  // ReduceHP, which is why GameOver is still false at the end.
  d.enemy->hp = 0;
  d.enemy->EnemyAttack();
  EXPECT_EQ(d.playerMove->data.playerHP, 40);
  EXPECT_FALSE(d.level->GameOver);
}

TEST_F(EnemyTest, HeroStartingDeadLosesAtTheFirstGiantBlow) {
  DuelParts d = buildDuel(PlayerType::Giant);
  d.playerMove->data.playerHP = 0;
  d.enemy->ReduceHP(PlayerType::Giant);
  // EnemyAttack does not share ReduceHP's check on the hero's hit points. A hero already at 0
  // stays at 0, but this blow still declares the loss.
  d.enemy->EnemyAttack();
  EXPECT_TRUE(d.level->GameOver);
  EXPECT_TRUE(log().contains("游戏失败"));
  EXPECT_EQ(d.enemy->hp, 100);
}

TEST_F(EnemyTest, BlowsAfterTheOutcomeChangeHitPointsButStartNoSecondSequence) {
  // The fire giant wins with the giant still on 60: the giant's late blow still hurts.
  DuelParts d = buildDuel(PlayerType::FireGiant);
  d.enemy->ReduceHP(PlayerType::FireGiant);
  d.enemy->ReduceHP(PlayerType::FireGiant);
  d.enemy->LostWeaponAndDead();
  d.playerMove->data.playerHP = 15;
  d.enemy->EnemyAttack();
  EXPECT_EQ(d.playerMove->data.playerHP, 0);
  EXPECT_FALSE(log().contains("游戏失败"));
  EXPECT_FALSE(d.heroAnimator->getBool("IsDead"));
  // Six seconds covers both panel times, so a losing sequence started by the late blow would have
  // shown itself by now.
  stepSeconds(6);
  EXPECT_TRUE(winShown());
  EXPECT_FALSE(loseShown());
}

// Mended: the weapon-loss event of a giant that has already won drops the
// armour but no longer runs a win sequence after the lose sequence.
TEST_F(EnemyTest, WeaponEventAfterTheGiantWonStartsNoWin) {
  DuelParts d = buildDuel(PlayerType::FireGiant);
  // Two blows bring the giant to 60 and set lostWeapon, yet it can still strike until the weapon
  // event arrives. That gap lets the giant win first.
  d.enemy->ReduceHP(PlayerType::FireGiant);
  d.enemy->ReduceHP(PlayerType::FireGiant);
  d.playerMove->data.playerHP = 15;
  d.enemy->EnemyAttack();
  ASSERT_TRUE(d.level->GameOver);

  d.enemy->LostWeaponAndDead();
  EXPECT_EQ(d.weapon->parent(), d.root);
  EXPECT_TRUE(d.helmet->getComponent<cf::RigidBody>()->useGravity);
  EXPECT_FALSE(log().contains("巨人死亡，玩家胜利"));
  // Past the 5 s of a win sequence, so a win wrongly started by the weapon event would be visible
  // here.
  stepSeconds(6);
  EXPECT_TRUE(loseShown());
  EXPECT_FALSE(winShown());
  EXPECT_FALSE(d.heroAnimator->getBool("Win"));
}

TEST_F(EnemyTest, WebShowsForOneSecond) {
  DuelParts d = buildDuel(PlayerType::SpiderMan);
  d.enemy->ShowSpiderWeb();
  EXPECT_TRUE(d.spiderWeb->activeSelf());
  stepSeconds(0.9);
  EXPECT_TRUE(d.spiderWeb->activeSelf());
  stepSeconds(0.2);
  EXPECT_FALSE(d.spiderWeb->activeSelf());
}

TEST_F(EnemyTest, EventsWithoutARoleDoNothing) {
  DuelParts d = buildDuel(PlayerType::BigBaby);
  d.enemy->AttackEffect();
  d.enemy->ShowBigMouth();
  d.enemy->CloseBigMouth();
  EXPECT_EQ(d.enemy->hp, 100);
  EXPECT_EQ(d.playerMove->data.playerHP, 100);
}

}  // namespace
