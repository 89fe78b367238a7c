#pragma once
// Spawns, places and ends the game's particle effects: the merge's electric
// shock, duel hits, the Spirit's spell, the eating puff and the win celebration.
#include <functional>

#include "engine/async/Async.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"
#include "game/flow/MonoSingleton.h"

namespace cf {
class Animator;
class GameObject;
class ParticleSystem;
}

class EffectManager : public MonoSingleton<EffectManager> {
 public:
  cf::Ref<cf::GameObject> electricShockGo;
  cf::Ref<cf::GameObject> electricShockGo02;
  cf::Ref<cf::GameObject> materialMixGo;
  cf::Ref<cf::GameObject> hitEffect;
  cf::Ref<cf::GameObject> flowing;
  cf::Ref<cf::GameObject> fireFlowing;
  cf::Ref<cf::GameObject> eatEffect;
  cf::Ref<cf::GameObject> esGo;
  cf::Ref<cf::GameObject> esGo02;
  cf::Ref<cf::GameObject> mmGo;
  cf::Ref<cf::GameObject> heGo;
  cf::Ref<cf::GameObject> fGo;
  cf::Ref<cf::GameObject> pGo;
  cf::Ref<cf::GameObject> ffGo;
  cf::Ref<cf::GameObject> eeGo;
  cf::Ref<cf::GameObject> startEffect;
  cf::Ref<cf::GameObject> endEffect;
  cf::Ref<cf::GameObject> startGo;
  cf::Ref<cf::GameObject> endGo;

  /// Two shock layers under `trs`, "IsShock" on `ani`; after 2 s (wall clock) they go and `action` runs.
  void PlayElectricShockEffect(cf::Transform& trs, cf::Animator& ani, std::function<void()> action);
  void PlayMaterialMixEffect(cf::Transform& trs);
  /// The hit effect at `trs`; it stops emitting after 0.5 s and is gone 1 s later.
  void OnHitPlayEffect(cf::Transform& trs);
  /// The Spirit's spell at `pos`, under the current level's root.
  void SpiritReleaseSpell(cf::Vec3 pos);
  /// Turns the live spell into its short end burst; nothing without a live spell.
  void SpiritFinishSpell();
  /// Removes a live spell without its burst (the caster fell mid-cast).
  void SpiritCancelSpell();
  /// The win celebration under the interface's effect anchor.
  void PlayFireFlowingEffect();
  /// The eating puff at `trs`.
  void PlayEatEffect(cf::Transform& trs);

 private:
  /// A copy of `tmpl` under `parent` (template's local pose) or, without one, at
  /// `pos`/`rot`; nullptr with an error naming `field` when the template is not set.
  cf::GameObject* SpawnUnder(const cf::Ref<cf::GameObject>& tmpl, const char* field, cf::Transform& parent);
  cf::GameObject* SpawnAt(const cf::Ref<cf::GameObject>& tmpl, const char* field, cf::Vec3 pos, cf::Quat rot);
  cf::Async EndShock(cf::Ref<cf::GameObject> first, cf::Ref<cf::GameObject> second, std::function<void()> action);
  cf::Async EndHit(cf::Ref<cf::GameObject> effect, cf::Ref<cf::ParticleSystem> particles);
};
