#include "game/challenges/Action02.h"

#include "engine/audio/SoundPlayer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/io/Log.h"
#include "engine/tween/Tween.h"
#include "game/challenges/Coconut.h"
#include "game/challenges/Framing.h"
#include "game/challenges/Links.h"
#include "game/flow/Level.h"
#include "game/flow/TargetPoint.h"
#include "game/fusion/SelectPlayer.h"

CF_COMPONENT(Action02) {
  t.base<ActionBase>();
  t.field("coconut", &Action02::coconut).required();
  t.field("material", &Action02::material).required();
  t.field("renderers", &Action02::renderers);
  t.field("effect", &Action02::effect);
}

namespace {
constexpr float kSecondMoveSpeedParam = 0.9f;
constexpr float kSecondMoveSeconds = 1;
constexpr float kFlySeconds = 2;
// These index `effect`, so reordering that list in the level data changes which fire starts each
// burn.
constexpr size_t kTreeFire = 0;
constexpr size_t kCoconutFire = 2;
}  // namespace

void Action02::FinishChallenge() {
  CameraMove(links::whileAlive(this, [](Action02& a) { a.AttackCoconut(a.level->playerType); }));
}

void Action02::CameraMove(std::function<void()> action) {
  cf::Transform& camera = links::mainCamera();
  cf::Transform& view = links::anchor(*level, &TargetPoint::PKCameraPoint);
  // The callback hangs on the move alone; the rotation below also takes 1 s, so the view is
  // settled when the hero sets off.
  cf::tween::move(camera, framing::FitMain(challengeShot(), view.rotation(), view.position()), 1).onComplete([action] {
    if (action) action();
  });
  cf::tween::rotate(camera, view.eulerAngles(), 1);
  camera.setParent(&level->transform(), true);
}

framing::Shot Action02::challengeShot() const {
  framing::Shot shot;
  cf::Transform& hero = links::heroRoot(*level);
  shot.add(hero.gameObject());
  // Where the hero goes for the coconut: it stays in view all the way.
  const bool flies = level->playerType == PlayerType::Spirit;
  const cf::Vec3 goal = links::anchor(*level, flies ? &TargetPoint::flyTargetTrs : &TargetPoint::secondMoveTrs).position();
  // The hero is added again, shifted to its destination: standing at x 2 with the goal at x 5, it
  // gets an offset of 3. Without this the shot would fit only its starting place.
  shot.add(hero.gameObject(), goal - hero.position());
  if (Coconut* c = coconut.get()) {
    // The parent is framed so that the whole tree is in view; a coconut without a parent is framed
    // alone.
    const cf::GameObject* tree = c->gameObject().parent();
    shot.add(tree ? *tree : c->gameObject());
  }
  return shot;
}

void Action02::AttackCoconut(PlayerType type) {
  switch (type) {
    case PlayerType::Giant:
    case PlayerType::FireGiant:
    case PlayerType::BigBaby:
    case PlayerType::StripMan:
      return walkHero(links::anchor(*level, &TargetPoint::secondMoveTrs), kSecondMoveSeconds);
    case PlayerType::Spirit:
      return walkHero(links::anchor(*level, &TargetPoint::flyTargetTrs), kFlySeconds);
    case PlayerType::SpiderMan:
    case PlayerType::FireSpider:
      return startGet();
    default:
      return;  // no form, no attempt
  }
}

void Action02::walkHero(cf::Transform& goal, float duration) {
  cf::tween::move(level->selectPlayer->transform(), goal.position(), duration)
      .onStart(links::whileAlive(this, [](Action02& a) { links::heroAnimator(*a.level).setFloat("Speed", kSecondMoveSpeedParam); }))
      .onComplete(links::whileAlive(this, [](Action02& a) {
        links::heroAnimator(*a.level).setFloat("Speed", 0);
        a.startGet();
      }));
}

void Action02::startGet() {
  // Layer 1 carries the coconut action; OnGetExit drops it again when its state exits.
  cf::Animator& hero = links::heroAnimator(*level);
  // The layer needs weight before its action can show.
  hero.setLayerWeight(1, 1);
  hero.setBool("Get", true);
}

// ---- burns ---------------------------------------------------------------------

cf::Async Action02::SetCoconutTreeMaterial(std::function<void()> action) { return burn(kTreeFire, std::move(action)); }

cf::Async Action02::SetCoconutMaterial(std::function<void()> action) { return burn(kCoconutFire, std::move(action)); }

void Action02::activateEffect(size_t index) {
  // An index past the end and an empty entry are treated alike: the error is logged and the burn
  // goes on without that fire.
  cf::GameObject* fire = index < effect.size() ? effect[index].get() : nullptr;
  if (!fire) return cf::log::errorf("{}: Action02.effect[{}] is missing", gameObject().path(), index);
  fire->setActive(true);
}

// At 0 s the first fire and the sound start, at 1 s all the fires are lit, and at 2 s the
// materials change and `action` runs. `action` is taken by value so that it lives in the coroutine
// across both waits.
cf::Async Action02::burn(size_t first, std::function<void()> action) {
  activateEffect(first);
  cf::soundCue("Burn");
  co_await cf::wait(1);
  // Goes over the whole list, including the fire already lit, so a missing first entry is logged
  // twice.
  for (size_t i = 0; i < effect.size(); ++i) activateEffect(i);
  co_await cf::wait(1);
  cf::log::info("树烧焦");
  for (size_t i = 0; i < renderers.size(); ++i) {
    // All renderers share the one material object, so a later change to it would show on each of
    // them.
    if (cf::Renderer* r = renderers[i].get()) r->material = material;
    else cf::log::errorf("{}: Action02.renderers[{}] is missing", gameObject().path(), i);
  }
  if (action) action();
}
