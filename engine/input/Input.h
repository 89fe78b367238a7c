#pragma once
// Pointer and key state for the current frame, fed by SDL or by a script.
#include <array>
#include <vector>

#include "engine/math/Math.h"

namespace cf {

class Input {
 public:
  // ---- state of this frame ----
  bool pointerPressed() const { return pressed_; }
  bool pointerReleased() const { return released_; }
  bool pointerHeld() const { return held_; }
  /// Pixels, origin at the bottom left.
  Vec2 pointerPosition() const { return position_; }
  /// The current (or last) press came from a finger rather than a mouse.
  bool pointerIsTouch() const { return touch_; }
  /// A press of `key` (an SDL keycode; letters are lower-case ASCII) began this frame.
  bool keyPressed(int key) const;
  bool keyHeld(int key) const;

  // ---- feeding (events are applied at the start of the next frame) ----
  /// `touch`: the press comes from a finger (fingers wobble a few pixels).
  void press(Vec2 pixel, bool touch = false);
  void move(Vec2 pixel);
  void release(Vec2 pixel);
  void keyDown(int key);
  void keyUp(int key);

  /// Applies queued events; called by the runtime at the start of a frame.
  /// A press and its release queued together land in two frames.
  void beginFrame();

 private:
  enum class Kind { Press, Move, Release, KeyDown, KeyUp };
  struct Event {
    Kind kind;
    Vec2 pos;
    int key;
    bool touch = false;
  };
  static int slot(int key);

  std::vector<Event> queue_;
  std::vector<Event> later_;
  bool pressed_ = false, released_ = false, held_ = false, touch_ = false;
  Vec2 position_{0};
  std::array<bool, 512> keysHeld_{};
  std::array<bool, 512> keysPressed_{};
};

}  // namespace cf
