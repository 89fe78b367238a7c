#pragma once
// Small look-ups the challenge code shares: the main camera, the hero's
// animator and the level's root; and the outcome panels. A missing link throws MissingReference,
// which the runtime logs at the boundary of the engine call.
#include <functional>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

class Level;
class TargetPoint;

namespace links {

/// The main camera's transform.
cf::Transform& mainCamera();
/// The hero's current animator (Level.playerMove.ani).
cf::Animator& heroAnimator(const Level& level);
/// The hero's root transform (the object of Level.playerMove).
cf::Transform& heroRoot(const Level& level);
/// An anchor of the level's TargetPoint.
cf::Transform& anchor(const Level& level, cf::Ref<cf::Transform> TargetPoint::*which);

/// The end of a duel or a coconut: the win panel with the celebration, or the lose panel.
void showOutcome(bool win);

/// Throws the MissingReference `need` throws.
[[noreturn]] void missing(const cf::GameObject& where, const char* what);

/// `*found`, or a MissingReference naming `where` and what was looked for.
template <class T>
T& need(T* found, const cf::GameObject& where, const char* what) {
  if (!found) missing(where, what);
  return *found;
}

/// A callback that runs fn(*self) only while `self` still exists.
template <class T, class F>
std::function<void()> whileAlive(T* self, F fn) {
  return [ref = cf::Ref<T>(self), fn] {
    if (T* alive = ref.get()) fn(*alive);
  };
}

}  // namespace links
