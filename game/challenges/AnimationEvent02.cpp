/*
 * Plays out each hero form's attempt at the coconut as a chain of tweens and callbacks, then hands
 * the form to Coconut, which decides the outcome. Attack serves the giants, the big baby, the
 * strip man and the spirit, while the spiders come in through SpiderAttack and branch once the
 * silk lands. Each branch ends in one reportOutcome call, placed at the step where that form's
 * attempt is over. The references taken in awake from the level's root must be in place before an
 * event arrives.
 */
#include "game/challenges/AnimationEvent02.h"

#include "engine/audio/SoundPlayer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/tween/Tween.h"
#include "game/challenges/Action02.h"
#include "game/challenges/BigMouth.h"
#include "game/challenges/Coconut.h"
#include "game/challenges/LineMesh.h"
#include "game/challenges/Links.h"
#include "game/challenges/Silk.h"
#include "game/flow/Level.h"
#include "game/flow/TargetPoint.h"
#include "game/fusion/PlayerMove.h"

CF_COMPONENT(AnimationEvent02) {
  // Only this link is required: awake dereferences it to find the level, and the level's root then
  // supplies lineMesh and ab.
  t.field("playerMove", &AnimationEvent02::playerMove).required();
  t.field("level", &AnimationEvent02::level);
  t.field("treeTrs", &AnimationEvent02::treeTrs);
  t.field("coconutGo", &AnimationEvent02::coconutGo);
  t.field("lineMesh", &AnimationEvent02::lineMesh);
  t.field("fiantGo", &AnimationEvent02::fiantGo);
  t.field("bigMouthRender", &AnimationEvent02::bigMouthRender);
  t.field("shootTrs", &AnimationEvent02::shootTrs);
  t.field("circleWeb", &AnimationEvent02::circleWeb);
  t.field("cwTrs", &AnimationEvent02::cwTrs);
  t.field("web", &AnimationEvent02::web);
  t.field("webGo", &AnimationEvent02::webGo);
  t.field("ab", &AnimationEvent02::ab);
  t.field("coconutRotateV", &AnimationEvent02::coconutRotateV);
  t.event("Attack", &AnimationEvent02::Attack);
  t.event("SpiderAttack", &AnimationEvent02::SpiderAttack);
  t.event("ShowBigMouth", &AnimationEvent02::ShowBigMouth);
  t.event("CloseBigMouth", &AnimationEvent02::CloseBigMouth);
  t.event("SpiritStartSkill", &AnimationEvent02::SpiritStartSkill);
  t.event("SpiritEndSkill", &AnimationEvent02::SpiritEndSkill);
  t.event("BigMouthAttackStart", &AnimationEvent02::BigMouthAttackStart);
  t.event("BigMouthAttackEnd", &AnimationEvent02::BigMouthAttackEnd);
}

namespace {
constexpr float kShakeSeconds = 1;
const cf::Vec3 kShakeStrength(10, 10, 0);
constexpr int kShakeVibrato = 10;
constexpr float kShakeRandomness = 90;
constexpr float kMoveSeconds = 1;
constexpr float kSpiritCoconutScale = 0.5f;
constexpr float kSpiritLandHeight = 0.15f;
constexpr float kSpinSeconds = 3;
}  // namespace

using links::whileAlive;
using Self = AnimationEvent02;

void AnimationEvent02::awake() {
  level = playerMove->level;
  cf::GameObject& root = level->gameObject();
  lineMesh = root.getComponent<LineMesh>();
  ab = root.getComponent<Action02>();
}

// Coconut waits 2 s before it acts on the form, so the calls that follow a report still run ahead
// of the end sequence.
void AnimationEvent02::reportOutcome() { ab->coconut->OnPlayerAttack(level->playerType); }

// ---- the non-spider attempts -----------------------------------------------------

void AnimationEvent02::Attack() {
  switch (level->playerType) {
    case PlayerType::Giant: return giantAttempt();
    case PlayerType::FireGiant:
      // The outcome is reported from the callback handed to the material change, not straight
      // after the call.
      ab->SetCoconutTreeMaterial(whileAlive(this, [](Self& e) { e.reportOutcome(); }));
      return;
    case PlayerType::BigBaby:
    case PlayerType::StripMan: return failAttempt();
    case PlayerType::Spirit: return spiritAttempt();
    default: return;  // the spiders attempt through SpiderAttack
  }
}

cf::Tween AnimationEvent02::shakeTree() {
  return cf::tween::shakeRotation(*treeTrs, kShakeSeconds, kShakeStrength, kShakeVibrato, kShakeRandomness, true);
}

void AnimationEvent02::giantAttempt() {
  // The steps run one after another: 1 s of shaking, 1 s of falling, then the report and its 2 s
  // wait, so the giant's "Win" comes about 4 s after the event.
  shakeTree().onComplete(whileAlive(this, [](Self& e) { e.dropCoconut(); }));
}

void AnimationEvent02::dropCoconut() {
  cf::tween::move(coconutGo->transform(), links::anchor(*level, &TargetPoint::coconutPlaneTrs).position(), kMoveSeconds)
      .onComplete(whileAlive(this, [](Self& e) {
        cf::soundCue("Land");
        e.reportOutcome();
      }));
}

