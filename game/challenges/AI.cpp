/*
 * Plays the eater's side of the race from its clip's events: the first EatEnd hides the first
 * food, a later one hides the rest and, after the hand food's second, tries to end the level as
 * the hero's loss. The level's GameOver flag decides the race, as the loss is declared only if it
 * is still unset by then.
 */
#include "game/challenges/AI.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "game/challenges/Links.h"
#include "game/effects/EffectManager.h"
#include "game/flow/Level.h"
#include "game/ui/UIManager.h"

CF_COMPONENT(AI) {
  t.field("isEnd", &AI::isEnd);
  t.field("isFirst", &AI::isFirst);
  t.field("level", &AI::level).required();
  t.field("handFood", &AI::handFood).required();
  t.field("ani", &AI::ani);
  t.field("panZi", &AI::panZi).required();
  t.field("panZiTrs", &AI::panZiTrs).required();
  t.field("panziStartPos", &AI::panziStartPos);
  t.field("firstFood", &AI::firstFood);
  t.field("allFood", &AI::allFood).required();
  t.field("eatEffectTrs", &AI::eatEffectTrs);
  t.event("EatStart", &AI::EatStart);
  t.event("EatEnd", &AI::EatEnd);
}

void AI::awake() {
  ani = getComponent<cf::Animator>();
  // Taken before the plate is moved in play, since AILose puts it back to this pose.
  panziStartPos = panZi->position();
  panziRotation = panZi->rotation();
}

void AI::EatStart() { isFirst = false; }

void AI::EatEnd() {
  if (!isEnd) {
    isEnd = true;
    for (const auto& food : firstFood) food->setActive(false);
    EatHandFood(false);
  } else {
    allFood->setActive(false);
    EatHandFood(true);
  }
}

cf::Async AI::EatHandFood(bool value) {
  handFood->setActive(true);
  EffectManager::Instance().PlayEatEffect(*eatEffectTrs);
  co_await cf::wait(1);
  handFood->setActive(false);
  if (value) EndGame();
}

cf::Async AI::EndGame() {
  // Tested after the one-second wait, so a win the hero gets during that second stands. The flag
  // is then set before the three-second wait, so the result is fixed well before the panel
  // appears.
  if (level->GameOver) co_return;
  level->GameOver = true;
  ani->setTrigger("Win");
  links::heroAnimator(*level).setTrigger("Lose");
  co_await cf::wait(3);
  UIManager::Instance().SetLosePanelActive(true);
}

void AI::AILose() {
  cf::Transform& plate = *panZi;
  // The plate leaves its old parent first, so that parent's motion no longer carries it away from
  // the pose written next.
  plate.setParent(&level->transform(), true);
  plate.setPosition(panziStartPos);
  plate.setRotation(panziRotation);
  ani->setBool("Eat", false);
}
