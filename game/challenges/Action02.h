#pragma once
// Coconut controller: swings the camera to the tree, brings the hero to its
// spot and starts its "Get" action; owns the fire forms' two burn sequences.
#include <functional>
#include <memory>
#include <vector>

#include "engine/async/Async.h"
#include "engine/core/Reflect.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "game/challenges/ActionBase.h"
#include "game/challenges/Framing.h"
#include "game/fusion/FusionTypes.h"

class Coconut;

class Action02 : public ActionBase {
 public:
  /// The level's coconut, which decides the outcome.
  cf::Ref<Coconut> coconut;
  /// The burnt look given to every renderer in `renderers` at the end of a burn.
  std::shared_ptr<cf::Material> material;
  /// Tree and coconut renderers that turn burnt, in order.
  std::vector<cf::Ref<cf::Renderer>> renderers;
  /// Fire effects, inactive at rest: entry 0 starts the tree burn, entry 2 the coconut burn.
  std::vector<cf::Ref<cf::GameObject>> effect;

  /// Camera to the challenge view (1 s), then the hero's placement.
  void FinishChallenge() override;
  /// The tree burn (2 s); then `action` if given.
  cf::Async SetCoconutTreeMaterial(std::function<void()> action);
  /// The coconut burn (2 s); then `action` if given.
  cf::Async SetCoconutMaterial(std::function<void()> action);

 private:
  void CameraMove(std::function<void()> action);
  /// The hero (where it stands and where it goes) and the tree with its coconuts.
  framing::Shot challengeShot() const;
  void AttackCoconut(PlayerType type);
  void walkHero(cf::Transform& goal, float duration);
  void startGet();
  cf::Async burn(size_t first, std::function<void()> action);
  void activateEffect(size_t index);
};
