/*
 * Fires the animation events of the coconut challenge by hand and follows each form to its ending.
 * Attack serves the forms that act at the tree: the giant and Spirit win, the big baby and the
 * strip man die, and the fire giant burns the tree and loses. SpiderAttack shoots a web, after
 * which SpiderMan pulls the coconut in and wins while FireSpider burns it and loses. Forms an
 * event is not meant for get no ending from it. Most tests keep the time of the event and check
 * just before and just after each step that follows.
 */
#include "engine/core/GameObject.h"
#include "game/challenges/AnimationEvent02.h"

#include <gtest/gtest.h>

#include "game/challenges/LineMesh.h"
#include "game/flow/Level.h"
#include "game/flow/TargetPoint.h"
#include "tests/game/challenges/CoconutScene.h"

namespace {

using chaltest::CoconutFixture;
using chaltest::CoconutParts;

class AnimationEvent02Test : public CoconutFixture {
 protected:
  // Gives the whole turn away from the identity rotation in degrees, whatever the axis. It
  // measures the shake only because the tree rests unrotated.
  static float turnFromRest(const cf::Transform& t) {
    return glm::degrees(glm::angle(t.localRotation));
  }
};

TEST_F(AnimationEvent02Test, CreationFindsLevelLineAndController) {
  CoconutParts c = buildCoconut(PlayerType::Giant);
  EXPECT_EQ(c.events->level.get(), c.level);
  EXPECT_EQ(c.events->lineMesh.get(), c.lineMesh);
  EXPECT_EQ(c.events->ab.get(), c.action);
}

TEST_F(AnimationEvent02Test, GiantShakesTheTreeThenDropsTheCoconutAndWins) {
  CoconutParts c = buildCoconut(PlayerType::Giant);
  const cf::Vec3 nut = c.nut->transform().localPosition;  // it rides the shaking tree
  const cf::Vec3 plane = c.anchor(&TargetPoint::coconutPlaneTrs).position();
  // From the event, the shake ends at about 1 s, the coconut lands at 2 s, Win is set at 4 s and
  // the panel opens at 7 s.
  const double e = now();
  c.events->Attack();
  stepUntil(e, 0.3);
  EXPECT_GT(turnFromRest(c.tree->transform()), 0.5f);
  stepUntil(e, 0.95);
  EXPECT_EQ(c.nut->transform().localPosition, nut);
  stepUntil(e, 1.1);
  EXPECT_LT(turnFromRest(c.tree->transform()), 0.1f);
  EXPECT_NE(c.nut->transform().localPosition, nut);
  stepUntil(e, 2.05);
  EXPECT_LT(glm::distance(c.nut->transform().position(), plane), 1e-3f);
  stepUntil(e, 3.9);
  EXPECT_FALSE(c.heroAnimator->getBool("Win"));
  stepUntil(e, 4.15);
  EXPECT_TRUE(c.heroAnimator->getBool("Win"));
  stepUntil(e, 6.9);
  EXPECT_FALSE(winShown());
  stepUntil(e, 7.2);
  EXPECT_TRUE(winShown());
}

TEST_F(AnimationEvent02Test, BigBabyAndStripManFailWhileTheTreeStillShakes) {
  for (PlayerType form : {PlayerType::BigBaby, PlayerType::StripMan}) {
    SCOPED_TRACE(std::string(cf::enumName(form)));
    // The panel belongs to the fixture, not to the scene of one round, so the first form's defeat
    // would otherwise still show during the second.
    ui.losePanel->gameObject().setActive(false);
    CoconutParts c = buildCoconut(form);
    const double e = now();
    c.events->Attack();
    // Death is set in the same call, with no wait for the shake, and the panel follows about 5 s
    // after the event.
    EXPECT_TRUE(c.heroAnimator->getBool("IsDead"));
    EXPECT_TRUE(c.fiant->activeSelf());
    stepUntil(e, 0.5);
    EXPECT_GT(turnFromRest(c.tree->transform()), 0.5f);
    stepUntil(e, 4.9);
    EXPECT_FALSE(loseShown());
    stepUntil(e, 5.15);
    EXPECT_TRUE(loseShown());
    // These two forms fail through IsDead alone, unlike the fire forms, which set Lose.
    EXPECT_FALSE(c.heroAnimator->getBool("Lose"));
    c.root->setActive(false);
  }
}

TEST_F(AnimationEvent02Test, FireGiantBurnsTheTreeAndLoses) {
  CoconutParts c = buildCoconut(PlayerType::FireGiant);
  const double e = now();
  c.events->Attack();
  EXPECT_EQ(fireNotes, std::vector<std::string>{"Fire0"});
  // The burn takes 2 s, Lose comes 2 s after it and the panel 3 s after that, which gives 2 + 2 +
  // 3 = 7 s.
  stepUntil(e, 2.05);
  EXPECT_TRUE(burntAll(c));
  stepUntil(e, 4.15);
  EXPECT_TRUE(c.heroAnimator->getBool("Lose"));
  stepUntil(e, 6.9);
  EXPECT_FALSE(loseShown());
  stepUntil(e, 7.2);
  EXPECT_TRUE(loseShown());
}

TEST_F(AnimationEvent02Test, SpiritFetchesTheCoconutLandsAndSpinsIt) {
  CoconutParts c = buildCoconut(PlayerType::Spirit);
  const cf::Vec3 plane = c.anchor(&TargetPoint::coconutPlaneTrs).position();
  const double e = now();
  c.events->Attack();
  stepFrames(1);
  // The coconut becomes the hero's child within one frame, so from then on it moves with the hero.
  EXPECT_EQ(c.nut->parent(), c.hero);
  stepUntil(e, 0.98);
  EXPECT_LT(glm::distance(c.nut->transform().position(), c.anchor(&TargetPoint::spiritCocountTrs).position()), 0.05f);
  // This is the scale in the world, with the parents' scales included, so it holds whatever the
  // hero's own scale is.
  EXPECT_NEAR(c.nut->transform().lossyScale().x, 0.5f, 1e-2f);
  EXPECT_EQ(c.level->t.get(), nullptr);
  stepUntil(e, 2.05);
  const cf::Vec3 hero = c.hero->transform().position();
  EXPECT_NEAR(hero.x, plane.x, 1e-3f);
  // Spirit lands over the plane's x and z, but its height is a fixed 0.15 and not the plane's own.
  EXPECT_NEAR(hero.y, 0.15f, 1e-3f);
  EXPECT_NEAR(hero.z, plane.z, 1e-3f);
  EXPECT_EQ(c.level->t.get(), &c.nut->transform());
  EXPECT_EQ(c.events->coconutRotateV, cf::Vec3(0, 360, 0));
  const cf::Quat spin = c.nut->transform().localRotation;
  stepSeconds(0.5);
  // The absolute dot product of two equal rotations is 1, and 0.99 is a turn of about 16 degrees.
  // Falling below it shows that the coconut really spins.
  EXPECT_LT(std::abs(glm::dot(c.nut->transform().localRotation, spin)), 0.99f);
  stepUntil(e, 4.15);
  EXPECT_TRUE(c.heroAnimator->getBool("Win"));
  stepUntil(e, 7.2);
  EXPECT_TRUE(winShown());
}

TEST_F(AnimationEvent02Test, SpiderManShootsPullsInTheCoconutAndWins) {
  CoconutParts c = buildCoconut(PlayerType::SpiderMan);
  const double e = now();
  c.events->SpiderAttack();
  // The shot exists as soon as the event returns. The reference is kept because the shot is
  // checked again after it has been switched off.
  cf::GameObject& shot = *c.events->webGo;
  EXPECT_EQ(shot.parent(), c.root);
  stepUntil(e, 0.25);
  EXPECT_EQ(lineCount(), 1u);
  // Vertex 2 lies at the far end of the line, so its z tells which object the line runs to: the
  // shot now, the coconut later.
  EXPECT_NEAR(c.lineMesh->mesh->positions()[2].z, shot.transform().position().z, 1e-3f);
  // The shot arrives at about 0.5 s and gives way to the web around the coconut. The pull takes
  // another second, Win follows at about 3.5 s and the panel at 6.5 s.
  stepUntil(e, 0.55);
  EXPECT_FALSE(shot.activeSelf());
  EXPECT_TRUE(c.circleWeb->activeSelf());
  stepUntil(e, 1.0);
  // The line now runs to the coconut on its way in.
  EXPECT_NEAR(c.lineMesh->mesh->positions()[2].z, c.nut->transform().position().z, 1e-3f);
  EXPECT_EQ(c.level->t.get(), nullptr);
  stepUntil(e, 1.55);
  EXPECT_LT(glm::distance(c.nut->transform().position(), c.shoot->transform().position()), 1e-3f);
  EXPECT_FALSE(c.circleWeb->activeSelf());
  // The line has to go once the coconut has arrived, as nothing is left for it to span.
  EXPECT_EQ(lineCount(), 0u);
  EXPECT_EQ(c.level->t.get(), &c.nut->transform());
  stepUntil(e, 3.4);
  EXPECT_FALSE(c.heroAnimator->getBool("Win"));
  stepUntil(e, 3.65);
  EXPECT_TRUE(c.heroAnimator->getBool("Win"));
  stepUntil(e, 6.4);
  EXPECT_FALSE(winShown());
  stepUntil(e, 6.7);
  EXPECT_TRUE(winShown());
}

TEST_F(AnimationEvent02Test, FireSpiderDropsTheLineOnArrivalAndBurnsTheCoconut) {
  CoconutParts c = buildCoconut(PlayerType::FireSpider);
  const double e = now();
  c.events->SpiderAttack();
  stepUntil(e, 0.45);
  EXPECT_EQ(lineCount(), 1u);
  // For this form the shot's arrival at about 0.5 s ends the line and starts the burn at once. The
  // rest is the fire giant's timing shifted by that half second: burnt at 2.5 s, Lose at 4.5 s and
  // the panel at 7.5 s.
  stepUntil(e, 0.55);
  EXPECT_EQ(lineCount(), 0u);
  EXPECT_EQ(fireNotes, std::vector<std::string>{"Fire2"});
  EXPECT_FALSE(c.circleWeb->activeSelf());
  stepUntil(e, 2.55);
  EXPECT_TRUE(burntAll(c));
  stepUntil(e, 4.65);
  EXPECT_TRUE(c.heroAnimator->getBool("Lose"));
  stepUntil(e, 7.4);
  EXPECT_FALSE(loseShown());
  stepUntil(e, 7.7);
  EXPECT_TRUE(loseShown());
}

TEST_F(AnimationEvent02Test, OtherFormsGetTheShotButNothingAfterIt) {
  CoconutParts c = buildCoconut(PlayerType::Giant);
  c.events->SpiderAttack();
  stepSeconds(1);
  EXPECT_EQ(lineCount(), 1u);  // the line stays drawn
  EXPECT_FALSE(c.circleWeb->activeSelf());
  // Longer than the slowest ending in the other tests, so a late result would show.
  stepSeconds(8);
  EXPECT_FALSE(winShown());
  EXPECT_FALSE(loseShown());
}

TEST_F(AnimationEvent02Test, SpiderFormsIgnoreAttackAndEveryoneIgnoresTheDuelEvents) {
  CoconutParts c = buildCoconut(PlayerType::SpiderMan);
  // An equal count after the calls shows that none of these events started a tween for a spider
  // form, and the empty handle shows that no mouth routine began either.
  const int tweens = runtime().tweens().activeCount();
  c.events->Attack();
  c.events->SpiritStartSkill();
  c.events->SpiritEndSkill();
  c.events->BigMouthAttackStart();
  c.events->BigMouthAttackEnd();
  c.events->ShowBigMouth();
  EXPECT_EQ(runtime().tweens().activeCount(), tweens);
  EXPECT_FALSE(c.events->bmaCorou);
  stepSeconds(8);
  EXPECT_FALSE(winShown());
  EXPECT_FALSE(loseShown());
}

TEST_F(AnimationEvent02Test, BigBabyMouthOpensAndCloses) {
  CoconutParts c = buildCoconut(PlayerType::BigBaby);
  c.events->ShowBigMouth();
  // The handle is copied because the second ShowBigMouth stores a new one in its place.
  // CloseBigMouth then acts on the stored handle only, so the first routine is still running
  // afterwards.
  const cf::RoutineHandle first = c.events->bmaCorou;
  c.events->ShowBigMouth();
  stepSeconds(0.3);
  c.events->CloseBigMouth();
  EXPECT_FALSE(c.events->bmaCorou);
  EXPECT_TRUE(runtime().scheduler().isRunning(first));

  // After a mouth that ran out by itself, the close still clears and shuts it.
  CoconutParts d = buildCoconut(PlayerType::BigBaby);
  d.events->ShowBigMouth();
  // Long enough for the mouth routine to run out by itself, so the close that follows meets a
  // routine that has already ended.
  stepSeconds(10.2);
  EXPECT_FALSE(runtime().scheduler().isRunning(d.events->bmaCorou));
  d.events->CloseBigMouth();
  EXPECT_FALSE(d.events->bmaCorou);
  EXPECT_FLOAT_EQ(d.events->bigMouthRender->getBlendShapeWeight(1), 0);
  d.events->CloseBigMouth();  // no handle: nothing
}

}  // namespace
