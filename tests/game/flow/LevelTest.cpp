/*
 * Pins what a level sets up when its template is copied. The player move is taken from the object
 * that carries the select player, whatever the template held, and the other references point into
 * the copy. Without a select player the player move ends up empty.
 */
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "game/flow/Level.h"

#include <gtest/gtest.h>

#include "game/flow/TargetPoint.h"
#include "game/fusion/PlayerMove.h"
#include "game/fusion/SelectPlayer.h"
#include "tests/support/GameFixture.h"

namespace {

using LevelTest = cftest::GameFixture;

TEST_F(LevelTest, CopyTakesPlayerMoveFromTheHeroRoot) {
  cf::GameObject& tpl = makeLevelTemplate("Level01");
  cf::GameObject& hero = scene().createObject("Hero", &tpl);
  hero.addComponent<SelectPlayer>();
  hero.addComponent<PlayerMove>();
  // The decoy gives the field a valid but wrong value, so finding the hero's component proves that
  // creation overwrites it and does not just fill a gap.
  cf::GameObject& decoy = scene().createObject("Decoy", &tpl);
  Level& level = *tpl.getComponent<Level>();
  level.selectPlayer = hero.getComponent<SelectPlayer>();
  level.playerMove = decoy.addComponent<PlayerMove>();  // replaced on creation

  cf::GameObject& copy = scene().instantiate(tpl);
  Level& live = *copy.getComponent<Level>();
  EXPECT_EQ(live.playerMove.get(), copy.find("Hero")->getComponent<PlayerMove>());
  EXPECT_EQ(live.selectPlayer.get(), copy.find("Hero")->getComponent<SelectPlayer>());
  EXPECT_EQ(live.targetPoint.get(), copy.getComponent<TargetPoint>());
  EXPECT_EQ(live.playerType, PlayerType::None);
  EXPECT_FALSE(live.GameOver);
}

TEST_F(LevelTest, WithoutHeroPlayerMoveIsEmpty) {
  cf::GameObject& tpl = makeLevelTemplate("Level01");
  // The preset component lies outside the template, so it must be cleared, not carried over.
  tpl.getComponent<Level>()->playerMove = scene().createObject("Elsewhere").addComponent<PlayerMove>();
  cf::GameObject& copy = scene().instantiate(tpl);
  EXPECT_FALSE(copy.getComponent<Level>()->playerMove);
}

}  // namespace
