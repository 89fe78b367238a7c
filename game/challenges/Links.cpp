#include "game/challenges/Links.h"

#include "engine/core/Runtime.h"
#include "game/effects/EffectManager.h"
#include "game/flow/Level.h"
#include "game/flow/TargetPoint.h"
#include "game/fusion/PlayerMove.h"
#include "game/ui/UIManager.h"

namespace links {

void missing(const cf::GameObject& where, const char* what) { throw cf::MissingReference(cf::detail::pathOf(where) + ": no " + what); }

cf::Transform& mainCamera() {
  cf::Camera* camera = cf::Camera::main();
  if (!camera) throw cf::MissingReference("no main camera in the scene");
  return camera->transform();
}

cf::Animator& heroAnimator(const Level& level) { return *level.playerMove->ani; }

cf::Transform& heroRoot(const Level& level) { return level.playerMove->transform(); }

// The member pointer lets the caller choose the anchor; the inner dereference yields the Ref, the
// outer one its transform.
cf::Transform& anchor(const Level& level, cf::Ref<cf::Transform> TargetPoint::*which) {
  return *((*level.targetPoint).*which);
}

void showOutcome(bool win) {
  if (win) {
    UIManager::Instance().SetWinPanelActive(true);
    EffectManager::Instance().PlayFireFlowingEffect();
  } else {
    UIManager::Instance().SetLosePanelActive(true);
  }
}

}  // namespace links
