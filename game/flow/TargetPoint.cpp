/*
 * Exposes a level's anchor transforms as named fields; there is no behaviour here, and other code
 * reads the references.
 */
#include "game/flow/TargetPoint.h"

#include "engine/core/Reflect.h"

// All twelve anchors are required whatever the level's type. A new anchor needs a line here as
// well as a member, and the string is its name in the data, spelling included.
CF_COMPONENT(TargetPoint) {
  t.field("electricShockTrs", &TargetPoint::electricShockTrs).required();
  t.field("materialMixPoint", &TargetPoint::materialMixPoint).required();
  t.field("cameraTrsOnPlayerMove", &TargetPoint::cameraTrsOnPlayerMove).required();
  t.field("TargetPointToPlayerMove", &TargetPoint::TargetPointToPlayerMove).required();
  t.field("PKCameraPoint", &TargetPoint::PKCameraPoint).required();
  t.field("hitEffectTrs", &TargetPoint::hitEffectTrs).required();
  t.field("endPoint", &TargetPoint::endPoint).required();
  t.field("secondMoveTrs", &TargetPoint::secondMoveTrs).required();
  t.field("flyTargetTrs", &TargetPoint::flyTargetTrs).required();
  t.field("coconutPlaneTrs", &TargetPoint::coconutPlaneTrs).required();
  t.field("spiritCocountTrs", &TargetPoint::spiritCocountTrs).required();
  t.field("targetPointPlayerSecond", &TargetPoint::targetPointPlayerSecond).required();
}
