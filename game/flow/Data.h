#pragma once
// Stored-setting keys and the device class from the screen's aspect ratio.
#include <cstdint>

#include "engine/core/Reflect.h"

class Data {
 public:
  static constexpr const char* CURRENTLEVEL = "CurrentLevel";
  static constexpr const char* MONEY = "Money";

  enum class DeviceType : int32_t {
    iPad = 0,
    Normal = 1,
    AndroidNarrow = 2,
    iPhoneX = 3,
    SuperNarrow = 4,
  };

  /// The class of the current runtime's screen, worked out on every call.
  static DeviceType CurrentDevice();
  /// The class of a screen of the given size in pixels.
  static DeviceType DeviceFor(int width, int height);
};

CF_ENUM(Data::DeviceType,
        {"iPad", Data::DeviceType::iPad},
        {"Normal", Data::DeviceType::Normal},
        {"AndroidNarrow", Data::DeviceType::AndroidNarrow},
        {"iPhoneX", Data::DeviceType::iPhoneX},
        {"SuperNarrow", Data::DeviceType::SuperNarrow});
