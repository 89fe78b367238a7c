/*
 * Copies effect templates into the scene and gives most copies a fixed lifetime. Shocks and hits
 * end in coroutines that hold their own references, so overlapping ones do not disturb each other,
 * while simpler effects use a delayed destroy. The Spirit's spell has no timer: it lasts until it
 * is finished, cancelled or removed with its level, and startGo is the link between those calls.
 */
#include "game/effects/EffectManager.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/io/Log.h"
#include "engine/render/ParticleSystem.h"
#include "game/flow/Level.h"
#include "game/flow/LevelManager.h"
#include "game/ui/UIManager.h"

CF_COMPONENT(EffectManager) {
  t.field("electricShockGo", &EffectManager::electricShockGo).required();
  t.field("electricShockGo02", &EffectManager::electricShockGo02).required();
  t.field("materialMixGo", &EffectManager::materialMixGo).required();
  t.field("hitEffect", &EffectManager::hitEffect).required();
  t.field("flowing", &EffectManager::flowing).required();
  t.field("fireFlowing", &EffectManager::fireFlowing).required();
  t.field("eatEffect", &EffectManager::eatEffect).required();
  t.field("esGo", &EffectManager::esGo);
  t.field("esGo02", &EffectManager::esGo02);
  t.field("mmGo", &EffectManager::mmGo);
  t.field("heGo", &EffectManager::heGo);
  t.field("fGo", &EffectManager::fGo);
  t.field("pGo", &EffectManager::pGo);
  t.field("ffGo", &EffectManager::ffGo);
  t.field("eeGo", &EffectManager::eeGo);
  t.field("startEffect", &EffectManager::startEffect).required();
  t.field("endEffect", &EffectManager::endEffect).required();
  t.field("startGo", &EffectManager::startGo);
  t.field("endGo", &EffectManager::endGo);
}

namespace {
constexpr double kShockSeconds = 2.0;
constexpr double kHitEmitSeconds = 0.5;
constexpr double kHitFadeSeconds = 1.0;
constexpr double kMixSeconds = 1.0;
constexpr double kSpellEndSeconds = 0.5;
constexpr double kCelebrationSeconds = 2.0;
constexpr double kEatSeconds = 1.0;
constexpr float kCelebrationScale = 200.0f;
constexpr float kEatScale = 0.3f;
const cf::Quat kIdentity{1, 0, 0, 0};

// A marked object can still be reached through its reference, so a null check alone would accept a
// spell already on its way out.
bool live(const cf::GameObject* go) { return go && !go->isMarked(); }
}  // namespace

// A missing template is logged and gives nullptr, so every caller must cope with an effect that
// was not made.
cf::GameObject* EffectManager::SpawnUnder(const cf::Ref<cf::GameObject>& tmpl, const char* field, cf::Transform& parent) {
  const cf::GameObject* original = tmpl.get();
  if (!original) {
    cf::log::errorf("{}: EffectManager.{} is not set; the effect is skipped", gameObject().path(), field);
    return nullptr;
  }
  return &cf::scene().instantiate(*original, &parent.gameObject());
}

// Passes no parent, so the copy stands at the scene root and does not follow the object whose
// position was used.
cf::GameObject* EffectManager::SpawnAt(const cf::Ref<cf::GameObject>& tmpl, const char* field, cf::Vec3 pos, cf::Quat rot) {
  const cf::GameObject* original = tmpl.get();
  if (!original) {
    cf::log::errorf("{}: EffectManager.{} is not set; the effect is skipped", gameObject().path(), field);
    return nullptr;
  }
  return &cf::scene().instantiate(*original, pos, rot, nullptr);
}

// The action still runs after the wait when a template is missing, so the flow that depends on it
// is not held up by a missing effect.
void EffectManager::PlayElectricShockEffect(cf::Transform& trs, cf::Animator& ani, std::function<void()> action) {
  esGo = SpawnUnder(electricShockGo, "electricShockGo", trs);
  esGo02 = SpawnUnder(electricShockGo02, "electricShockGo02", trs);
  cf::log::info(ani.gameObject().name);
  ani.setBool("IsShock", true);
  EndShock(esGo, esGo02, std::move(action));
}

