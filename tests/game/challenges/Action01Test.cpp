/*
 * Runs a duel between the hero and a giant from the moment the approach walk ends. FinishChallenge
 * first moves the camera for about a second, and only then do both fighters leave Idle. From there
 * each side walks while the gap is larger than its own attack distance and attacks once it is
 * smaller, except Spirit, which attacks from where it stands. The level's GameOver flag stops
 * both. The tests build a scene, start the duel, step time and read states, animators and
 * positions.
 */
#include "engine/core/GameObject.h"
#include "game/challenges/Action01.h"

#include <gtest/gtest.h>

#include "game/flow/Level.h"
#include "game/flow/TargetPoint.h"
#include "tests/game/challenges/DuelScene.h"

namespace {

using chaltest::DuelFixture;
using chaltest::DuelParts;

class Action01Test : public DuelFixture {};

TEST_F(Action01Test, CameraSwingsToTheDuelViewThenTheDuelBegins) {
  DuelParts d = buildDuel(PlayerType::Giant);
  cf::Transform& view = d.anchor(&TargetPoint::PKCameraPoint);
  d.camera->setParent(d.hero, true);  // where the approach walk left it
  d.action->FinishChallenge();
  // The camera leaves the hero at once, before its move starts, so that the hero's transform no
  // longer carries it.
  EXPECT_EQ(d.camera->parent(), d.root);
  EXPECT_FALSE(d.action->IsBegin());

  // Brackets the camera move: both fighters are still idle after 0.9 s, and the duel has begun by
  // 1.1 s.
  stepSeconds(0.9);
  EXPECT_FALSE(d.action->IsBegin());
  EXPECT_EQ(d.action->playerState, PlayerAttackState::Idle);
  EXPECT_EQ(d.enemy->enemyState, EnemyState::Idle);
  stepSeconds(0.2);
  EXPECT_TRUE(d.action->IsBegin());
  // The view's direction, from wherever shows the fighters whole.
  EXPECT_GT(std::abs(glm::dot(d.camera->transform().rotation(), view.rotation())), 0.9999f);
  EXPECT_TRUE(wholeInView(*d.hero));
}

TEST_F(Action01Test, FightersWalkTogetherAndAttackInRange) {
  DuelParts d = buildDuel(PlayerType::Giant, 2.0f);
  beginDuel(d);
  EXPECT_EQ(d.action->playerState, PlayerAttackState::Move);
  EXPECT_EQ(d.enemy->enemyState, EnemyState::Move);
  EXPECT_FLOAT_EQ(d.heroAnimator->getFloat("Speed"), 0.9f);
  EXPECT_FLOAT_EQ(d.giantAnimator->getFloat("Speed"), 0.7f);

  // 10 units apart, closing at 2 units a second: the hero strikes from 2, the giant from 1.5.
  stepSeconds(4.1);
  // The gap shrinks from 10 to 2 after 4 s, so at 4.1 s the hero already attacks while the giant,
  // still more than 1.5 away, keeps walking.
  EXPECT_EQ(d.action->playerState, PlayerAttackState::Attack);
  EXPECT_TRUE(d.heroAnimator->getBool("Attack"));
  EXPECT_EQ(d.enemy->enemyState, EnemyState::Move);
  stepSeconds(0.5);
  EXPECT_EQ(d.enemy->enemyState, EnemyState::Attack);
  EXPECT_TRUE(d.giantAnimator->getBool("Attack"));
  const float gap = glm::distance(d.hero->transform().position(), d.giant->transform().position());
  EXPECT_LT(gap, 1.5f);
  // The lower bound shows that the giant stops soon after it comes into range instead of walking
  // on into the hero.
  EXPECT_GT(gap, 1.2f);
  // Both keep their height and face each other.
  EXPECT_FLOAT_EQ(d.hero->transform().position().y, 0);
  EXPECT_GT(d.hero->transform().forward().z, 0.99f);
  EXPECT_LT(d.giant->transform().forward().z, -0.99f);

  // Pulled apart, the hero walks again.
  d.giant->transform().setPosition(d.giant->transform().position() + cf::Vec3(0, 0, 5));
  stepFrames(1);
  EXPECT_EQ(d.action->playerState, PlayerAttackState::Move);
  EXPECT_FALSE(d.heroAnimator->getBool("Attack"));
  EXPECT_FLOAT_EQ(d.heroAnimator->getFloat("Speed"), 0.9f);
  EXPECT_EQ(d.enemy->enemyState, EnemyState::Move);
}

TEST_F(Action01Test, ZeroRangeHeroNeverAttacks) {
  DuelParts d = buildDuel(PlayerType::Giant, 0.0f);
  beginDuel(d);
  // Twice the 4 s that brought a hero with range 2 into reach, so a late attack would show here.
  stepSeconds(8);
  EXPECT_EQ(d.action->playerState, PlayerAttackState::Move);
  EXPECT_FALSE(d.heroAnimator->getBool("Attack"));
}

TEST_F(Action01Test, SpiritAttacksFromAfarAndTheGiantComesToIt) {
  DuelParts d = buildDuel(PlayerType::Spirit, 0.0f, {0, 0, 30});
  const cf::Vec3 start = d.hero->transform().position();
  beginDuel(d);
  // The range of 0 that keeps a walking hero from attacking has no effect on Spirit, which attacks
  // as soon as the duel begins.
  EXPECT_EQ(d.action->playerState, PlayerAttackState::Attack);
  EXPECT_TRUE(d.heroAnimator->getBool("Attack"));
  stepSeconds(3);
  EXPECT_EQ(d.hero->transform().position(), start);
  EXPECT_EQ(d.action->playerState, PlayerAttackState::Attack);
  EXPECT_EQ(d.enemy->enemyState, EnemyState::Move);
  EXPECT_LT(d.giant->transform().position().z, 30 - 2.5f);
}

TEST_F(Action01Test, NothingMovesOnceTheDuelIsDecided) {
  DuelParts d = buildDuel(PlayerType::Giant, 2.0f);
  beginDuel(d);
  stepSeconds(1);
  d.level->GameOver = true;
  const cf::Vec3 hero = d.hero->transform().position();
  const cf::Vec3 giant = d.giant->transform().position();
  stepSeconds(2);
  EXPECT_EQ(d.hero->transform().position(), hero);
  EXPECT_EQ(d.giant->transform().position(), giant);
  // GameOver freezes positions, not states: the hero still reads Move although it stands still.
  EXPECT_EQ(d.action->playerState, PlayerAttackState::Move);
}

}  // namespace
