/*
 * Drives the hero's side of the eating race from paired bite events: EatStart takes up food and
 * EatEnd makes it disappear and plays the effect. The hero's form picks the path through both.
 * Three pieces of state tie the events together: index marks the next piece, isBreak shuts out
 * further bites once the food burns, and level->GameOver lets only the first finish count. Mouth
 * routines are collected in one list so that they can be stopped together.
 */
#include "game/challenges/AnimationEvent03.h"

#include "engine/audio/SoundPlayer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "game/challenges/AI.h"
#include "game/challenges/Action03.h"
#include "game/challenges/BigMouth.h"
#include "game/challenges/Links.h"
#include "game/effects/EffectManager.h"
#include "game/flow/Level.h"
#include "game/ui/UIManager.h"

CF_COMPONENT(AnimationEvent03) {
  t.field("level", &AnimationEvent03::level).required();
  t.field("foods", &AnimationEvent03::foods);
  t.field("renderers", &AnimationEvent03::renderers);
  t.field("material", &AnimationEvent03::material);
  t.field("handTrs", &AnimationEvent03::handTrs);
  t.field("panziTrs", &AnimationEvent03::panziTrs);
  t.field("panziGo", &AnimationEvent03::panziGo);
  t.field("index", &AnimationEvent03::index);
  t.field("isBreak", &AnimationEvent03::isBreak);
  t.field("bigMouthRender", &AnimationEvent03::bigMouthRender);
  t.field("fireGo", &AnimationEvent03::fireGo);
  t.field("eatEfectTrs", &AnimationEvent03::eatEfectTrs);
  t.event("EatStart", &AnimationEvent03::EatStart);
  t.event("EatEnd", &AnimationEvent03::EatEnd);
  t.event("ShowBigMouth", &AnimationEvent03::ShowBigMouth);
  t.event("CloseBigMouth", &AnimationEvent03::CloseBigMouth);
}

namespace {

bool eatsPieceByPiece(PlayerType type) {
  return type == PlayerType::Giant || type == PlayerType::SpiderMan || type == PlayerType::Spirit ||
         type == PlayerType::StripMan;
}

bool isFireForm(PlayerType type) { return type == PlayerType::FireGiant || type == PlayerType::FireSpider; }

}  // namespace

// With 3 pieces, indices 0 to 2 pass and 3 means the food is gone. The sign is tested before the
// cast, since a negative index would turn into a huge unsigned number.
bool AnimationEvent03::hasNextFood() const { return index >= 0 && size_t(index) < foods.size(); }

// ---- a bite starts ---------------------------------------------------------------

void AnimationEvent03::EatStart() {
  // EatEnd does not test GameOver, so a bite already begun when the race is decided can still
  // finish.
  if (isBreak || level->GameOver) return;
  const PlayerType type = level->playerType;
  if (eatsPieceByPiece(type)) takeFood();
  else if (isFireForm(type)) burnStart();
  else if (type == PlayerType::BigBaby) bigBabyStart();
}

// The index stays put here; eatFood advances it, so both halves of a bite handle the same piece.
void AnimationEvent03::takeFood() {
  if (!hasNextFood()) return;
  cf::Transform& piece = foods[size_t(index)]->transform();
  piece.setPosition(handTrs->position());
  // The piece is moved to the hand first and then parented with its world pose kept, so it stays
  // there and follows the hand.
  piece.setParent(&*handTrs, true);
}

void AnimationEvent03::burnStart() {
  fireGo->setActive(true);
  cf::soundCue("Burn");
  // This waits 2 s by itself, so the animator changes below do not wait for the burnt look.
  BurningFood();
  cf::Animator& hero = links::heroAnimator(*level);
  hero.setBool("EatLose", true);
  hero.setBool("Eat", false);
  hero.setTrigger("Lose");
  // From here on EatStart and EatEnd both return at once, so the burning starts only once.
  isBreak = true;
}

void AnimationEvent03::bigBabyStart() {
  cf::Transform& plate = *panziGo;
  plate.setParent(&*panziTrs, true);
  plate.setPosition(panziTrs->position());
  // ShowBigMouth can start another routine and overwrite this handle, which is why startMouth also
  // records each one in mouths_.
  bmaCorou = startMouth();
}

// ---- a bite ends -----------------------------------------------------------------

void AnimationEvent03::EatEnd() {
  if (isBreak) return;
  const PlayerType type = level->playerType;
  if (eatsPieceByPiece(type)) {
    // With no piece left, returning here also skips the eat effect.
    if (!hasNextFood()) return;
    eatFood();
  } else if (type == PlayerType::BigBaby) {
    // A false result means no bite was under way, so no effect is played.
    if (!bigBabyEnd()) return;
  }
  EffectManager::Instance().PlayEatEffect(*eatEfectTrs);
}

void AnimationEvent03::eatFood() {
  foods[size_t(index)]->setActive(false);
  ++index;
}

bool AnimationEvent03::bigBabyEnd() {
  // No mouth routine was ever started: the bite never began.
  if (!bmaCorou) return false;
  stopAllMouths();
  // A bite that ends after the eater has won (or after this win) decides nothing more.
  if (!level->GameOver) {
    // Set before EndGame, so that a later bite end finds the race decided and cannot start a
    // second win.
    level->GameOver = true;
    EndGame();
  }
  // The plate vanishes even when the race was already decided; only the win above depends on
  // GameOver.
  panziGo->gameObject().setActive(false);
  return true;
}

// ---- outcomes --------------------------------------------------------------------

cf::Async AnimationEvent03::BurningFood() {
  co_await cf::wait(2);
  for (const auto& r : renderers) r->material = material;
  cf::GameObject& plate = panziGo->gameObject();
  links::need(plate.getComponent<cf::MeshRenderer>(), plate, "MeshRenderer on the plate").material = material;
}

cf::Async AnimationEvent03::EndGame() {
  links::heroAnimator(*level).setTrigger("Win");
  cf::GameObject& root = level->gameObject();
  // The rival gives up before the wait, so only the win panel is held back by 3 s.
  links::need(root.getComponent<Action03>(), root, "Action03").aI->AILose();
  co_await cf::wait(3);
  UIManager::Instance().SetWinPanelActive(true);
}

// ---- the big mouth ---------------------------------------------------------------

cf::Routine AnimationEvent03::BigMouthAttack() { return bigmouth::Flicker(*this, bigMouthRender); }

cf::RoutineHandle AnimationEvent03::startMouth() {
  const cf::RoutineHandle h = cf::startRoutine(BigMouthAttack());
  mouths_.push_back(h);
  return h;
}

void AnimationEvent03::stopAllMouths() {
  // Stopping bmaCorou alone would miss earlier routines, because the handle holds just the latest
  // one.
  for (cf::RoutineHandle h : mouths_) cf::stopRoutine(h);
  mouths_.clear();
  // The routines leave the last weight in place, so the mouth is closed explicitly.
  bigMouthRender->setBlendShapeWeight(1, 0);
}

void AnimationEvent03::ShowBigMouth() {
  if (level->playerType == PlayerType::BigBaby) bmaCorou = startMouth();
}

void AnimationEvent03::CloseBigMouth() {
  if (level->playerType != PlayerType::BigBaby || !bmaCorou) return;
  stopAllMouths();
  bmaCorou = {};
}
