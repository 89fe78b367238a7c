/*
 * Checks what the challenge controllers have in common. A controller and the hero's PlayerMove
 * must find their links while the level is built, and the base FinishChallenge must leave the
 * scene as it was. The OnGetExit hook takes the weight off animator layer 1 whenever Get ends,
 * which is how the raised layer goes away again. The last test pins the reflected field names of
 * the hero's records.
 */
#include "engine/core/GameObject.h"
#include "game/challenges/ActionBase.h"

#include <gtest/gtest.h>

#include "engine/core/Reflect.h"
#include "game/flow/Level.h"
#include "game/flow/TargetPoint.h"
#include "game/fusion/PlayerMove.h"
#include "tests/game/challenges/ChallengeScene.h"

namespace {

using chaltest::ChallengeFixture;
using chaltest::LevelParts;

class ActionBaseTest : public ChallengeFixture {};

// Reads the protected link the way a controller does.
class ProbeAction : public ActionBase {
 public:
  Level* levelSeen() const { return level.get(); }
};

TEST_F(ActionBaseTest, FindsItsLevelAndPlayerMoveFindsIt) {
  ProbeAction* action = nullptr;
  // The callback adds the controller as part of building the level, so the links are already set
  // when buildLevel returns.
  LevelParts p = buildLevel(PlayerType::Giant, [&](LevelParts& l) { action = &l.root->addComponent<ProbeAction>(); });
  EXPECT_EQ(action->levelSeen(), p.level);
  EXPECT_EQ(p.playerMove->currentAction.get(), action);
}

TEST_F(ActionBaseTest, BaseFinishChallengeStartsNothing) {
  LevelParts p = buildLevel(PlayerType::Giant, [](LevelParts& l) { l.root->addComponent<ActionBase>(); });
  const cf::Vec3 camera = p.camera->transform().position();
  const cf::Vec3 hero = p.hero->transform().position();
  // The count is compared with its value before the call, not with zero, because the level may
  // have tweens of its own.
  const int tweens = runtime().tweens().activeCount();

  p.playerMove->currentAction->FinishChallenge();
  stepSeconds(6);

  EXPECT_EQ(runtime().tweens().activeCount(), tweens);
  EXPECT_EQ(p.camera->transform().position(), camera);
  EXPECT_EQ(p.camera->parent(), p.root);
  EXPECT_EQ(p.hero->transform().position(), hero);
  EXPECT_FALSE(p.level->GameOver);
  EXPECT_FALSE(winShown());
  EXPECT_FALSE(loseShown());
}

TEST_F(ActionBaseTest, OnGetExitDropsLayerOneOnEveryExit) {
  LevelParts p = buildLevel(PlayerType::SpiderMan);
  cf::Animator& ani = *p.heroAnimator;
  ani.setLayerWeight(1, 1);
  ani.setBool("Get", true);
  stepSeconds(0.5);
  EXPECT_EQ(ani.currentState(1), "Get");
  EXPECT_FLOAT_EQ(ani.getLayerWeight(1), 1);

  // This makes 1.2 s since Get was set, past the first exit at about 1 s. The 1.2 s step further
  // down passes the second exit at about 2 s.
  stepSeconds(0.7);  // the still state lasts 1 s
  EXPECT_FLOAT_EQ(ani.getLayerWeight(1), 0);

  // "Get" is still true: the state comes round again and its exit drops the weight again.
  ani.setLayerWeight(1, 1);
  stepSeconds(1.2);
  EXPECT_FLOAT_EQ(ani.getLayerWeight(1), 0);
}

TEST_F(ActionBaseTest, OnGetExitIgnoresTheLayerItIsToldAndAnAlreadyZeroWeight) {
  LevelParts p = buildLevel(PlayerType::SpiderMan);
  OnGetExit hook;
  cf::AnimatorStateInfo info;
  info.name = "Anything";
  // The first call meets a weight that is already 0, the second a weight of 0.5 and a layer
  // argument of 7. Both must end with layer 1 at 0, whatever state name they are given.
  hook.onStateExit(*p.heroAnimator, info, 0);
  EXPECT_FLOAT_EQ(p.heroAnimator->getLayerWeight(1), 0);
  p.heroAnimator->setLayerWeight(1, 0.5f);
  hook.onStateExit(*p.heroAnimator, info, 7);
  EXPECT_FLOAT_EQ(p.heroAnimator->getLayerWeight(1), 0);
}

TEST(HeroRecords, FieldNamesAndDefaults) {
  auto names = [](const std::vector<cf::FieldInfo>& fields) {
    std::vector<std::string> out;
    for (const auto& f : fields) out.push_back(f.name);
    return out;
  };
  // The vectors compare in order, so moving a field fails here just as renaming one does.
  EXPECT_EQ(names(cf::RecordInfo<PlayerData>::fields()), (std::vector<std::string>{"playerHP"}));
  EXPECT_EQ(names(cf::RecordInfo<AttackData>::fields()),
            (std::vector<std::string>{"attackDistance", "attackDamage", "eatSpeed"}));
  const cf::ComponentType* attack = cf::TypeRegistry::instance().of<Attack>();
  // The lookup gives null for a type that is not registered, so the test has to stop here before
  // it reads the fields.
  ASSERT_NE(attack, nullptr);
  EXPECT_EQ(names(attack->fields), (std::vector<std::string>{"attackLayer", "attackData"}));
  // Pins the number as well as the name: a value inserted before this one would shift it.
  EXPECT_EQ(int(PlayerHarmType::Viscouse), 5);
  EXPECT_EQ(cf::enumName(PlayerHarmType::Bloom), "Bloom");
}

}  // namespace
