#include "game/fusion/PlayerMove.h"

#include "engine/audio/SoundPlayer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/tween/Tween.h"
#include "game/challenges/ActionBase.h"
#include "game/flow/Level.h"
#include "game/flow/TargetPoint.h"

CF_COMPONENT(PlayerMove) {
  t.field("level", &PlayerMove::level).required();
  t.field("data", &PlayerMove::data);
  t.field("currentAction", &PlayerMove::currentAction);
  t.field("rg", &PlayerMove::rg);
  t.field("ani", &PlayerMove::ani).required();
  t.field("moveDirect", &PlayerMove::moveDirect);
  t.field("cam", &PlayerMove::cam);
  t.field("model", &PlayerMove::model);
  t.field("moveSpeed", &PlayerMove::moveSpeed).above(0).atMost(100);
}

namespace {
constexpr float kPlayerTurnSeconds = 1;
constexpr float kCameraSeconds = 1;
constexpr float kPlayerWalkSeconds = 2.5f;
}  // namespace

void PlayerMove::awake() {
  rg = getComponent<cf::RigidBody>();
  Level* lvl = level.get();
  // Without a level or an ActionBase this stays null, and the walk then ends without
  // FinishChallenge.
  currentAction = lvl ? lvl->gameObject().getComponent<ActionBase>() : nullptr;
  cam = cf::Camera::main();
}

void PlayerMove::SetAnimator(cf::Animator* animator) {
  ani = animator;
  if (animator) animator->enabled = true;
}

cf::Animator* PlayerMove::GetAnimator() const { return ani.get(); }

void PlayerMove::ModelDoRotateOnMix() {
  cf::Ref<PlayerMove> self(this);
  cf::tween::rotate(model->transform(), cf::Vec3(0), kPlayerTurnSeconds).onComplete([self] {
    self->moveCameraBehindHero();
  });
}

void PlayerMove::moveCameraBehindHero() {
  cf::Transform& camera = cam->transform();
  const cf::Vec3 anchor = level->targetPoint->cameraTrsOnPlayerMove->position();
  const cf::Vec3 hero = transform().position();
  cf::Ref<PlayerMove> self(this);
  cf::tween::move(camera, anchor, kCameraSeconds);
  // Both camera tweens last kCameraSeconds, so the completion of this one alone carries the chain
  // on.
  cf::tween::lookAt(camera, hero, kCameraSeconds).onComplete([self] { self->attachCameraAndWalk(); });
}

void PlayerMove::attachCameraAndWalk() {
  // Attached only after the camera tweens are done, so that it travels with the hero during the
  // walk.
  cam->transform().setParent(&transform(), true);
  cf::Ref<PlayerMove> self(this);
  Walk(*level->targetPoint->TargetPointToPlayerMove, [self] {
    cf::soundCue("ChallengeStart");
    if (ActionBase* action = self->currentAction.get()) action->FinishChallenge();
  });
}

void PlayerMove::Walk(cf::Transform& trs, std::function<void()> action) {
  cf::Ref<PlayerMove> self(this);
  cf::tween::move(transform(), trs.position(), kPlayerWalkSeconds)
      .ease(cf::Ease::Linear)
      .onStart([self] {
        if (cf::Animator* a = self->ani.get()) a->setFloat("Speed", 1);
      })
      .onComplete([self, action] {
        if (cf::Animator* a = self->ani.get()) a->setFloat("Speed", 0);
        if (action) action();
      });
}
