#pragma once
// Receives the coconut level's animation events on the hero model and plays
// out each form's attempt at the tree, then reports it to Coconut.
#include "engine/async/Async.h"
#include "engine/core/Component.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"
#include "engine/render/Renderer.h"
#include "engine/tween/Tween.h"

class PlayerMove;
class Level;
class LineMesh;
class Action02;

class AnimationEvent02 : public cf::Component {
 public:
  cf::Ref<PlayerMove> playerMove;
  /// On creation: playerMove.level.
  cf::Ref<Level> level;
  /// The coconut tree, shaken by Attack.
  cf::Ref<cf::Transform> treeTrs;
  cf::Ref<cf::GameObject> coconutGo;
  /// On creation: the LineMesh on the level's root object.
  cf::Ref<LineMesh> lineMesh;
  /// Shown when the big baby or the strip man fails (inactive at rest).
  cf::Ref<cf::GameObject> fiantGo;
  cf::Ref<cf::SkinnedMeshRenderer> bigMouthRender;
  /// The running mouth routine, or none.
  cf::RoutineHandle bmaCorou;
  /// Where the silk leaves the hero and where the coconut is pulled to.
  cf::Ref<cf::Transform> shootTrs;
  /// Web shown while the spider man pulls (inactive at rest); the shot faces it.
  cf::Ref<cf::GameObject> circleWeb;
  /// Where the silk shot flies to.
  cf::Ref<cf::Transform> cwTrs;
  /// Template of the silk shot.
  cf::Ref<cf::GameObject> web;
  /// The current silk shot, or none.
  cf::Ref<cf::GameObject> webGo;
  /// On creation: the Action02 on the level's root object.
  cf::Ref<Action02> ab;
  /// Euler angles of the coconut's spin.
  cf::Vec3 coconutRotateV{0};

  void awake() override;

  // Animation events.
  void Attack();
  void SpiderAttack();
  void ShowBigMouth();
  void CloseBigMouth();
  void SpiritStartSkill();
  void SpiritEndSkill();
  void BigMouthAttackStart();
  void BigMouthAttackEnd();

  /// Flickers the big mouth for up to 10 s of game time.
  cf::Routine BigMouthAttack();

 private:
  cf::Tween shakeTree();
  void giantAttempt();
  void dropCoconut();
  void failAttempt();
  void spiritAttempt();
  void spiritLand();
  void spinThenReport();
  void silkHit();
  void pullCoconut();
  void pullDone();
  void spinCoconut();
  void reportOutcome();
};
