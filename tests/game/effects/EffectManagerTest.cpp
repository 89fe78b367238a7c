/*
 * Spawns effects through EffectManager and follows them frame by frame until they disappear. Each
 * call copies a template, places it under a parent or at the scene root, and keeps a reference to
 * the newest copy in the manager. Sixty frames make a second, so most lifetimes are checked one
 * frame before their end and again on the last frame. The spell is the exception: it has no
 * lifetime of its own and lasts until it is finished or its level goes.
 */
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "game/effects/EffectManager.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/render/ParticleSystem.h"
#include "game/flow/Level.h"
#include "game/flow/LevelManager.h"
#include "tests/support/GameFixture.h"

namespace {

const cf::Vec3 kTemplateOffset(0.5f, 1, 0);
// Differs from the 200 and 0.3 that the celebration and the eat puff set, so a scale left
// untouched would show.
const cf::Vec3 kTemplateScale(4);

class EffectManagerTest : public cftest::GameFixture {
 protected:
  void SetUp() override {
    ui = buildGame(1);
    cf::GameObject& go = scene().createObject("EffectManager");
    effects = &go.addComponent<EffectManager>();
    effects->electricShockGo = effect("Shock");
    effects->electricShockGo02 = effect("Shock02");
    effects->materialMixGo = effect("Mix");
    effects->flowing = effect("Flowing");
    effects->fireFlowing = effect("FireFlowing");
    effects->eatEffect = effect("Eat");
    effects->startEffect = effect("SpellStart");
    effects->endEffect = effect("SpellEnd");
    EffectManager::Instance();  // its first look-up logs the object's name
    // Moved off the origin and turned by 90 degrees, so an effect that failed to take its position
    // or rotation would be noticed.
    anchor = &scene().createObject("Anchor").transform();
    anchor->localPosition = cf::Vec3(3, 1, -2);
    anchor->setEulerAngles(cf::Vec3(0, 90, 0));
    // Comes last, so the log holds nothing but what the test itself causes.
    log().clear();
  }

  // A particle template whose own pose is not the identity, to show where placement comes from.
  cf::Ref<cf::GameObject> effect(const std::string& name) {
    cf::GameObject& t = scene().createPrototype(name);
    t.addComponent<cf::ParticleSystem>();
    t.transform().localPosition = kTemplateOffset;
    t.transform().localScale = kTemplateScale;
    return t;
  }

  // The smallest controller the shock needs: one Bool and one state without transitions. Nothing
  // in it can reset IsShock, so the value a test reads is the one the manager set.
  cf::Animator& shockedModel(const std::string& name) {
    auto controller = std::make_shared<cf::AnimatorController>();
    cf::AnimatorParameter shock;
    shock.name = "IsShock";
    shock.type = cf::ParameterType::Bool;
    controller->parameters.push_back(shock);
    controller->layers.emplace_back().states.emplace_back().name = "Idle";
    controller->index();
    cf::Animator& ani = scene().createObject(name).addComponent<cf::Animator>();
    ani.controller = controller;
    return ani;
  }

  // Counts live root objects. Copies already marked for removal, or parented to something, are not
  // included.
  int rootsNamed(const std::string& name) {
    int n = 0;
    for (const auto& r : runtime().scene().roots()) n += r->name == name && !r->isMarked() ? 1 : 0;
    return n;
  }

  cftest::UiParts ui;
  EffectManager* effects = nullptr;
  cf::Transform* anchor = nullptr;
};

// q and -q describe the same rotation, so the sign of the dot product is ignored.
void expectSameRotation(const cf::Quat& a, const cf::Quat& b) { EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, 1e-5f); }

