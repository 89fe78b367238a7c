#include "game/challenges/Action01.h"

#include "engine/core/Runtime.h"
#include "engine/tween/Tween.h"
#include "game/challenges/Framing.h"
#include "game/challenges/Links.h"
#include "game/flow/Level.h"
#include "game/flow/TargetPoint.h"

CF_COMPONENT(Action01) {
  t.base<ActionBase>();
  t.field("EnemyTrs", &Action01::EnemyTrs).required();
  t.field("AttackDis", &Action01::AttackDis).above(0).atMost(1000);
  t.field("playerState", &Action01::playerState);
  t.field("player", &Action01::player);
  t.field("moveSpeed", &Action01::moveSpeed).above(0).atMost(100);
  t.field("isBegin", &Action01::isBegin);
}

namespace {
constexpr float kApproachSpeedParam = 0.9f;
}

void Action01::awake() { ActionBase::awake(); }

void Action01::FinishChallenge() {
  cf::Transform& camera = links::mainCamera();
  cf::Transform& view = links::anchor(*level, &TargetPoint::PKCameraPoint);
  framing::Shot shot;
  shot.add(links::heroRoot(*level).gameObject());
  shot.add(EnemyTrs->gameObject());
  const cf::Vec3 spot = framing::FitMain(shot, view.rotation(), view.position());
  // Until this callback sets isBegin, update() returns at once, so neither walking nor attacking
  // starts while the camera is moving.
  cf::tween::move(camera, spot, 1).onComplete(links::whileAlive(this, [](Action01& a) { a.isBegin = true; }));
  cf::tween::rotate(camera, view.eulerAngles(), 1);
  // During the approach the camera hung under the hero.
  camera.setParent(&level->transform(), true);
}

void Action01::update() {
  if (!isBegin || level->GameOver) return;
  // Height counts in this distance, although the walk itself stays level.
  const float distance = glm::distance(player->position(), EnemyTrs->position());
  switch (playerState) {
    case PlayerAttackState::Idle: return stepIdle(distance);
    case PlayerAttackState::Move: return stepMove(distance);
    case PlayerAttackState::Attack: return stepAttack(distance);
  }
}

bool Action01::isSpirit() const { return level->playerType == PlayerType::Spirit; }

void Action01::stepIdle(float distance) {
  if (distance < AttackDis || isSpirit()) {
    playerState = PlayerAttackState::Attack;
    links::heroAnimator(*level).setBool("Attack", true);
  } else {
    playerState = PlayerAttackState::Move;
    links::heroAnimator(*level).setFloat("Speed", kApproachSpeedParam);
  }
}

void Action01::stepMove(float distance) {
  if (distance < AttackDis) {
    playerState = PlayerAttackState::Attack;
    links::heroAnimator(*level).setBool("Attack", true);
  }
  // The step of the switch still walks.
  walkTowardEnemy();
}

void Action01::stepAttack(float distance) {
  if (distance < AttackDis || isSpirit()) return;
  playerState = PlayerAttackState::Move;
  cf::Animator& hero = links::heroAnimator(*level);
  hero.setBool("Attack", false);
  hero.setFloat("Speed", kApproachSpeedParam);
}

void Action01::walkTowardEnemy() {
  cf::Transform& hero = *player;
  const cf::Vec3 enemy = EnemyTrs->position();
  // Aiming at the enemy's x and z but the hero's own height keeps forward() horizontal, so the
  // hero neither tilts nor climbs toward a taller target.
  hero.lookAt(cf::Vec3(enemy.x, hero.position().y, enemy.z));
  // Scaled by frame time to keep the speed independent of frame rate: at moveSpeed 2, a frame of
  // 0.02 s moves the hero 0.04 units.
  const float step = moveSpeed * float(cf::gameClock().deltaTime());
  hero.setPosition(hero.position() + hero.forward() * step);
}
