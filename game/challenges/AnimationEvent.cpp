/*
 * Turns the duel's animation events into damage on the giant, spell effects, mouth routines and
 * silk shots. On awake the receiver walks from PlayerMove to the level and on to the line and the
 * giant, and the events then work through those references. Plain blows and the end of a spell
 * hurt the giant at once, while a silk shot hurts it only when its callback reaches silkHit. The
 * damage follows the form the level holds at that moment.
 */
#include "game/challenges/AnimationEvent.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/io/Log.h"
#include "game/challenges/Action01.h"
#include "game/challenges/BigMouth.h"
#include "game/challenges/Enemy.h"
#include "game/challenges/LineMesh.h"
#include "game/challenges/Links.h"
#include "game/challenges/Silk.h"
#include "game/effects/EffectManager.h"
#include "game/flow/Level.h"
#include "game/fusion/PlayerMove.h"

CF_COMPONENT(AnimationEvent) {
  t.field("playerMove", &AnimationEvent::playerMove).required();
  t.field("level", &AnimationEvent::level);
  t.field("lineMesh", &AnimationEvent::lineMesh);
  t.field("enemy", &AnimationEvent::enemy);
  t.field("bigMouthRender", &AnimationEvent::bigMouthRender);
  t.field("shootTrs", &AnimationEvent::shootTrs);
  t.field("web", &AnimationEvent::web);
  t.field("webGo", &AnimationEvent::webGo);
  t.event("Attack", &AnimationEvent::Attack);
  t.event("SpiritStartSkill", &AnimationEvent::SpiritStartSkill);
  t.event("SpiritEndSkill", &AnimationEvent::SpiritEndSkill);
  t.event("BigMouthAttackStart", &AnimationEvent::BigMouthAttackStart);
  t.event("BigMouthAttackEnd", &AnimationEvent::BigMouthAttackEnd);
  t.event("ShowBigMouth", &AnimationEvent::ShowBigMouth);
  t.event("CloseBigMouth", &AnimationEvent::CloseBigMouth);
  t.event("SpiderAttack", &AnimationEvent::SpiderAttack);
}

void AnimationEvent::awake() {
  // This must come first, because the line and the giant are both reached through the level's root
  // object.
  level = playerMove->level;
  cf::GameObject& root = level->gameObject();
  lineMesh = root.getComponent<LineMesh>();
  cf::GameObject& giant = links::need(root.getComponent<Action01>(), root, "Action01").EnemyTrs->gameObject();
  enemy = giant.getComponent<Enemy>();
}

bool AnimationEvent::isBigBaby() const { return level->playerType == PlayerType::BigBaby; }

cf::Routine AnimationEvent::BigMouthAttack() { return bigmouth::Flicker(*this, bigMouthRender); }

void AnimationEvent::stopMouth() {
  // Clearing the handle below makes a second close event return here.
  if (!bmaCorou) return;
  cf::stopRoutine(bmaCorou);
  bmaCorou = {};
}

// ---- blows ---------------------------------------------------------------------

void AnimationEvent::Attack() {
  cf::log::info("Attack");
  enemy->ReduceHP(level->playerType);
}

void AnimationEvent::SpiritStartSkill() {
  cf::Transform& self = transform();
  EffectManager::Instance().SpiritReleaseSpell(self.position() + self.forward() + self.up());
}

void AnimationEvent::SpiritEndSkill() {
  EffectManager::Instance().SpiritFinishSpell();
  // The damage falls at the end of the spell; the start event plays only the effect.
  enemy->ReduceHP(level->playerType);
}

// ---- the big mouth -------------------------------------------------------------

void AnimationEvent::BigMouthAttackStart() {
  // Without this stop, overwriting the handle would leave two routines writing the same blend
  // shape.
  if (bmaCorou) cf::stopRoutine(bmaCorou);
  bmaCorou = cf::startRoutine(BigMouthAttack());
}

void AnimationEvent::BigMouthAttackEnd() { stopMouth(); }

void AnimationEvent::ShowBigMouth() {
  // A routine already running is left to run out.
  if (isBigBaby()) bmaCorou = cf::startRoutine(BigMouthAttack());
}

void AnimationEvent::CloseBigMouth() {
  if (isBigBaby()) stopMouth();
}

// ---- the silk shot -------------------------------------------------------------

void AnimationEvent::SpiderAttack() {
  // The aim is taken now: a moving giant is not followed.
  const cf::Vec3 target = enemy->spiderWeb->transform().position();
  // One point serves both as what the shot faces and as where it flies.
  silk::Shoot(*this, target, target, links::whileAlive(this, [](AnimationEvent& e) { e.silkHit(); }));
}

void AnimationEvent::silkHit() {
  lineMesh->EndDraw();
  enemy->ReduceHP(level->playerType);
  enemy->ShowSpiderWeb();
  // webGo is dereferenced here, so it must be set before the shot's callback runs.
  silk::Spend(*webGo);
}