TEST_F(EffectManagerTest, ShockSpawnsUnderTheAnchorShocksTheModelAndEndsAfterTwoWallSeconds) {
  cf::Animator& ani = shockedModel("DefaultHero");
  int calls = 0;
  effects->PlayElectricShockEffect(*anchor, ani, [&] {
    ++calls;
    // Both layers are already on their way out.
    EXPECT_TRUE(!effects->esGo || effects->esGo->isMarked());
    EXPECT_TRUE(!effects->esGo02 || effects->esGo02->isMarked());
  });
  // Plain pointers will do here because they are read before any frame is stepped, while both
  // layers still exist.
  cf::GameObject* first = effects->esGo.get();
  cf::GameObject* second = effects->esGo02.get();
  ASSERT_TRUE(first && second);
  for (cf::GameObject* go : {first, second}) {
    EXPECT_EQ(go->parent(), &anchor->gameObject());
    EXPECT_EQ(go->transform().localPosition, kTemplateOffset);  // the template's own local pose
    EXPECT_EQ(go->transform().localScale, kTemplateScale);
  }
  EXPECT_EQ(first->name, "Shock");
  EXPECT_EQ(second->name, "Shock02");
  EXPECT_EQ(log().texts(), std::vector<std::string>{"DefaultHero"});
  EXPECT_TRUE(ani.getBool("IsShock"));

  // Wall clock: a stopped game clock does not hold the shock.
  runtime().clock().setTimeScale(0);
  // One frame short of two seconds; the callback and the removal both belong to frame 120.
  stepFrames(119);
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(effects->esGo);
  stepFrames(1);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(effects->esGo);
  EXPECT_FALSE(effects->esGo02);
  EXPECT_TRUE(ani.getBool("IsShock"));  // nothing sets it back
  // The callback must not fire again once the shock is over.
  stepFrames(200);
  EXPECT_EQ(calls, 1);
}

TEST_F(EffectManagerTest, ShockWithoutACallbackStillEnds) {
  cf::Animator& ani = shockedModel("Hero");
  // An empty callback has to be accepted, and both layers must still leave the anchor.
  effects->PlayElectricShockEffect(*anchor, ani, nullptr);
  stepSeconds(2);
  EXPECT_EQ(anchor->childCount(), 0u);
}

TEST_F(EffectManagerTest, EachHitStopsEmittingAfterHalfASecondAndGoesASecondLater) {
  effects->OnHitPlayEffect(*anchor);
  cf::Ref<cf::GameObject> first = effects->fGo;
  ASSERT_TRUE(first);
  EXPECT_EQ(first->parent(), nullptr);
  EXPECT_EQ(first->transform().position(), anchor->position());  // at the anchor, not the template's offset
  expectSameRotation(first->transform().rotation(), anchor->rotation());
  // The second hit comes at frame 12, so its times trail the first by 12: emission stops at frames
  // 30 and 42, and the objects go at 90 and 102.
  stepFrames(12);
  effects->OnHitPlayEffect(*anchor);
  cf::Ref<cf::GameObject> second = effects->fGo;
  // The second hit takes over fGo, so the first copy's later stop and removal must not depend on
  // that field.
  ASSERT_TRUE(second && second != first);

  auto emitting = [](const cf::Ref<cf::GameObject>& go) { return go->getComponent<cf::ParticleSystem>()->emitting; };
  stepFrames(17);  // 29 frames after the first hit
  EXPECT_TRUE(emitting(first));
  stepFrames(1);
  EXPECT_FALSE(emitting(first));
  EXPECT_TRUE(emitting(second));
  stepFrames(12);
  EXPECT_FALSE(emitting(second));
  stepFrames(47);  // 89 frames after the first hit
  EXPECT_TRUE(first);
  stepFrames(1);
  EXPECT_FALSE(first);
  EXPECT_TRUE(second);
  stepFrames(12);
  EXPECT_FALSE(second);
  EXPECT_EQ(rootsNamed("Flowing"), 0);
}

TEST_F(EffectManagerTest, SpellLivesUnderTheLevelUntilItsEndBurst) {
  Level* level = liveLevel();
  ASSERT_TRUE(level);
  const cf::Vec3 pos(1, 2, 3);
  effects->SpiritReleaseSpell(pos);
  cf::Ref<cf::GameObject> spell = effects->startGo;
  ASSERT_TRUE(spell);
  EXPECT_EQ(spell->parent(), &level->gameObject());
  // The given position is a world position, although the spell becomes a child of the level.
  EXPECT_EQ(spell->transform().position(), pos);
  expectSameRotation(spell->transform().rotation(), cf::Quat(1, 0, 0, 0));
  stepFrames(100);
  EXPECT_TRUE(spell);

  // The burst takes over the spell's position but sits at the scene root. startGo is cleared at
  // once, while the spell object goes with the next frame.
  effects->SpiritFinishSpell();
  cf::Ref<cf::GameObject> burst = effects->endGo;
  ASSERT_TRUE(burst);
  EXPECT_FALSE(effects->startGo);
  EXPECT_EQ(burst->parent(), nullptr);
  EXPECT_EQ(burst->transform().position(), pos);
  EXPECT_EQ(burst->name, "SpellEnd");
  stepFrames(1);
  EXPECT_FALSE(spell);
  // Together with the frame above this makes 29; the burst lasts 30 frames, half a second.
  stepFrames(28);
  EXPECT_TRUE(burst);
  stepFrames(1);
  EXPECT_FALSE(burst);

  // A second finish has nothing to end.
  effects->SpiritFinishSpell();
  // endGo still equals the old burst, so the second call assigned no new one.
  EXPECT_EQ(effects->endGo, burst);
  EXPECT_EQ(rootsNamed("SpellEnd"), 0);
}

