#pragma once
// The duel's giant: walks at the hero, keeps its hit points, takes the hero's
// blows by form (with the fire giant's two-step armour break) and decides the
// outcome, ending in the win or lose panel.
#include <cstdint>

#include "engine/anim/Animator.h"
#include "engine/async/Async.h"
#include "engine/core/Component.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "game/challenges/PlayerData.h"
#include "game/fusion/FusionTypes.h"

class Level;
class Action01;

/// The giant's state in a duel.
enum class EnemyState : int32_t { Idle = 0, Move = 1, Attack = 2 };

CF_ENUM(EnemyState,
        {"Idle", EnemyState::Idle},
        {"Move", EnemyState::Move},
        {"Attack", EnemyState::Attack});

class Enemy : public cf::Component {
 public:
  cf::Ref<Level> level;
  /// On creation: the Action01 on the level's root object.
  cf::Ref<Action01> action01;
  int32_t maxHp = 100;
  /// The giant's striking range in world units.
  float attackDis = 1.5f;
  /// The giant's walking speed, world units per second.
  float moveSpeed = 1;
  /// Where the hit effect plays when the hero strikes the giant.
  cf::Ref<cf::Transform> hitTrs;
  /// Armour pieces, each with a rigid body whose gravity is off until released.
  cf::Ref<cf::GameObject> shield;
  cf::Ref<cf::GameObject> weapon;
  cf::Ref<cf::GameObject> helmet;
  /// On creation: the transform of the level's SelectPlayer (the hero's root).
  cf::Ref<cf::Transform> playerTrs;
  /// On creation: the animator on the giant's own object.
  cf::Ref<cf::Animator> ani;
  EnemyState enemyState = EnemyState::Idle;
  /// Set to maxHp on creation; never below 0.
  int32_t hp = 0;
  /// An effect carried by the weapon, switched off when the weapon falls.
  cf::Ref<cf::GameObject> attackEffect;
  /// Web drawn on the giant (inactive at rest); also the silk shot's target.
  cf::Ref<cf::GameObject> spiderWeb;
  /// The next fire-giant blow knocks the shield off.
  bool isFirstAttack = true;

  void awake() override;
  void update() override;

  /// One hero blow of form `type`.
  void ReduceHP(PlayerType type);
  /// One giant blow on the hero whose record is `data` (15 hit points).
  void Attack(PlayerData& data);
  /// Shows the web on the giant for 1 s (wall clock).
  cf::Async ShowSpiderWeb();

  // Animation events of the giant's clips.
  void EnemyAttack();
  void LostShield();
  void LostWeaponAndDead();
  void AttackEffect();
  void ShowBigMouth();
  void CloseBigMouth();

  /// Damage of one hero blow of form `type` (0 for forms outside Giant..StripMan).
  static int32_t DamageOf(PlayerType type);

 private:
  void stepIdle(float distance);
  void stepMove(float distance);
  void stepAttack(float distance);
  void walkTowardHero();
  void fireGiantBlow();
  /// The win's log lines and hero stop; `fallen` also fires the giant's "IsDead".
  void heroWins(bool fallen);
  void stopHero();
  cf::Async PlayerWin();
  void EndGame(bool value);
  cf::Async Delay(bool value);
};
