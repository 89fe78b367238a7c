/*
 * Plays the eating race by calling the bite events by hand in the order a clip would, then
 * stepping the clock and reading back parents, active flags, animator parameters and panels.
 * Ordinary forms take the pieces from plate to hand one by one, the fire forms burn the food and
 * lose, and the big baby takes the whole plate and wins when the bite ends. Effects and panels
 * belong to the fixture and outlive a single race, so tests clear eeGo before the step they want
 * to observe. Mouth routines are followed through copied handles, because the events object
 * changes its own.
 */
#include "engine/core/GameObject.h"
#include "game/challenges/AnimationEvent03.h"

#include <gtest/gtest.h>

#include "game/effects/EffectManager.h"
#include "game/flow/Level.h"
#include "tests/game/challenges/EatingScene.h"

namespace {

using chaltest::EatingFixture;
using chaltest::EatingParts;

class AnimationEvent03Test : public EatingFixture {
 protected:
  // Asks the scheduler itself, so a copied handle can still be checked after bmaCorou has been
  // replaced or emptied.
  bool running(cf::RoutineHandle h) { return runtime().scheduler().isRunning(h); }
};

TEST_F(AnimationEvent03Test, OrdinaryFormsEatPieceByPieceInOrder) {
  for (PlayerType form : {PlayerType::Giant, PlayerType::SpiderMan, PlayerType::Spirit, PlayerType::StripMan}) {
    SCOPED_TRACE(std::string(cf::enumName(form)));
    EatingParts r = buildRace(form);
    for (size_t i = 0; i < r.foods.size(); ++i) {
      // Cleared for every piece, so the non-null check after EatEnd can only be met by an effect
      // made during this bite.
      effects->eeGo = nullptr;
      r.events->EatStart();
      EXPECT_EQ(r.foods[i]->parent(), r.hand);
      // The parent alone would not prove the grip: a piece can hang under the hand and still keep
      // a distance from it.
      EXPECT_LT(glm::distance(r.foods[i]->transform().position(), r.hand->transform().position()), 1e-4f);
      r.events->EatEnd();
      EXPECT_FALSE(r.foods[i]->activeSelf());
      EXPECT_EQ(r.events->index, int(i + 1));
      EXPECT_NE(effects->eeGo.get(), nullptr);
      // Keeps foods[i + 1] in range: after the last piece there is no next one to show.
      if (i + 1 < r.foods.size()) {
        EXPECT_TRUE(r.foods[i + 1]->activeSelf());
      }
    }
    // A fourth bite changes nothing and plays no effect.
    effects->eeGo = nullptr;
    r.events->EatStart();
    r.events->EatEnd();
    EXPECT_EQ(r.events->index, 3);
    EXPECT_EQ(effects->eeGo.get(), nullptr);
    EXPECT_FALSE(r.level->GameOver);
    // The scene lives as long as the test, so this race is switched off before the next form
    // builds its own.
    r.root->setActive(false);
  }
}

TEST_F(AnimationEvent03Test, FireFormsSetTheFoodOnFireAndGiveUp) {
  for (PlayerType form : {PlayerType::FireGiant, PlayerType::FireSpider}) {
    SCOPED_TRACE(std::string(cf::enumName(form)));
    EatingParts r = buildRace(form);
    // Set by hand so that the false reading below is a change made by EatStart.
    r.heroAnimator->setBool("Eat", true);
    r.events->EatStart();
    EXPECT_TRUE(r.fire->activeSelf());
    EXPECT_TRUE(r.events->isBreak);
    EXPECT_TRUE(r.heroAnimator->getBool("EatLose"));
    EXPECT_FALSE(r.heroAnimator->getBool("Eat"));
    EXPECT_TRUE(r.heroAnimator->getBool("Lose"));
    // The first piece never reaches the hand; a fire form leaves it on the plate.
    EXPECT_EQ(r.foods[0]->parent(), r.plate);

    // Brackets the burning at about 2 s after EatStart: at 1.9 s the food still has its old look,
    // at 1.9 + 0.2 = 2.1 s it is burnt.
    stepSeconds(1.9);
    EXPECT_NE(r.foodLook->material, burnt);
    stepSeconds(0.2);
    EXPECT_EQ(r.foodLook->material, burnt);
    EXPECT_EQ(r.plate->getComponent<cf::MeshRenderer>()->material, burnt);
    EXPECT_TRUE(r.fire->activeSelf());

    effects->eeGo = nullptr;
    // Once the form has given up, neither event may make an effect or move index on from 0.
    r.events->EatEnd();
    r.events->EatStart();
    EXPECT_EQ(effects->eeGo.get(), nullptr);
    EXPECT_EQ(r.events->index, 0);
    EXPECT_FALSE(r.level->GameOver);
    r.root->setActive(false);
  }
}

TEST_F(AnimationEvent03Test, BigBabyTakesUpThePlateAndWinsAtTheEndOfTheBite) {
  EatingParts r = buildRace(PlayerType::BigBaby);
  r.eaterAnimator->setBool("Eat", true);
  // The resting place is read before the plate is raised by 1, because winning has to put the
  // plate back there.
  const cf::Vec3 eaterPlate = r.eaterPlate->transform().position();
  r.eaterPlate->transform().setPosition(eaterPlate + cf::Vec3(0, 1, 0));  // lifted by the eater
  r.events->EatStart();
  EXPECT_EQ(r.plate->parent(), r.holdPoint);
  EXPECT_LT(glm::distance(r.plate->transform().position(), r.holdPoint->transform().position()), 1e-4f);
  ASSERT_TRUE(running(r.events->bmaCorou));
  const cf::RoutineHandle mouth = r.events->bmaCorou;
  stepSeconds(1);

  effects->eeGo = nullptr;
  r.events->EatEnd();
  // The wait for the panel counts from the end of the bite, not from its start. With the panel due
  // after about 3 s, 2.95 and 3.05 lie three frames of 1/60 s to either side.
  const double t = now();
  EXPECT_FALSE(running(mouth));
  EXPECT_TRUE(r.level->GameOver);
  EXPECT_TRUE(r.heroAnimator->getBool("Win"));
  EXPECT_FALSE(r.eaterAnimator->getBool("Eat"));
  EXPECT_LT(glm::distance(r.eaterPlate->transform().position(), eaterPlate), 1e-4f);
  EXPECT_FALSE(r.plate->activeSelf());
  EXPECT_NE(effects->eeGo.get(), nullptr);
  stepUntil(t, 2.95);
  EXPECT_FALSE(winShown());
  stepUntil(t, 3.05);
  EXPECT_TRUE(winShown());
  EXPECT_EQ(effects->ffGo.get(), nullptr);  // no celebration in the race

  // A late meal end of the eater finds the race decided.
  r.ai->EatEnd();
  // The same two calls, 1.1 s apart, win the race for the eater in
  // BigBabyBiteEndingAfterTheEaterWonStartsNoWin. Here GameOver is already set, so no lose panel
  // may follow.
  stepSeconds(1.1);
  r.ai->EatEnd();
  stepSeconds(5);
  EXPECT_FALSE(loseShown());
}

TEST_F(AnimationEvent03Test, BigBabyEndWithoutAStartedBiteDoesNothing) {
  EatingParts r = buildRace(PlayerType::BigBaby);
  r.level->GameOver = true;
  r.events->EatStart();  // the race is decided: no bite starts
  EXPECT_FALSE(r.events->bmaCorou);
  r.events->EatEnd();
  EXPECT_TRUE(r.plate->activeSelf());
  EXPECT_EQ(effects->eeGo.get(), nullptr);
  // Longer than the 3 s or so a win needs to show its panel, so a win started by mistake would be
  // seen.
  stepSeconds(4);
  EXPECT_FALSE(winShown());
}

// Mended: a big baby's bite that ends after the computer eater has won no
// longer starts a win after the loss.
TEST_F(AnimationEvent03Test, BigBabyBiteEndingAfterTheEaterWonStartsNoWin) {
  EatingParts r = buildRace(PlayerType::BigBaby);
  r.events->EatStart();
  r.ai->EatEnd();
  stepSeconds(1.1);
  r.ai->EatEnd();
  stepSeconds(1.1);
  ASSERT_TRUE(r.level->GameOver);

  r.events->EatEnd();
  EXPECT_FALSE(r.heroAnimator->getBool("Win"));
  stepSeconds(4);
  EXPECT_TRUE(loseShown());
  EXPECT_FALSE(winShown());

  // Nor does a second end of the same bite after a win.
  EatingParts w = buildRace(PlayerType::BigBaby);
  w.events->EatStart();
  w.events->EatEnd();
  ui.winPanel->gameObject().setActive(false);
  // The first end left the trigger set and no frame has run since; without the reset the next
  // check would read that old value.
  w.heroAnimator->resetTrigger("Win");
  w.events->EatEnd();
  EXPECT_FALSE(w.heroAnimator->getBool("Win"));
  stepSeconds(4);
  EXPECT_TRUE(winShown());  // from the first end only
}

TEST_F(AnimationEvent03Test, MouthEventsActOnlyForTheBigBaby) {
  EatingParts giant = buildRace(PlayerType::Giant);
  giant.events->ShowBigMouth();
  EXPECT_FALSE(giant.events->bmaCorou);
  giant.root->setActive(false);

  EatingParts r = buildRace(PlayerType::BigBaby);
  r.events->CloseBigMouth();  // nothing to close
  r.events->EatStart();
  // Copied before ShowBigMouth puts its own handle into bmaCorou; otherwise the bite's routine
  // could no longer be checked.
  const cf::RoutineHandle bite = r.events->bmaCorou;
  r.events->ShowBigMouth();
  const cf::RoutineHandle shown = r.events->bmaCorou;
  stepSeconds(0.5);
  r.events->CloseBigMouth();  // closes both mouths the clip opened
  EXPECT_FALSE(running(bite));
  EXPECT_FALSE(running(shown));
  EXPECT_FALSE(r.events->bmaCorou);
  // A routine that was still alive would write new weights during these frames, so a steady 0
  // shows both that it stopped and that the mouth was shut.
  stepSeconds(0.2);
  EXPECT_FLOAT_EQ(r.events->bigMouthRender->getBlendShapeWeight(1), 0);
}

// Mended: the clip opens the mouth twice per bite (bite start and ShowBigMouth);
// the end of the winning bite stops both, so the mouth no longer flaps behind
// the win panel.
TEST_F(AnimationEvent03Test, BigBabyWinStopsEveryMouthRoutine) {
  EatingParts r = buildRace(PlayerType::BigBaby);
  r.events->EatStart();
  const cf::RoutineHandle bite = r.events->bmaCorou;
  r.events->ShowBigMouth();
  // Lets both routines run for a while, so the end of the bite has to stop them midway.
  stepSeconds(0.5);
  r.events->EatEnd();
  EXPECT_TRUE(r.level->GameOver);
  EXPECT_FALSE(running(bite));
  EXPECT_FALSE(running(r.events->bmaCorou));
  stepSeconds(1);
  EXPECT_FLOAT_EQ(r.events->bigMouthRender->getBlendShapeWeight(1), 0);
}

}  // namespace
