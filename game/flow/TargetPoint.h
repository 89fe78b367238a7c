#pragma once
// The named anchors of a level that the hero, the camera and effects move to.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

class TargetPoint : public cf::Component {
 public:
  cf::Ref<cf::Transform> electricShockTrs;
  cf::Ref<cf::Transform> materialMixPoint;
  cf::Ref<cf::Transform> cameraTrsOnPlayerMove;
  cf::Ref<cf::Transform> TargetPointToPlayerMove;
  cf::Ref<cf::Transform> PKCameraPoint;
  cf::Ref<cf::Transform> hitEffectTrs;
  cf::Ref<cf::Transform> endPoint;
  cf::Ref<cf::Transform> secondMoveTrs;
  cf::Ref<cf::Transform> flyTargetTrs;
  cf::Ref<cf::Transform> coconutPlaneTrs;
  cf::Ref<cf::Transform> spiritCocountTrs;
  cf::Ref<cf::Transform> targetPointPlayerSecond;
};
