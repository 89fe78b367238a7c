#pragma once
// An eating-race level for the tests: a computer eater with its plate, food
// and hand food, and the hero's model with its food, plate and fire.
#include <vector>

#include "engine/core/GameObject.h"
#include "game/challenges/AI.h"
#include "game/challenges/Action03.h"
#include "game/challenges/AnimationEvent03.h"
#include "tests/game/challenges/ChallengeScene.h"

namespace chaltest {

// Plain pointers into the built scene, which own nothing. foodLook stays null when the race is
// built without hero food.
struct EatingParts : LevelParts {
  Action03* action = nullptr;
  AI* ai = nullptr;
  cf::GameObject* eater = nullptr;
  cf::Animator* eaterAnimator = nullptr;
  cf::GameObject* eaterPlate = nullptr;
  cf::GameObject* handFood = nullptr;
  cf::GameObject* allFood = nullptr;
  std::vector<cf::GameObject*> firstFood;
  AnimationEvent03* events = nullptr;
  cf::GameObject* plate = nullptr;
  cf::GameObject* hand = nullptr;
  cf::GameObject* holdPoint = nullptr;
  cf::GameObject* fire = nullptr;
  std::vector<cf::GameObject*> foods;
  cf::MeshRenderer* foodLook = nullptr;
};

class EatingFixture : public ChallengeFixture {
 protected:
  EatingParts buildRace(PlayerType form, size_t heroFood = 3, size_t eaterFirstFood = 2) {
    EatingParts r;
    LevelParts base = buildLevel(form, [&](LevelParts& p) {
      r.action = &p.root->addComponent<Action03>();
      cf::GameObject& table = child(*p.root, "Table", {0, 0.8f, 8});
      r.eater = &child(*p.root, "Eater", {0, 0, 9});
      r.eaterAnimator = &r.eater->addComponent<cf::Animator>();
      r.eaterAnimator->controller = standardController();
      r.eaterPlate = &child(table, "EaterPlate", {0.5f, 0, 0.5f});
      r.eaterPlate->transform().setLocalEulerAngles({0, 30, 0});
      r.handFood = &child(*r.eater, "HandFood");
      r.handFood->setActive(false);
      r.allFood = &child(*r.eaterPlate, "AllFood");
      for (size_t i = 0; i < eaterFirstFood; ++i) r.firstFood.push_back(&child(*r.eaterPlate, "First" + std::to_string(i)));
      r.ai = &r.eater->addComponent<AI>();
      r.ai->level = p.level;
      r.ai->handFood = *r.handFood;
      r.ai->panZi = r.eaterPlate->transform();
      for (cf::GameObject* f : r.firstFood) r.ai->firstFood.push_back(*f);
      r.ai->allFood = *r.allFood;
      r.ai->eatEffectTrs = child(*r.eater, "EatEffect", {0, 1.5f, 0}).transform();
      r.action->aI = r.ai;

      r.plate = &child(table, "HeroPlate", {-0.5f, 0, -0.5f});
      r.plate->addComponent<cf::MeshRenderer>();
      r.hand = &child(*p.model, "Hand", {0.3f, 1, 0.3f});
      r.holdPoint = &child(*p.model, "PlateHold", {0, 1.2f, 0.4f});
      r.fire = &child(*r.plate, "Fire");
      r.fire->setActive(false);
      r.events = &p.model->addComponent<AnimationEvent03>();
      r.events->level = p.level;
      for (size_t i = 0; i < heroFood; ++i) {
        r.foods.push_back(&child(*r.plate, "Food" + std::to_string(i), {float(i) * 0.1f, 0.05f, 0}));
        r.events->foods.push_back(*r.foods.back());
      }
      r.foodLook = r.foods.empty() ? nullptr : &r.foods[0]->addComponent<cf::MeshRenderer>();
      if (r.foodLook) r.events->renderers.push_back(r.foodLook);
      r.events->material = burnt;
      r.events->handTrs = r.hand->transform();
      r.events->panziTrs = r.holdPoint->transform();
      r.events->panziGo = r.plate->transform();
      r.events->bigMouthRender = addMouth(*p.model);
      r.events->fireGo = *r.fire;
      r.events->eatEfectTrs = child(*p.model, "EatEffect", {0, 1.5f, 0}).transform();
    });
    static_cast<LevelParts&>(r) = base;
    return r;
  }
};

}  // namespace chaltest
