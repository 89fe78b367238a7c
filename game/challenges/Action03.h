#pragma once
// Eating-race controller: camera to the race view, hero walked to its seat,
// then both eaters start ("Eat").
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "game/challenges/ActionBase.h"
#include "game/challenges/Framing.h"

class AI;

class Action03 : public ActionBase {
 public:
  /// The computer eater.
  cf::Ref<AI> aI;
  /// On creation: the main camera's transform.
  cf::Ref<cf::Transform> camTrs;

  /// Camera to the race view; the hero walks to its seat (3 s), then both eat.
  void FinishChallenge() override;
  /// Does nothing.
  void EatFood();

 protected:
  void awake() override;

 private:
  void walkToSeat();
  void turnAndStartEating();
  framing::Shot raceShot(const cf::Vec3* firstStop) const;
};