void AnimationEvent02::failAttempt() {
  shakeTree();  // nothing waits for it
  cf::soundCue("HeadHit");
  // Coconut sets no trigger for these two forms, so their fall has to be started here.
  links::heroAnimator(*level).setTrigger("IsDead");
  fiantGo->setActive(true);
  reportOutcome();
}

void AnimationEvent02::spiritAttempt() {
  cf::Transform& coconut = coconutGo->transform();
  // The coconut is parented to the hero when the move starts, keeping its world pose, so that it
  // travels along when spiritLand moves the hero.
  cf::tween::move(coconut, links::anchor(*level, &TargetPoint::spiritCocountTrs).position(), kMoveSeconds)
      .onStart(whileAlive(this, [](Self& e) { e.coconutGo->transform().setParent(&e.playerMove->transform(), true); }))
      .onComplete(whileAlive(this, [](Self& e) { e.spiritLand(); }));
  // This takes the same 1 s as the move, so the coconut reaches half scale as it arrives.
  cf::tween::scale(coconut, kSpiritCoconutScale, kMoveSeconds);
}

void AnimationEvent02::spiritLand() {
  const cf::Vec3 plane = links::anchor(*level, &TargetPoint::coconutPlaneTrs).position();
  // Only x and z come from the anchor; the height is fixed. With the anchor at (4, 1, 7) the hero
  // lands at (4, 0.15, 7).
  cf::tween::move(playerMove->transform(), cf::Vec3(plane.x, kSpiritLandHeight, plane.z), kMoveSeconds)
      .onComplete(whileAlive(this, [](Self& e) { e.spinThenReport(); }));
}

void AnimationEvent02::spinThenReport() {
  cf::soundCue("Land");
  spinCoconut();
  reportOutcome();
}

void AnimationEvent02::spinCoconut() {
  coconutRotateV = cf::Vec3(0, 360, 0);
  cf::Transform& coconut = coconutGo->transform();
  // A full turn of 360 degrees in 3 s is 120 degrees per second, and linear easing keeps that
  // speed even where one loop meets the next.
  cf::tween::localRotateFull(coconut, coconutRotateV, kSpinSeconds).ease(cf::Ease::Linear).loops(-1);
  // The spin never ends by itself; the level kills it when it goes away.
  level->t = coconut;
}

// ---- the spiders -----------------------------------------------------------------

void AnimationEvent02::SpiderAttack() {
  // Unlike in the duel, the shot faces one object and flies to another.
  silk::Shoot(*this, circleWeb->transform().position(), cwTrs->position(),
              whileAlive(this, [](Self& e) { e.silkHit(); }));
}

void AnimationEvent02::silkHit() {
  // The flying web is used up before the form is looked at, so this happens for either spider.
  silk::Spend(*webGo);
  switch (level->playerType) {
    case PlayerType::FireSpider:
      ab->SetCoconutMaterial(whileAlive(this, [](Self& e) { e.reportOutcome(); }));
      // The line is ended here and not in the callback, which only reports the outcome.
      lineMesh->EndDraw();
      return;
    case PlayerType::SpiderMan: return pullCoconut();
    default: return;  // the line stays drawn
  }
}

void AnimationEvent02::pullCoconut() {
  circleWeb->setActive(true);
  cf::soundCue("CoconutPull");
  // The target is where shootTrs stands when the pull begins, while the line is redrawn on each
  // update between the current positions of shootTrs and the coconut.
  cf::tween::move(coconutGo->transform(), shootTrs->position(), kMoveSeconds)
      .onUpdate(whileAlive(this, [](Self& e) { e.lineMesh->UpdateDraw(*e.shootTrs, e.coconutGo->transform()); }))
      .onComplete(whileAlive(this, [](Self& e) { e.pullDone(); }));
}

void AnimationEvent02::pullDone() {
  // The web and the line belong to the pull alone, so both go before the coconut starts to spin.
  circleWeb->setActive(false);
  lineMesh->EndDraw();
  reportOutcome();
  spinCoconut();
}

// ---- the big mouth ---------------------------------------------------------------

cf::Routine AnimationEvent02::BigMouthAttack() { return bigmouth::Flicker(*this, bigMouthRender); }

void AnimationEvent02::ShowBigMouth() {
  if (level->playerType == PlayerType::BigBaby) bmaCorou = cf::startRoutine(BigMouthAttack());
}

void AnimationEvent02::CloseBigMouth() {
  if (level->playerType != PlayerType::BigBaby || !bmaCorou) return;
  cf::stopRoutine(bmaCorou);
  bmaCorou = {};
  // A stopped routine leaves its last weight behind; a sample at 0.25 s, for example, wrote 50.
  // Writing 0 shuts the mouth.
  bigMouthRender->setBlendShapeWeight(1, 0);
}

// Events of the duel's clips that have no part at the tree.
void AnimationEvent02::SpiritStartSkill() {}
void AnimationEvent02::SpiritEndSkill() {}
void AnimationEvent02::BigMouthAttackStart() {}
void AnimationEvent02::BigMouthAttackEnd() {}
