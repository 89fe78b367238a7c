#pragma once
// Colour of a UI image at constant speed. The running value is kept here, not
// read back from the image.
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "game/ui/tween/TavTweenDriverBase.h"

namespace cf {
class UiImage;
}

class TavTweenColorDriver : public TavTweenDriverBase {
 public:
  TavTweenDriverBase& DoColor(cf::Color target, float duration);
  /// To `targetFade` alpha, keeping the image's red, green and blue.
  TavTweenDriverBase& DoFade(float targetFade, float duration);
  void update() override;

 private:
  cf::UiImage* Image();

  cf::Color _target{0};
  cf::Vec4 _speed{0};
  cf::Ref<cf::UiImage> _image;
  cf::Vec4 _nowColor{0};
  cf::Vec4 _targetColor{0};
};
