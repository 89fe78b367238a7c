/*
 * Follows the opening of the eating race on one clock. FinishChallenge frees the camera and walks
 * the hero in two legs to its seat, and after a short wait both eaters start eating. Each check
 * steps to a time counted from the same start, so rounding in one step does not shift the later
 * ones.
 */
#include "engine/core/GameObject.h"
#include "game/challenges/Action03.h"

#include <gtest/gtest.h>

#include "game/flow/Level.h"
#include "game/flow/TargetPoint.h"
#include "tests/game/challenges/EatingScene.h"

namespace {

using chaltest::EatingFixture;
using chaltest::EatingParts;

class Action03Test : public EatingFixture {};

TEST_F(Action03Test, SeatsTheHeroThenBothStartEating) {
  EatingParts r = buildRace(PlayerType::Giant);
  EXPECT_EQ(r.action->camTrs.get(), &r.camera->transform());
  const cf::Vec3 first = r.anchor(&TargetPoint::targetPointPlayerSecond).position();
  const cf::Vec3 seat = r.anchor(&TargetPoint::secondMoveTrs).position();
  const cf::Vec3 start = r.hero->transform().position();
  r.camera->setParent(r.hero, true);

  // The first leg ends at about 1.5 s, which makes 0.75 s its half way point, and the second at
  // about 2.5 s. Both start eating at about 3 s.
  const double t = now();
  r.action->FinishChallenge();
  EXPECT_EQ(r.camera->parent(), r.root);
  stepUntil(t, 0.75);
  EXPECT_FLOAT_EQ(r.heroAnimator->getFloat("Speed"), 1);
  // Linear: half way at half time.
  EXPECT_LT(glm::distance(r.hero->transform().position(), (start + first) * 0.5f), 0.05f);
  stepUntil(t, 1.05);
  EXPECT_GT(std::abs(glm::dot(r.camera->transform().rotation(), r.anchor(&TargetPoint::PKCameraPoint).rotation())),
            0.9999f);
  stepUntil(t, 1.55);
  // Turned toward the seat for the second leg.
  EXPECT_GT(glm::dot(r.hero->transform().forward(), glm::normalize(seat - first)), 0.99f);
  stepUntil(t, 2.55);
  EXPECT_LT(glm::distance(r.hero->transform().position(), seat), 1e-3f);
  EXPECT_FLOAT_EQ(r.heroAnimator->getFloat("Speed"), 0);
  // Being seated is not enough to start: Eat stays off for another half second.
  EXPECT_FALSE(r.heroAnimator->getBool("Eat"));
  stepUntil(t, 2.95);
  EXPECT_FALSE(r.eaterAnimator->getBool("Eat"));
  stepUntil(t, 3.05);
  EXPECT_TRUE(r.eaterAnimator->getBool("Eat"));
  EXPECT_TRUE(r.heroAnimator->getBool("Eat"));
  EXPECT_LT(glm::distance(r.hero->transform().eulerAngles(), cf::Vec3(0, 180, 0)), 0.05f);
  r.action->EatFood();  // does nothing
}

}  // namespace
