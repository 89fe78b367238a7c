#pragma once
// On the level's main camera: widens the field of view on narrow screens.
#include "engine/core/Component.h"
#include "game/flow/Data.h"

class CameraFollow : public cf::Component {
 public:
  void awake() override;

  /// Vertical field of view in degrees for a device class.
  static float FieldOfViewFor(Data::DeviceType device);
};
