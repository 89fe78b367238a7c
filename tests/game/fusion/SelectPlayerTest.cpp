/*
 * Checks how a change of hero form switches models: ChangeMan records the form, activates its
 * models, deactivates the others and hands the mover one model with its animator. A form without a
 * model leaves the mover's references alone.
 */
#include "engine/core/GameObject.h"
#include "game/fusion/SelectPlayer.h"

#include <gtest/gtest.h>

#include "game/fusion/PlayerMove.h"
#include "tests/game/fusion/FusionScene.h"

namespace {

class SelectPlayerTest : public fusiontest::FusionFixture {};

TEST_F(SelectPlayerTest, ChangeManActivatesExactlyTheFormsModels) {
  fusiontest::FusionOptions o;
  // This option gives Giant two entries, the first two in formModels, so index 2 belongs to
  // another form and its animator must stay disabled.
  o.twoGiantModels = true;
  build(o);
  f.selectPlayer->ChangeMan(PlayerType::Giant);
  EXPECT_EQ(f.selectPlayer->playerType, PlayerType::Giant);
  EXPECT_FALSE(f.defaultModel->activeSelf());
  std::vector<std::string> active;
  for (cf::GameObject* m : f.formModels)
    if (m->activeSelf()) active.push_back(m->name);
  EXPECT_EQ(active, (std::vector<std::string>{"Giant", "Giant2"}));
  cf::GameObject* last = f.formModels[1];
  EXPECT_EQ(f.playerMove->model.get(), last) << "the last entry of the form wins";
  EXPECT_EQ(f.playerMove->ani.get(), last->getComponent<cf::Animator>());
  EXPECT_TRUE(f.playerMove->ani->enabled);
  EXPECT_TRUE(f.formModels[0]->getComponent<cf::Animator>()->enabled) << "every entry's animator is enabled";
  EXPECT_FALSE(f.formModels[2]->getComponent<cf::Animator>()->enabled);
}

TEST_F(SelectPlayerTest, FormWithoutModelShowsNoneAndKeepsTheMover) {
  build();
  f.selectPlayer->ChangeMan(PlayerType::BigBaby);
  EXPECT_FALSE(f.defaultModel->activeSelf());
  for (cf::GameObject* m : f.formModels) EXPECT_FALSE(m->activeSelf()) << m->name;
  // The mover keeps pointing at the default model although that model is now inactive, so its
  // model and animator references do not become empty.
  EXPECT_EQ(f.playerMove->model.get(), f.defaultModel);
  EXPECT_EQ(f.playerMove->ani.get(), f.defaultAnimator);
}

TEST_F(SelectPlayerTest, CloseSpiritCBAnimatorDisablesIt) {
  build();
  f.selectPlayer->spiritCB = *f.defaultAnimator;
  f.selectPlayer->CloseSpiritCBAnimator();
  EXPECT_FALSE(f.defaultAnimator->enabled);
}

}  // namespace
