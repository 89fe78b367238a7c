#include "game/challenges/Enemy.h"

#include <algorithm>

#include "engine/audio/SoundPlayer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/io/Log.h"
#include "engine/physics/Collider.h"
#include "engine/tween/Tween.h"
#include "game/challenges/Action01.h"
#include "game/challenges/Framing.h"
#include "game/challenges/Links.h"
#include "game/effects/EffectManager.h"
#include "game/flow/Level.h"
#include "game/flow/TargetPoint.h"
#include "game/fusion/PlayerMove.h"
#include "game/fusion/SelectPlayer.h"

CF_COMPONENT(Enemy) {
  t.field("level", &Enemy::level).required();
  t.field("action01", &Enemy::action01);
  // The minimum of 1 matters because awake copies this into hp, and a giant with 0 points does no
  // harm.
  t.field("maxHp", &Enemy::maxHp).range(1, 1000000);
  t.field("attackDis", &Enemy::attackDis).above(0).atMost(1000);
  t.field("moveSpeed", &Enemy::moveSpeed).above(0).atMost(100);
  t.field("hitTrs", &Enemy::hitTrs).required();
  t.field("shield", &Enemy::shield).required();
  t.field("weapon", &Enemy::weapon).required();
  t.field("helmet", &Enemy::helmet).required();
  t.field("playerTrs", &Enemy::playerTrs);
  t.field("ani", &Enemy::ani);
  t.field("enemyState", &Enemy::enemyState);
  t.field("hp", &Enemy::hp);
  t.field("attackEffect", &Enemy::attackEffect);
  t.field("spiderWeb", &Enemy::spiderWeb);
  t.field("isFirstAttack", &Enemy::isFirstAttack);
  t.event("EnemyAttack", &Enemy::EnemyAttack);
  t.event("LostShield", &Enemy::LostShield);
  t.event("LostWeaponAndDead", &Enemy::LostWeaponAndDead);
  t.event("AttackEffect", &Enemy::AttackEffect);
  t.event("ShowBigMouth", &Enemy::ShowBigMouth);
  t.event("CloseBigMouth", &Enemy::CloseBigMouth);
}

namespace {
constexpr float kEnemyWalkSpeedParam = 0.7f;
constexpr int32_t kGiantBlow = 15;
constexpr int32_t kFireGiantBlow = 20;
const cf::Vec3 kShieldImpulse(0, 2, 2);
const cf::Vec3 kArmourImpulse(0, 1, 1);
}  // namespace

int32_t Enemy::DamageOf(PlayerType type) {
  switch (type) {
    case PlayerType::Giant: return 10;
    // ReduceHP sends the fire giant to fireGiantBlow before it reads this table; the shared
    // constant keeps both places in step.
    case PlayerType::FireGiant: return kFireGiantBlow;
    case PlayerType::SpiderMan: return 5;
    case PlayerType::FireSpider: return 10;
    case PlayerType::BigBaby: return 8;
    case PlayerType::Spirit: return 3;
    case PlayerType::StripMan: return 5;
    default: return 0;
  }
}

void Enemy::awake() {
  action01 = level->gameObject().getComponent<Action01>();
  playerTrs = level->selectPlayer->transform();
  ani = getComponent<cf::Animator>();
  // This overwrites any hp stored with the component, so each duel starts from maxHp.
  hp = maxHp;
}

// ---- walking -------------------------------------------------------------------

void Enemy::update() {
  // This also freezes the state once the duel is decided, so the end sequences must reset the
  // animator themselves.
  if (!action01->IsBegin() || level->GameOver) return;
  const float distance = glm::distance(transform().position(), playerTrs->position());
  switch (enemyState) {
    case EnemyState::Idle: return stepIdle(distance);
    case EnemyState::Move: return stepMove(distance);
    case EnemyState::Attack: return stepAttack(distance);
  }
}

void Enemy::stepIdle(float distance) {
  if (distance >= attackDis) {
    enemyState = EnemyState::Move;
    ani->setFloat("Speed", kEnemyWalkSpeedParam);
  } else {
    enemyState = EnemyState::Attack;
    ani->setBool("Attack", true);
  }
}

