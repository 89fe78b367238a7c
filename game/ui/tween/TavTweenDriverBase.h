#pragma once
// Base of the constant-speed tween drivers: a driver animates one value of its
// own object, stays attached when idle and is reused by the next start call.
#include <functional>

#include "engine/core/Component.h"

class TavTweenDriverBase : public cf::Component {
 public:
  /// Makes `completeAction` the completion action, replacing any earlier one.
  TavTweenDriverBase& OnComplete(std::function<void()> completeAction);
  TavTweenDriverBase& ClearCompleteAction();
  /// Seconds left of the running tween; 0 or less when idle.
  float TimeLeft() const { return tweenDuration; }
  bool IsRunning() const { return tweenDuration > 0; }

 protected:
  void InvokeCompleteAction();
  /// Game frame time of this frame (follows the time scale).
  static float FrameTime();
  /// Counts the frame off; true when the tween ran out in it (the caller then writes its target).
  bool Advance(float dt);

  float tweenDuration = 0;
  std::function<void()> _onComplete;
};
