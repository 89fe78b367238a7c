#pragma once
// Receives the duel's animation events on a hero-form model: blows on the
// giant, the spirit's spell, the big baby's mouth and the spiders' silk shot.
#include "engine/async/Async.h"
#include "engine/core/Component.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "engine/render/Renderer.h"

class PlayerMove;
class Level;
class LineMesh;
class Enemy;

class AnimationEvent : public cf::Component {
 public:
  cf::Ref<PlayerMove> playerMove;
  /// On creation: playerMove.level.
  cf::Ref<Level> level;
  /// On creation: the LineMesh on the level's root object.
  cf::Ref<LineMesh> lineMesh;
  /// On creation: the Enemy on Action01.EnemyTrs.
  cf::Ref<Enemy> enemy;
  /// Mesh whose blend shape 1 opens the mouth (big baby).
  cf::Ref<cf::SkinnedMeshRenderer> bigMouthRender;
  /// The running BigMouthAttack routine, or none.
  cf::RoutineHandle bmaCorou;
  /// Where the silk leaves the model (spiders).
  cf::Ref<cf::Transform> shootTrs;
  /// Template of the small web that flies to the giant.
  cf::Ref<cf::GameObject> web;
  /// The web in flight, or none.
  cf::Ref<cf::GameObject> webGo;

  void awake() override;

  // Animation events.
  void Attack();
  void SpiritStartSkill();
  void SpiritEndSkill();
  void BigMouthAttackStart();
  void BigMouthAttackEnd();
  void ShowBigMouth();
  void CloseBigMouth();
  void SpiderAttack();

  /// Flickers the big mouth for up to 10 s of game time.
  cf::Routine BigMouthAttack();

 private:
  bool isBigBaby() const;
  void stopMouth();
  void silkHit();
};