void Enemy::stepMove(float distance) {
  if (distance < attackDis) {
    enemyState = EnemyState::Attack;
    ani->setBool("Attack", true);
  }
  // This also runs on the frame that switches to Attack, so the giant takes one last step while
  // the swing begins.
  walkTowardHero();
}

void Enemy::stepAttack(float distance) {
  if (distance < attackDis) return;
  enemyState = EnemyState::Move;
  ani->setBool("Attack", false);
  ani->setFloat("Speed", kEnemyWalkSpeedParam);
}

void Enemy::walkTowardHero() {
  cf::Transform& self = transform();
  const cf::Vec3 hero = playerTrs->position();
  // Using the giant's own height as the target's y makes it turn about the vertical only, so the
  // walk stays level.
  self.lookAt(cf::Vec3(hero.x, self.position().y, hero.z));
  // Scaling by the frame time keeps the speed independent of frame rate: at moveSpeed 3, a frame
  // of 0.02 s moves it 0.06 units.
  const float step = moveSpeed * float(cf::gameClock().deltaTime());
  self.setPosition(self.position() + self.forward() * step);
}

// ---- blows ---------------------------------------------------------------------

void Enemy::ReduceHP(PlayerType type) {
  // A dead hero's blows do not count.
  if (level->playerMove->data.playerHP <= 0) return;
  if (type == PlayerType::FireGiant) return fireGiantBlow();
  // The clamp keeps hp from going negative: 3 points less a blow of 10 leaves 0.
  hp = std::max(0, hp - DamageOf(type));
  cf::soundCue("HeroHit");
  EffectManager::Instance().OnHitPlayEffect(*hitTrs);
  // After the duel is decided a blow still costs points and plays its effects, but cannot start a
  // second win.
  if (hp > 0 || level->GameOver) return;
  level->GameOver = true;
  heroWins(true);
}

void Enemy::fireGiantBlow() {
  // The fire giant never fells the giant by hit points: the second blow breaks
  // the weapon and the duel ends at the weapon-loss event.
  hp = std::max(0, hp - kFireGiantBlow);
  cf::soundCue("HeroHit");
  EffectManager::Instance().OnHitPlayEffect(*hitTrs);
  // The first blow triggers the shield loss and later ones the weapon loss. With maxHp 40, two
  // blows leave 0 points, which already silences the giant's own Attack, while the win still waits
  // for LostWeaponAndDead.
  if (isFirstAttack) {
    isFirstAttack = false;
    ani->setTrigger("Shield");
  } else {
    ani->setTrigger("lostWeapon");
  }
}

// Callers set GameOver first. Passing false for fallen leaves out the death trigger when another
// clip already shows the fall.
void Enemy::heroWins(bool fallen) {
  cf::log::info("巨人死亡，玩家胜利");
  stopHero();
  if (fallen) ani->setTrigger("IsDead");
  cf::log::info("玩家庆祝");
  PlayerWin();
}

void Enemy::stopHero() {
  cf::Animator& hero = links::heroAnimator(*level);
  hero.setBool("Attack", false);
  hero.setFloat("Speed", 0);
}

void Enemy::Attack(PlayerData& data) {
  // A fallen giant does no harm.
  if (hp <= 0) return;
  // A hero with 40 points drops to 25, then 10, then 0, so the third blow ends the duel.
  data.playerHP = std::max(0, data.playerHP - kGiantBlow);
  cf::soundCue("GiantBlow");
  EffectManager::Instance().OnHitPlayEffect(links::anchor(*level, &TargetPoint::hitEffectTrs));
  if (data.playerHP > 0 || level->GameOver) return;
  level->GameOver = true;
  cf::log::info("游戏失败");
  links::heroAnimator(*level).setTrigger("IsDead");
  level->selectPlayer->CloseSpiritCBAnimator();
  // A spell being cast would otherwise hang in the air until the level goes.
  EffectManager::Instance().SpiritCancelSpell();
  cf::log::info("敌人庆祝");
  ani->setTrigger("Win");
  // update stops changing the animator once GameOver is set, so the swing and the walk are cleared
  // here.
  ani->setBool("Attack", false);
  ani->setFloat("Speed", 0);
  EndGame(false);
}

