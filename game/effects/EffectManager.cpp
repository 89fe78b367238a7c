// Placeholder bodies until the effects land; replaced by the real implementation.
#include "game/effects/EffectManager.h"

#include "engine/core/Reflect.h"

CF_COMPONENT(EffectManager) {}

void EffectManager::PlayElectricShockEffect(cf::Transform&, cf::Animator&, std::function<void()> action) {
  if (action) action();
}
void EffectManager::PlayMaterialMixEffect(cf::Transform&) {}
void EffectManager::OnHitPlayEffect(cf::Transform&) {}
void EffectManager::SpiritReleaseSpell(cf::Vec3) {}
void EffectManager::SpiritFinishSpell() {}
void EffectManager::PlayFireFlowingEffect() {}
void EffectManager::PlayEatEffect(cf::Transform&) {}
