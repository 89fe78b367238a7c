#include "game/flow/TargetPoint.h"

#include "engine/core/Reflect.h"

CF_COMPONENT(TargetPoint) {
  t.field("electricShockTrs", &TargetPoint::electricShockTrs);
  t.field("materialMixPoint", &TargetPoint::materialMixPoint);
  t.field("cameraTrsOnPlayerMove", &TargetPoint::cameraTrsOnPlayerMove);
  t.field("TargetPointToPlayerMove", &TargetPoint::TargetPointToPlayerMove);
  t.field("PKCameraPoint", &TargetPoint::PKCameraPoint);
  t.field("hitEffectTrs", &TargetPoint::hitEffectTrs);
  t.field("endPoint", &TargetPoint::endPoint);
  t.field("secondMoveTrs", &TargetPoint::secondMoveTrs);
  t.field("flyTargetTrs", &TargetPoint::flyTargetTrs);
  t.field("coconutPlaneTrs", &TargetPoint::coconutPlaneTrs);
  t.field("spiritCocountTrs", &TargetPoint::spiritCocountTrs);
  t.field("targetPointPlayerSecond", &TargetPoint::targetPointPlayerSecond);
}
