#pragma once
// The hero mover: holds the current hero model and its animator, turns the new
// model, brings the camera behind the hero and walks it to the challenge.
#include <functional>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "game/challenges/PlayerData.h"

class Level;
class ActionBase;

class PlayerMove : public cf::Component {
 public:
  cf::Ref<Level> level;
  /// The hero's hit points (the duel reads and writes them).
  PlayerData data;
  /// On creation: the ActionBase on the level's object (its challenge controller).
  cf::Ref<ActionBase> currentAction;
  /// On creation: the rigid body on the hero's root.
  cf::Ref<cf::RigidBody> rg;
  /// The current hero model's animator; replaced by SelectPlayer::ChangeMan.
  cf::Ref<cf::Animator> ani;
  cf::Vec3 moveDirect{0};
  /// On creation: the main camera.
  cf::Ref<cf::Camera> cam;
  /// The current hero model; set by SelectPlayer::ChangeMan.
  cf::Ref<cf::GameObject> model;
  float moveSpeed = 1;

  void awake() override;
  /// Makes `animator` the hero's animator and enables it.
  void SetAnimator(cf::Animator* animator);
  cf::Animator* GetAnimator() const;
  /// Turn the model (1 s), bring the camera (1 s), attach it, walk to the challenge.
  void ModelDoRotateOnMix();
  /// Walks the hero's root to `trs` in 2.5 s ("Speed" 1, then 0), then runs `action`.
  void Walk(cf::Transform& trs, std::function<void()> action = {});

 private:
  void moveCameraBehindHero();
  void attachCameraAndWalk();
};
