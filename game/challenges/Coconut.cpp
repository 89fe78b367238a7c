#include "game/challenges/Coconut.h"

#include "engine/core/Runtime.h"
#include "engine/tween/Tween.h"
#include "game/challenges/Framing.h"
#include "game/challenges/Links.h"
#include "game/flow/Level.h"
#include "game/fusion/PlayerMove.h"

CF_COMPONENT(Coconut) { t.field("level", &Coconut::level).required(); }

namespace {
const cf::Vec3 kCloseUpOffset(5, 2, 0);
constexpr float kLookFraction = 0.3f;
}  // namespace

bool Coconut::Wins(PlayerType type) {
  return type == PlayerType::Giant || type == PlayerType::SpiderMan || type == PlayerType::Spirit;
}

cf::Async Coconut::OnPlayerAttack(PlayerType type) {
  co_await cf::wait(2);
  switch (type) {
    case PlayerType::Giant:
    case PlayerType::SpiderMan:
    case PlayerType::Spirit:
      faceCamera();
      links::heroAnimator(*level).setTrigger("Win");
      EndGame(true);
      break;
    case PlayerType::FireGiant:
    case PlayerType::FireSpider:
      faceCamera();
      links::heroAnimator(*level).setTrigger("Lose");
      EndGame(false);
      break;
    case PlayerType::BigBaby:
    case PlayerType::StripMan:
      // These forms already fell at the tree: no turn, no trigger.
      EndGame(false);
      break;
    default:
      break;  // no form: no panel
  }
}

void Coconut::faceCamera() {
  cf::Transform& hero = links::heroRoot(*level);
  const cf::Vec3 camera = links::mainCamera().position();
  hero.lookAt(cf::Vec3(camera.x, hero.position().y, camera.z));
}

void Coconut::EndGame(bool value) {
  cf::Ref<cf::Transform> hero = links::heroRoot(*level);
  cf::Ref<cf::Transform> camera = links::mainCamera();
  framing::Shot shot;
  shot.add(hero->gameObject());
  shot.add(gameObject());  // the coconut, in the hands or on the ground
  const cf::Vec3 closeUp = hero->position() + kCloseUpOffset;
  cf::Vec3 spot = closeUp;
  cf::Quat look = cf::lookRotation(hero->position() - closeUp, cf::kUp);
  if (!shot.points().empty()) {
    // Looks at the middle of the hero and coconut, and stands back until both are whole.
    look = cf::lookRotation(shot.centre() - closeUp, cf::kUp);
    spot = framing::FitMain(shot, look, closeUp);
  }
  cf::tween::move(*camera, spot, 1)
      .onUpdate([hero, camera, look, framed = !shot.points().empty()] {
        // Ease toward the close-up's direction while closing in.
        cf::Transform& cam = *camera;
        const cf::Quat to = framed ? look : cf::lookRotation(hero->position() - cam.position(), cf::kUp);
        cam.setRotation(glm::slerp(cam.rotation(), to, kLookFraction));
      })
      .onComplete(links::whileAlive(this, [value](Coconut& c) { c.Delay(value); }));
}

cf::Async Coconut::Delay(bool value) {
  co_await cf::wait(2);
  links::showOutcome(value);
}
