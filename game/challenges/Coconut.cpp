#include "game/challenges/Coconut.h"

#include "engine/core/Runtime.h"
#include "engine/tween/Tween.h"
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
  cf::tween::move(*camera, hero->position() + kCloseUpOffset, 1)
      .onUpdate([hero, camera] {
        // Ease toward looking at the hero while closing in.
        cf::Transform& cam = *camera;
        const cf::Quat look = cf::lookRotation(hero->position() - cam.position(), cf::kUp);
        cam.setRotation(glm::slerp(cam.rotation(), look, kLookFraction));
      })
      .onComplete(links::whileAlive(this, [value](Coconut& c) { c.Delay(value); }));
}

cf::Async Coconut::Delay(bool value) {
  co_await cf::wait(2);
  links::showOutcome(value);
}
