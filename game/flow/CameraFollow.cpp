#include "game/flow/CameraFollow.h"

#include "engine/core/Reflect.h"
#include "engine/io/Log.h"
#include "engine/render/Camera.h"

CF_COMPONENT(CameraFollow) {}

void CameraFollow::awake() {
  cf::Camera* camera = getComponent<cf::Camera>();
  if (!camera) {
    cf::log::errorf("{}: CameraFollow needs a Camera on its own object", objectPath());
    return;
  }
  camera->fieldOfView = FieldOfViewFor(Data::CurrentDevice());
}

float CameraFollow::FieldOfViewFor(Data::DeviceType device) {
  switch (device) {
    case Data::DeviceType::AndroidNarrow:
      return 66;
    case Data::DeviceType::iPhoneX:
    case Data::DeviceType::SuperNarrow:
      return 68;
    // Both keep the 60 degrees returned below.
    case Data::DeviceType::iPad:
    case Data::DeviceType::Normal:
      break;
  }
  return 60;
}