// The hero's own data is passed by reference, so the loss is what ReduceHP sees when it tests for
// a dead hero.
void Enemy::EnemyAttack() { Attack(level->playerMove->data); }

// ---- armour --------------------------------------------------------------------

namespace {

cf::RigidBody* bodyOf(cf::GameObject& piece) {
  cf::RigidBody* body = piece.getComponent<cf::RigidBody>();
  // A missing body is logged and null returned; drop then skips the piece and the rest of the
  // event still runs.
  if (!body) cf::log::errorf("{}: the giant's armour piece has no RigidBody", piece.path());
  return body;
}

void drop(cf::GameObject& piece, const cf::Vec3& impulse) {
  if (cf::RigidBody* body = bodyOf(piece)) {
    body->setUseGravity(true);
    body->addImpulse(impulse);
  }
}

}  // namespace

void Enemy::LostShield() {
  cf::GameObject& piece = *shield;
  // Moving the piece under the level's root with its world pose kept detaches it from the giant,
  // so it no longer follows the giant's movements.
  piece.setParent(&level->gameObject(), true);
  // The collider is fitted before drop turns on gravity, so the piece has a shape when it starts
  // to fall.
  cf::BoxCollider::addFitted(piece);
  drop(piece, kShieldImpulse);
  cf::soundCue("ArmourOff");
}

void Enemy::LostWeaponAndDead() {
  attackEffect->setActive(false);
  cf::GameObject& hat = *helmet;
  cf::GameObject& arm = *weapon;
  hat.setParent(&level->gameObject(), true);
  arm.setParent(&level->gameObject(), true);
  cf::BoxCollider::addFitted(hat);
  cf::BoxCollider::addFitted(arm);
  drop(hat, kArmourImpulse);
  drop(arm, kArmourImpulse);
  cf::soundCue("ArmourOff");
  // Once the giant has won, the armour still falls but no win follows the loss.
  if (level->GameOver) return;
  // Set before heroWins, whose celebration waits 2 s; a blow landing meanwhile cannot decide the
  // duel again.
  level->GameOver = true;
  // The weapon-loss clip is the giant's death: no "IsDead" here.
  heroWins(false);
}

// These three are registered as event targets above, so they must exist although they do nothing.
void Enemy::AttackEffect() {}
void Enemy::ShowBigMouth() {}
void Enemy::CloseBigMouth() {}

cf::Async Enemy::ShowSpiderWeb() {
  // The silk shot aims at this object's position, so the web appears where the shot was sent.
  spiderWeb->setActive(true);
  co_await cf::wait(1);
  spiderWeb->setActive(false);
}

// ---- the end -------------------------------------------------------------------

cf::Async Enemy::PlayerWin() {
  // The result comes about 5 s after the win: 2 s here, 1 s of camera movement and 2 s in Delay. A
  // loss skips this first wait and takes about 3 s.
  co_await cf::wait(2);
  links::heroAnimator(*level).setTrigger("Win");
  EndGame(true);
}

void Enemy::EndGame(bool value) {
  cf::Transform& camera = links::mainCamera();
  framing::Shot shot;
  // Whoever lost falls flat.
  shot.add(links::heroRoot(*level).gameObject(), cf::Vec3(0), !value);
  // The last argument marks the body to frame as lying down, which is the giant on a win and the
  // hero on a loss.
  shot.add(gameObject(), cf::Vec3(0), value);
  const cf::Vec3 end = links::anchor(*level, &TargetPoint::endPoint).position();
  // The camera keeps its rotation and only changes position, with endPoint as the spot handed to
  // the fitting. The result is scheduled when the move completes.
  cf::tween::move(camera, framing::FitMain(shot, camera.rotation(), end), 1)
      .onComplete(links::whileAlive(this, [value](Enemy& e) { e.Delay(value); }));
}

cf::Async Enemy::Delay(bool value) {
  co_await cf::wait(2);
  links::showOutcome(value);
}
