#pragma once
// Base of the three challenge controllers (Action01 duel, Action02 coconut,
// Action03 eating race). The one on a level's root object is started by
// PlayerMove when the hero's approach walk ends.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/challenges/Attack.h"
#include "game/challenges/OnGetExit.h"
#include "game/challenges/PlayerData.h"

class Level;

class ActionBase : public cf::Component {
 public:
  /// Starts the challenge once the hero has arrived; the base starts nothing.
  virtual void FinishChallenge();

 protected:
  /// Finds `level` on the controller's own object; subclasses run this first.
  void awake() override;

  cf::Ref<Level> level;
};
