/*
 * Tests the hero's way from the finished merge to the challenge by calling PlayerMove directly,
 * without button, tables or pots. Walk is tried on its own first, with and without a closing
 * action; then ModelDoRotateOnMix runs the full chain of turn, camera move and walk that ends in
 * the challenge start. Times count from t0 in game time, with small margins for the frame step.
 */
#include "engine/core/GameObject.h"
#include "game/fusion/PlayerMove.h"

#include <gtest/gtest.h>

#include "game/flow/Level.h"
#include "game/flow/TargetPoint.h"
#include "game/fusion/SelectPlayer.h"
#include "tests/game/fusion/FusionScene.h"

namespace {

class PlayerMoveTest : public fusiontest::FusionFixture {
 protected:
  // Asks the animator PlayerMove holds at that moment, so it stays right after a form change.
  float speed() { return f.playerMove->ani->getFloat("Speed"); }
  cf::Vec3 heroPos() { return f.hero->transform().position(); }
};

TEST_F(PlayerMoveTest, CreationFindsTheControllerAndTheMainCamera) {
  build();
  EXPECT_EQ(f.playerMove->currentAction.get(), f.action);
  EXPECT_EQ(f.playerMove->cam.get(), f.camera);
}

TEST_F(PlayerMoveTest, WalkRunsLinearlyWithSpeedOneThenZeroAndTheActionOnce) {
  build();
  stepFrames(1);
  cf::Transform& goal = *f.points->TargetPointToPlayerMove;
  const cf::Vec3 from = heroPos(), to = goal.position();
  int done = 0;
  const double t0 = now();
  f.playerMove->Walk(goal, [&] { ++done; });
  stepTo(t0 + 0.1);
  EXPECT_FLOAT_EQ(speed(), 1);
  stepTo(t0 + 1.25);
  // Half of the 2.5 s walk; the 0.05 allows for the frame that steps past 1.25 s.
  EXPECT_NEAR(glm::distance(heroPos(), glm::mix(from, to, 0.5f)), 0, 0.05) << "linear";
  EXPECT_FLOAT_EQ(speed(), 1);
  stepTo(t0 + 2.5 - 0.02);
  EXPECT_FLOAT_EQ(speed(), 1);
  EXPECT_EQ(done, 0);
  stepTo(t0 + 2.5 + 0.02);
  EXPECT_FLOAT_EQ(speed(), 0);
  EXPECT_EQ(done, 1);
  EXPECT_NEAR(glm::distance(heroPos(), to), 0, 1e-4);
  // Runs on well past the end, so a second call of the action would be counted.
  stepTo(t0 + 4);
  EXPECT_FLOAT_EQ(speed(), 0);
  EXPECT_EQ(done, 1);
}

TEST_F(PlayerMoveTest, WalkWithoutActionOnlyStopsTheAnimation) {
  build();
  stepFrames(1);
  f.playerMove->Walk(*f.points->TargetPointToPlayerMove);
  stepTo(now() + 3);
  EXPECT_FLOAT_EQ(speed(), 0);
  // Walk does not start the challenge by itself.
  EXPECT_EQ(f.action->calls, 0);
}

TEST_F(PlayerMoveTest, TurnThenCameraThenWalkToTheChallenge) {
  build();
  stepFrames(1);
  // The turn acts on the form's model, so a form has to be chosen first.
  f.selectPlayer->ChangeMan(PlayerType::Giant);
  cf::GameObject& model = *f.formModel(PlayerType::Giant);
  cf::Transform& cam = f.camera->transform();
  const cf::Vec3 camStart = cam.position();
  const cf::Vec3 anchor = f.points->cameraTrsOnPlayerMove->position();
  const double t0 = now();
  f.playerMove->ModelDoRotateOnMix();

  while (cam.position() == camStart && now() < t0 + 1.5) stepFrames(1);
  // The loop ends on the first frame that moves the camera, so now() marks its start. The 1.5 s
  // cap makes a camera that stays put fail here instead of looping forever.
  EXPECT_NEAR(now() - t0, 1.0, 0.04) << "the camera sets off when the turn ends";
  EXPECT_LT(glm::degrees(glm::angle(model.transform().rotation())), 0.01f) << "faces (0, 0, 0) first";
  EXPECT_NE(cam.parent(), &f.hero->transform());

  const cf::Vec3 heroStart = heroPos();
  stepTo(t0 + 2.0 + 0.04);
  // Reached the anchor; since then it has been carried along by the walk.
  EXPECT_NEAR(glm::distance(cam.position() - (heroPos() - heroStart), anchor), 0, 1e-3);
  // The look-at goal is fixed when the move begins, from where the camera stood.
  const cf::Vec3 toHero = glm::normalize(heroStart - camStart);
  EXPECT_GT(glm::dot(cam.forward(), toHero), 0.99f) << "looks at the hero";
  EXPECT_EQ(cam.parent(), &f.hero->transform());
  // Taken once the camera hangs on the hero; from then on the walk must leave it unchanged.
  const cf::Vec3 offset = cam.position() - heroPos();

  stepTo(t0 + 3.2);
  EXPECT_FLOAT_EQ(speed(), 1);
  EXPECT_NEAR(glm::distance(cam.position() - heroPos(), offset), 0, 1e-4) << "camera follows";
  EXPECT_EQ(f.action->calls, 0);

  // 1 s of turning, 1 s of camera move and 2.5 s of walking make 4.5 s.
  stepTo(t0 + 4.5 - 0.02);
  EXPECT_EQ(f.action->calls, 0);
  stepTo(t0 + 4.5 + 0.06);
  EXPECT_EQ(f.action->calls, 1);
  EXPECT_NEAR(f.action->at - t0, 4.5, 0.05);
  EXPECT_FLOAT_EQ(speed(), 0);
  stepTo(t0 + 6);
  EXPECT_EQ(f.action->calls, 1);
}

}  // namespace
