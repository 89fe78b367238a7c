#pragma once
// Decides a coconut attempt by the hero form and runs its end sequence.
#include "engine/async/Async.h"
#include "engine/core/Component.h"
#include "engine/core/Reflect.h"
#include "game/fusion/FusionTypes.h"

class Level;

class Coconut : public cf::Component {
 public:
  cf::Ref<Level> level;

  /// The attempt of form `type` is over: after 2 s, trigger and end sequence by form.
  cf::Async OnPlayerAttack(PlayerType type);

  /// Giant, SpiderMan and Spirit win; the other forms of the game lose.
  static bool Wins(PlayerType type);

 private:
  void faceCamera();
  void EndGame(bool value);
  cf::Async Delay(bool value);
};
