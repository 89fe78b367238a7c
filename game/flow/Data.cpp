/*
 * Sorts screens into device classes by height divided by width, so the bands describe portrait
 * screens.
 */
#include "game/flow/Data.h"

#include "engine/core/Runtime.h"

Data::DeviceType Data::CurrentDevice() {
  const cf::Screen& screen = cf::Runtime::current().screen();
  return DeviceFor(screen.width, screen.height);
}

Data::DeviceType Data::DeviceFor(int width, int height) {
  if (width <= 0 || height <= 0) return DeviceType::Normal;
  const float ratio = static_cast<float>(height) / static_cast<float>(width);
  // The bounds are exclusive and ratios between bands end as Normal: 1080x1920 gives 1.78, Normal;
  // 1125x2436 gives 2.17, iPhoneX; 1000x1500 gives 1.5, Normal.
  if (ratio > 1.3f && ratio < 1.4f) return DeviceType::iPad;
  if (ratio > 1.7f && ratio < 1.8f) return DeviceType::Normal;
  if (ratio > 1.8f && ratio < 2.1f) return DeviceType::AndroidNarrow;
  if (ratio > 2.1f && ratio < 2.2f) return DeviceType::iPhoneX;
  if (ratio > 2.2f) return DeviceType::SuperNarrow;
  return DeviceType::Normal;
}