TEST_F(EffectManagerTest, ReplacingTheLevelEndsTheSpellAndALaterFinishDoesNothing) {
  effects->SpiritReleaseSpell(cf::Vec3(0, 1, 0));
  cf::Ref<cf::GameObject> spell = effects->startGo;
  LevelManager::Instance().LoadNextLevel();
  // The spell is a child of the old level and still exists at this moment, so finding an object is
  // not enough: one on its way out must not burst.
  effects->SpiritFinishSpell();  // same frame: the old level is only marked
  EXPECT_EQ(rootsNamed("SpellEnd"), 0);
  stepFrames(1);
  EXPECT_FALSE(spell);
  effects->SpiritFinishSpell();
  EXPECT_EQ(rootsNamed("SpellEnd"), 0);
  EXPECT_FALSE(effects->endGo);
}

TEST_F(EffectManagerTest, CelebrationUnderTheInterfaceAtTwoHundredForTwoSeconds) {
  effects->PlayFireFlowingEffect();
  cf::Ref<cf::GameObject> fire = effects->ffGo;
  ASSERT_TRUE(fire);
  EXPECT_EQ(fire->parent(), ui.effectPoint);
  EXPECT_EQ(fire->transform().localPosition, kTemplateOffset);
  // The template's offset is kept but its scale of 4 is replaced.
  EXPECT_EQ(fire->transform().localScale, cf::Vec3(200));
  stepFrames(119);
  EXPECT_TRUE(fire);
  stepFrames(1);
  EXPECT_FALSE(fire);
}

TEST_F(EffectManagerTest, EatPuffAtTheAnchorAtAThirdScaleForASecond) {
  effects->PlayEatEffect(*anchor);
  cf::Ref<cf::GameObject> puff = effects->eeGo;
  ASSERT_TRUE(puff);
  EXPECT_EQ(puff->parent(), nullptr);
  EXPECT_EQ(puff->transform().position(), anchor->position());
  expectSameRotation(puff->transform().rotation(), anchor->rotation());
  // Here both position and scale are overridden: the puff stands at the anchor and shrinks from
  // the template's 4 to 0.3.
  EXPECT_EQ(puff->transform().localScale, cf::Vec3(0.3f));
  stepFrames(59);
  EXPECT_TRUE(puff);
  stepFrames(1);
  EXPECT_FALSE(puff);
}

TEST_F(EffectManagerTest, MaterialMixUnderTheAnchorForASecond) {
  effects->PlayMaterialMixEffect(*anchor);
  cf::Ref<cf::GameObject> mix = effects->mmGo;
  ASSERT_TRUE(mix);
  EXPECT_EQ(mix->parent(), &anchor->gameObject());
  stepFrames(60);
  EXPECT_FALSE(mix);
}

TEST_F(EffectManagerTest, MissingTemplatesAreReportedAndTheShockStillCallsBack) {
  // Just the first shock layer loses its template. The second must still appear, and the callback
  // must still come after two seconds.
  effects->electricShockGo.reset();
  effects->eatEffect.reset();
  cf::Animator& ani = shockedModel("Hero");
  bool called = false;
  effects->PlayElectricShockEffect(*anchor, ani, [&] { called = true; });
  effects->PlayEatEffect(*anchor);
  EXPECT_TRUE(log().contains("EffectManager: EffectManager.electricShockGo is not set; the effect is skipped"));
  EXPECT_TRUE(log().contains("EffectManager: EffectManager.eatEffect is not set; the effect is skipped"));
  EXPECT_TRUE(effects->esGo02);
  stepSeconds(2);
  EXPECT_TRUE(called);
}

}  // namespace
