/*
 * Extends the basic level with what the coconut challenge needs. buildCoconut passes a callback to
 * buildLevel, which runs it while the level is inactive; the callback fills the coconut fields,
 * and the common fields are merged in afterwards. The fires write their names into the fixture's
 * fireNotes, so tests can read the order in which they were lit.
 */
#pragma once
// A coconut level for the tests: a tree with its coconut, burnable renderers,
// four fire effects that note the order of their first activation, and the
// coconut event receiver on the hero's model.
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "game/challenges/Action02.h"
#include "game/challenges/AnimationEvent02.h"
#include "game/challenges/Coconut.h"
#include "tests/game/challenges/ChallengeScene.h"

namespace chaltest {

/// Notes its object's name when it first becomes active.
class ActivationNote : public cf::Component {
 public:
  // Not owned. It must be set before the object first becomes active, as awake reads it then; with
  // null nothing is noted.
  std::vector<std::string>* notes = nullptr;
  void awake() override {
    if (notes) notes->push_back(gameObject().name);
  }
};

struct CoconutParts : LevelParts {
  Action02* action = nullptr;
  Coconut* coconut = nullptr;
  AnimationEvent02* events = nullptr;
  cf::GameObject* tree = nullptr;
  cf::GameObject* nut = nullptr;
  cf::GameObject* fiant = nullptr;
  cf::GameObject* circleWeb = nullptr;
  cf::GameObject* webTarget = nullptr;
  cf::GameObject* shoot = nullptr;
  std::vector<cf::GameObject*> fires;
  std::vector<cf::MeshRenderer*> burnable;
};

class CoconutFixture : public ChallengeFixture {
 protected:
  CoconutParts buildCoconut(PlayerType form, size_t fireCount = 4) {
    CoconutParts c;
    LevelParts base = buildLevel(form, [&](LevelParts& p) {
      // Inside this callback the common fields of c are still null, so the level's objects must be
      // taken from p.
      c.action = &p.root->addComponent<Action02>();
      c.action->material = burnt;
      c.tree = &child(*p.root, "Tree", {3, 0, 10});
      // Relative to the tree: with the tree at (3, 0, 10) the nut hangs at (3, 4, 10).
      c.nut = &child(*c.tree, "Coconut", {0, 4, 0});
      c.coconut = &c.nut->addComponent<Coconut>();
      c.coconut->level = p.level;
      c.action->coconut = c.coconut;
      for (cf::GameObject* g : {c.tree, c.nut}) {
        c.burnable.push_back(&g->addComponent<cf::MeshRenderer>());
        // Filled in step with burnable, so both lists hold the tree first and the nut second.
        c.action->renderers.push_back(c.burnable.back());
      }
      for (size_t i = 0; i < fireCount; ++i) {
        cf::GameObject& fire = child(*c.tree, "Fire" + std::to_string(i));
        fire.addComponent<ActivationNote>().notes = &fireNotes;
        // Switched off on its own, so activating the level does not wake it. Its name is noted
        // only when something lights this fire.
        fire.setActive(false);
        c.fires.push_back(&fire);
        c.action->effect.push_back(fire);
      }

      c.fiant = &child(*p.hero, "Faint");
      c.fiant->setActive(false);
      c.circleWeb = &child(*c.tree, "CircleWeb", {0, 4, -0.5f});
      c.circleWeb->setActive(false);
      c.webTarget = &child(*c.tree, "WebTarget", {0, 4, -0.3f});
      c.shoot = &child(*p.model, "Shoot", {0, 1, 0.5f});

      c.events = &p.model->addComponent<AnimationEvent02>();
      c.events->playerMove = p.playerMove;
      c.events->treeTrs = c.tree->transform();
      c.events->coconutGo = *c.nut;
      c.events->fiantGo = *c.fiant;
      c.events->bigMouthRender = addMouth(*p.model);
      c.events->shootTrs = c.shoot->transform();
      c.events->circleWeb = *c.circleWeb;
      c.events->cwTrs = c.webTarget->transform();
      c.events->web = prototype("Web");
    });
    // Assigns only the LevelParts portion, so the fields the callback stored in c survive.
    static_cast<LevelParts&>(c) = base;
    return c;
  }

  // Compares material pointers, so only the shared burnt material counts, not one that looks the
  // same. An empty list gives true.
  bool burntAll(const CoconutParts& c) const {
    for (cf::MeshRenderer* r : c.burnable)
      if (r->material != burnt) return false;
    return true;
  }
  size_t lineCount() {
    size_t n = 0;
    for (const auto& r : scene().roots()) n += r->name == "Line" && !r->isMarked();
    return n;
  }

  // Not cleared between builds: a second level in the same test appends to it, and its fires have
  // the same names again.
  std::vector<std::string> fireNotes;
};

}  // namespace chaltest
