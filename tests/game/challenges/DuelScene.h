#pragma once
// A duel level for the tests: the hero facing a giant down the z axis, the
// giant with its armour pieces (rigid bodies, gravity off), web and hit point,
// and the duel's event receiver on the hero's model.
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/render/Primitives.h"
#include "game/challenges/Action01.h"
#include "game/challenges/AnimationEvent.h"
#include "game/challenges/Enemy.h"
#include "game/fusion/PlayerMove.h"
#include "tests/game/challenges/ChallengeScene.h"

namespace chaltest {

struct DuelParts : LevelParts {
  Action01* action = nullptr;
  Enemy* enemy = nullptr;
  cf::GameObject* giant = nullptr;
  cf::Animator* giantAnimator = nullptr;
  cf::GameObject* shield = nullptr;
  cf::GameObject* weapon = nullptr;
  cf::GameObject* helmet = nullptr;
  cf::GameObject* attackEffect = nullptr;
  cf::GameObject* spiderWeb = nullptr;
  AnimationEvent* events = nullptr;
  cf::GameObject* web = nullptr;  // the silk shot's template
};

class DuelFixture : public ChallengeFixture {
 protected:
  /// Hero at z = 2 with striking range `heroRange`; the giant at `giantAt`, facing the hero.
  DuelParts buildDuel(PlayerType form, float heroRange = 1.0f, cf::Vec3 giantAt = {0, 0, 12}) {
    DuelParts d;
    LevelParts base = buildLevel(form, [&](LevelParts& p) {
      d.action = &p.root->addComponent<Action01>();
      d.action->AttackDis = heroRange;
      d.action->player = p.hero->transform();

      d.giant = &child(*p.root, "Giant", giantAt);
      d.giant->transform().setEulerAngles({0, 180, 0});
      d.action->EnemyTrs = d.giant->transform();
      d.giantAnimator = &d.giant->addComponent<cf::Animator>();
      d.giantAnimator->controller = standardController();
      d.shield = &armour(*d.giant, "Shield", {1, 1, 0});
      d.weapon = &armour(*d.giant, "Weapon", {-1, 1, 0});
      d.helmet = &armour(*d.giant, "Helmet", {0, 2, 0});
      d.attackEffect = &child(*d.weapon, "WeaponFire");
      d.spiderWeb = &child(*d.giant, "SpiderWeb", {0, 1.5f, 0});
      d.spiderWeb->setActive(false);
      cf::GameObject& hit = child(*d.giant, "HitPoint", {0, 1, 0});

      d.enemy = &d.giant->addComponent<Enemy>();
      d.enemy->level = p.level;
      d.enemy->hitTrs = hit.transform();
      d.enemy->shield = *d.shield;
      d.enemy->weapon = *d.weapon;
      d.enemy->helmet = *d.helmet;
      d.enemy->attackEffect = *d.attackEffect;
      d.enemy->spiderWeb = *d.spiderWeb;

      d.web = &prototype("Web");
      d.events = &p.model->addComponent<AnimationEvent>();
      d.events->playerMove = p.playerMove;
      d.events->bigMouthRender = addMouth(*p.model);
      d.events->shootTrs = child(*p.model, "Shoot", {0, 1, 0.5f}).transform();
      d.events->web = *d.web;
    });
    static_cast<LevelParts&>(d) = base;
    return d;
  }

  /// The hero has arrived: the duel camera moves for 1 s, then both fighters act.
  void beginDuel(DuelParts& d) {
    d.action->FinishChallenge();
    stepSeconds(1.0);
    stepFrames(1);
  }

  cf::GameObject& armour(cf::GameObject& giant, const char* name, cf::Vec3 at) {
    cf::GameObject& piece = child(giant, name, at);
    piece.addComponent<cf::MeshFilter>().mesh = std::make_shared<cf::Mesh>(cf::primitives::box(cf::Vec3(0.5f)));
    piece.addComponent<cf::RigidBody>().useGravity = false;
    return piece;
  }
};

}  // namespace chaltest
