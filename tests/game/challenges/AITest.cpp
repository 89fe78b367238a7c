/*
 * Plays the computer eater's side of an eating race by calling its bite methods directly and
 * stepping game time, then checks food, animators and the lose panel. The first EatEnd swaps the
 * first food for the hand food, which shows for about a second. The second hides the remaining
 * food, and when its hand food goes the race is decided, unless the level is already over. Giving
 * up undoes what eating did to the plate and the animator.
 */
#include "engine/core/GameObject.h"
#include "game/challenges/AI.h"

#include <gtest/gtest.h>

#include "game/effects/EffectManager.h"
#include "game/flow/Level.h"
#include "tests/game/challenges/EatingScene.h"

namespace {

using chaltest::EatingFixture;
using chaltest::EatingParts;

class AITest : public EatingFixture {};

TEST_F(AITest, TwoBitesThenTheEaterWins) {
  EatingParts r = buildRace(PlayerType::Giant);
  r.ai->EatStart();
  EXPECT_FALSE(r.ai->isFirst);
  r.ai->EatEnd();
  EXPECT_TRUE(r.ai->isEnd);
  for (cf::GameObject* f : r.firstFood) EXPECT_FALSE(f->activeSelf());
  EXPECT_TRUE(r.allFood->activeSelf());
  EXPECT_TRUE(r.handFood->activeSelf());
  ASSERT_NE(effects->eeGo.get(), nullptr);
  stepSeconds(1.05);
  EXPECT_FALSE(r.handFood->activeSelf());
  EXPECT_FALSE(r.level->GameOver);

  // Times below count from this second bite: the race is decided at about 1 s and the panel opens
  // about 3 s later.
  r.ai->EatEnd();
  const double t = now();
  EXPECT_FALSE(r.allFood->activeSelf());
  EXPECT_TRUE(r.handFood->activeSelf());
  stepUntil(t, 0.95);
  EXPECT_FALSE(r.level->GameOver);
  stepUntil(t, 1.05);
  EXPECT_TRUE(r.level->GameOver);
  EXPECT_FALSE(r.handFood->activeSelf());
  EXPECT_TRUE(r.eaterAnimator->getBool("Win"));
  EXPECT_TRUE(r.heroAnimator->getBool("Lose"));
  stepUntil(t, 3.95);
  EXPECT_FALSE(loseShown());
  stepUntil(t, 4.05);
  EXPECT_TRUE(loseShown());

  // Later bites still hide the food and show the hand food, but decide nothing.
  ui.losePanel->gameObject().setActive(false);
  r.ai->EatEnd();
  EXPECT_TRUE(r.handFood->activeSelf());
  stepSeconds(5);
  EXPECT_FALSE(loseShown());
}

TEST_F(AITest, EmptyFirstFoodHidesNothing) {
  EatingParts r = buildRace(PlayerType::Giant, 3, 0);
  r.ai->EatEnd();
  EXPECT_TRUE(r.ai->isEnd);
  EXPECT_TRUE(r.allFood->activeSelf());
}

TEST_F(AITest, MealEndAfterTheHeroWonOpensNoPanel) {
  EatingParts r = buildRace(PlayerType::BigBaby);
  r.ai->EatEnd();
  stepSeconds(1.1);
  // This bite would win about a second later, so GameOver has to be set before that wait runs out.
  r.ai->EatEnd();
  r.level->GameOver = true;  // the hero's bite ended while the last hand food showed
  stepSeconds(5);
  EXPECT_FALSE(loseShown());
  EXPECT_FALSE(r.eaterAnimator->getBool("Win"));
}

TEST_F(AITest, GivingUpPutsThePlateBackWhereItStarted) {
  EatingParts r = buildRace(PlayerType::BigBaby);
  const cf::Vec3 pos = r.eaterPlate->transform().position();
  const cf::Quat rot = r.eaterPlate->transform().rotation();
  r.eaterAnimator->setBool("Eat", true);
  r.eaterPlate->setParent(r.hand, false);
  // The odd offset makes sure that restoring the parent alone would not pass.
  r.eaterPlate->transform().localPosition = cf::Vec3(4, 4, 4);
  r.ai->AILose();
  EXPECT_EQ(r.eaterPlate->parent(), r.root);
  EXPECT_LT(glm::distance(r.eaterPlate->transform().position(), pos), 1e-4f);
  EXPECT_GT(std::abs(glm::dot(r.eaterPlate->transform().rotation(), rot)), 0.9999f);
  EXPECT_FALSE(r.eaterAnimator->getBool("Eat"));
}

}  // namespace