// The parameters are taken by value because the coroutine outlives the call that started it. The
// action may therefore run after its caller is gone and must guard whatever it captured.
cf::Async EffectManager::EndShock(cf::Ref<cf::GameObject> first, cf::Ref<cf::GameObject> second,
                                  std::function<void()> action) {
  co_await cf::wait(kShockSeconds);
  // These two, not the fields: a later shock may have replaced those.
  if (cf::GameObject* go = first.get()) cf::scene().destroy(*go);
  // Either layer may already have gone with its parent; the action runs regardless.
  if (cf::GameObject* go = second.get()) cf::scene().destroy(*go);
  if (action) action();
}

void EffectManager::PlayMaterialMixEffect(cf::Transform& trs) {
  mmGo = SpawnUnder(materialMixGo, "materialMixGo", trs);
  // The delayed destroy is bound to this copy, so a second mix within the second does not shorten
  // or extend the first.
  if (cf::GameObject* go = mmGo.get()) cf::scene().destroy(*go, kMixSeconds);
}

void EffectManager::OnHitPlayEffect(cf::Transform& trs) {
  cf::GameObject* go = SpawnAt(flowing, "flowing", trs.position(), trs.rotation());
  fGo = go;
  if (!go) return;
  cf::ParticleSystem* particles = go->getComponent<cf::ParticleSystem>();
  // A template without particles is reported but still handed to EndHit, which skips the emission
  // step and removes the object on the same schedule.
  if (!particles)
    cf::log::errorf("{}: EffectManager.flowing ({}) has no ParticleSystem on its root", gameObject().path(), go->name);
  EndHit(cf::Ref<cf::GameObject>(go), cf::Ref<cf::ParticleSystem>(particles));
}

cf::Async EffectManager::EndHit(cf::Ref<cf::GameObject> effect, cf::Ref<cf::ParticleSystem> particles) {
  co_await cf::wait(kHitEmitSeconds);
  // Particles already out fade on their own before the object goes.
  if (cf::ParticleSystem* ps = particles.get()) ps->emitting = false;
  // The fade starts after the emission time, so the object goes 0.5 + 1.0 = 1.5 s after it was
  // spawned.
  if (cf::GameObject* go = effect.get()) cf::scene().destroy(*go, kHitFadeSeconds);
}

// Finish and cancel act only on the spell in startGo, so a caster should end one spell before
// releasing another.
void EffectManager::SpiritReleaseSpell(cf::Vec3 pos) {
  cf::GameObject* go = SpawnAt(startEffect, "startEffect", pos, kIdentity);
  startGo = go;
  if (!go) return;
  // Under the level, so replacing the level ends the spell.
  Level* level = LevelManager::Instance().CurrentLevel().get();
  if (level)
    go->setParent(&level->gameObject(), true);
  else
    cf::log::warn("EffectManager.SpiritReleaseSpell: no current level; the spell stays at the scene root");
}

void EffectManager::SpiritFinishSpell() {
  cf::GameObject* spell = startGo.get();
  // The spell may have gone with its level in the meantime. Dropping the stale reference makes a
  // late or repeated finish harmless.
  if (!live(spell)) {
    startGo.reset();
    return;
  }
  // The burst takes its place from the spell, so it has to be spawned before the spell is
  // destroyed.
  endGo = SpawnAt(endEffect, "endEffect", spell->transform().position(), kIdentity);
  cf::scene().destroy(*spell);
  startGo.reset();
  if (cf::GameObject* end = endGo.get()) cf::scene().destroy(*end, kSpellEndSeconds);
}

// Clears startGo as well, so a finish event that arrives after the cancel produces no burst.
void EffectManager::SpiritCancelSpell() {
  if (cf::GameObject* spell = startGo.get(); live(spell)) cf::scene().destroy(*spell);
  startGo.reset();
}

// The copy hangs under an interface anchor, and its local scale is replaced by 200 on each axis,
// whatever the template had.
void EffectManager::PlayFireFlowingEffect() {
  ffGo = SpawnUnder(fireFlowing, "fireFlowing", UIManager::Instance().GetEffectTrs());
  cf::GameObject* go = ffGo.get();
  if (!go) return;
  go->transform().localScale = cf::Vec3(kCelebrationScale);
  cf::scene().destroy(*go, kCelebrationSeconds);
}

// Placed in the world, not under the transform, so the puff plays on for its full second even if
// the eaten object is removed at once.
void EffectManager::PlayEatEffect(cf::Transform& trs) {
  eeGo = SpawnAt(eatEffect, "eatEffect", trs.position(), trs.rotation());
  cf::GameObject* go = eeGo.get();
  if (!go) return;
  go->transform().localScale = cf::Vec3(kEatScale);
  cf::scene().destroy(*go, kEatSeconds);
}
