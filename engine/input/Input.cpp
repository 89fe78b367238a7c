#include "engine/input/Input.h"

namespace cf {

int Input::slot(int key) {
  if (key >= 0 && key < 256) return key;
  return 256 + (key & 0xff);  // SDL's scancode-masked keys
}

bool Input::keyPressed(int key) const { return keysPressed_[size_t(slot(key))]; }
bool Input::keyHeld(int key) const { return keysHeld_[size_t(slot(key))]; }

void Input::press(Vec2 p, bool touch) { queue_.push_back({Kind::Press, p, 0, touch}); }
void Input::move(Vec2 p) { queue_.push_back({Kind::Move, p, 0}); }
void Input::release(Vec2 p) { queue_.push_back({Kind::Release, p, 0}); }
void Input::keyDown(int key) { queue_.push_back({Kind::KeyDown, {}, key}); }
void Input::keyUp(int key) { queue_.push_back({Kind::KeyUp, {}, key}); }

void Input::beginFrame() {
  pressed_ = released_ = false;
  keysPressed_.fill(false);
  later_.clear();
  for (const Event& e : queue_) {
    // A press after a release (or a release after a press) waits for the next
    // frame, so every press and every release is seen in a frame of its own.
    if ((e.kind == Kind::Press && (pressed_ || released_)) || (e.kind == Kind::Release && released_) ||
        (e.kind == Kind::Release && pressed_) || !later_.empty()) {
      later_.push_back(e);
      continue;
    }
    switch (e.kind) {
      case Kind::Press:
        pressed_ = held_ = true;
        touch_ = e.touch;
        position_ = e.pos;
        break;
      case Kind::Move:
        position_ = e.pos;
        break;
      case Kind::Release:
        released_ = true;
        held_ = false;
        position_ = e.pos;
        break;
      case Kind::KeyDown: {
        const size_t s = size_t(slot(e.key));
        if (!keysHeld_[s]) keysPressed_[s] = true;
        keysHeld_[s] = true;
        break;
      }
      case Kind::KeyUp:
        keysHeld_[size_t(slot(e.key))] = false;
        break;
    }
  }
  queue_.swap(later_);
}

}  // namespace cf
