#pragma once
// Duel controller: swings the camera to the duel view, then walks the hero at
// the giant each frame and switches it to attacking in range.
#include <cstdint>

#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "game/challenges/ActionBase.h"

/// The hero's state in a duel.
enum class PlayerAttackState : int32_t { Idle = 0, Move = 1, Attack = 2 };

CF_ENUM(PlayerAttackState,
        {"Idle", PlayerAttackState::Idle},
        {"Move", PlayerAttackState::Move},
        {"Attack", PlayerAttackState::Attack});

class Action01 : public ActionBase {
 public:
  /// The giant's root (carries Enemy).
  cf::Ref<cf::Transform> EnemyTrs;
  /// The hero's striking range in world units.
  float AttackDis = 0;
  PlayerAttackState playerState = PlayerAttackState::Idle;
  /// The hero's root that moves during the duel.
  cf::Ref<cf::Transform> player;
  /// The hero's duel walking speed, world units per second.
  float moveSpeed = 1;
  /// The duel camera has arrived and both fighters act.
  bool isBegin = false;

  bool IsBegin() const { return isBegin; }

  /// Camera to the duel view (1 s); then the duel begins.
  void FinishChallenge() override;
  void update() override;

 protected:
  void awake() override;

 private:
  bool isSpirit() const;
  void stepIdle(float distance);
  void stepMove(float distance);
  void stepAttack(float distance);
  void walkTowardEnemy();
};
