#pragma once
// Tweens of transforms on game time. The end value is read when a tween is
// made, the start value at its first update; a tween dies quietly with its target
// (and with the object it is linked to). A tween of duration d made at game time t
// completes in the first frame whose game time reaches t + d.
//
//   tween::move(t, goal, 0.5).onComplete([] { ... });
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/tween/Ease.h"

namespace cf {

class Clock;
class Component;
class GameObject;
class TweenManager;

enum class TweenKind : uint8_t {
  Move, LocalMove, MoveAxis, LocalMoveAxis,
  Rotate, LocalRotate, RotateFull, LocalRotateFull,
  Scale, LookAt, ShakeRotation, Float
};

/// Handle of a tween with the fluent setters; harmless once the tween is gone.
class Tween {
 public:
  Tween() = default;
  Tween(TweenManager* m, uint32_t index, uint32_t gen) : m_(m), index_(index), gen_(gen) {}

  Tween& ease(Ease e);
  /// -1 loops without end; each loop restarts from the start value.
  Tween& loops(int count);
  Tween& onStart(std::function<void()> fn);
  Tween& onUpdate(std::function<void()> fn);
  Tween& onComplete(std::function<void()> fn);
  /// Ties the tween to the object its callbacks belong to: it dies quietly, without
  /// callbacks, once that component or object is destroyed.
  Tween& link(const Component& owner);
  Tween& link(const GameObject& owner);
  bool isActive() const;
  /// Stops it without completing.
  void kill();

 private:
  friend class TweenManager;
  struct TweenData* data() const;
  TweenManager* m_ = nullptr;
  uint32_t index_ = 0, gen_ = 0;
};

struct TweenData {
  TweenKind kind = TweenKind::Move;
  Ease ease = Ease::OutQuad;
  Ref<Transform> target;
  Vec3 from{0}, to{0};
  Quat fromRot{1, 0, 0, 0}, toRot{1, 0, 0, 0};
  int axis = 0;
  float duration = 0;
  double startTime = 0;  // game time the current loop began counting
  double elapsed = 0;    // game time into the current loop
  ObjectId link;
  int loops = 1, loopsDone = 0;
  bool started = false, alive = false, hasTarget = true;
  // shake
  Vec3 strength{0};
  int vibrato = 10;
  float randomness = 90;
  bool fadeOut = true;
  uint32_t seed = 0;
  // float tweens
  std::function<void(float)> setter;
  std::function<float()> getter;
  std::function<void()> onStart, onUpdate, onComplete;
  uint32_t generation = 1;
};

class TweenManager {
 public:
  TweenManager();

  /// Game time comes from `clock` (the runtime's); without one, from the sum of update's dt.
  void useClock(const Clock* clock) { clock_ = clock; }
  /// The game time tweens count against.
  double now() const;

  Tween add(TweenData d);
  /// Advances every tween to the current game time (by `dt` seconds without a clock).
  void update(float dt);
  /// Kills the tweens of a transform without completing them; returns how many.
  int kill(const Transform& target);
  /// Kills the tweens of a transform and of everything under it.
  void killTree(const Transform& root);
  int activeCount() const;
  TweenData* get(uint32_t index, uint32_t gen);

 private:
  void step(uint32_t index);
  bool advance(uint32_t index);
  void restart(uint32_t index);
  void finish(uint32_t index);
  void apply(uint32_t index, float t);
  void applyShake(TweenData& d, Transform& tr, float t);
  void begin(uint32_t index);
  bool alive(const TweenData& d) const;
  static const GameObject* subject(const TweenData& d);
  void release(uint32_t index);
  void fire(uint32_t index, std::function<void()> TweenData::*slot, const char* what);

  const Clock* clock_ = nullptr;
  double time_ = 0;
  std::vector<TweenData> pool_;
  std::vector<uint32_t> free_;
  std::vector<uint32_t> active_;
  uint32_t shakeSeed_ = 1;
};

/// Tweens on the current runtime's manager.
namespace tween {
Tween move(Transform& t, const Vec3& to, float duration);
Tween localMove(Transform& t, const Vec3& to, float duration);
/// One axis (0 x, 1 y, 2 z) of the world position.
Tween moveAxis(Transform& t, int axis, float to, float duration);
Tween localMoveAxis(Transform& t, int axis, float to, float duration);
/// To Euler angles the shortest way.
Tween rotate(Transform& t, const Vec3& euler, float duration);
Tween localRotate(Transform& t, const Vec3& euler, float duration);
/// By full angles: from the current Euler angles to `euler` directly (0 to 360 is a whole turn).
Tween rotateFull(Transform& t, const Vec3& euler, float duration);
Tween localRotateFull(Transform& t, const Vec3& euler, float duration);
Tween scale(Transform& t, const Vec3& to, float duration);
inline Tween scale(Transform& t, float to, float duration) { return scale(t, Vec3(to), duration); }
Tween lookAt(Transform& t, const Vec3& point, float duration);
/// Shakes the local rotation; ends at the start rotation.
Tween shakeRotation(Transform& t, float duration, const Vec3& strength, int vibrato = 10, float randomness = 90,
                    bool fadeOut = true);
/// A float from getter() to `to`, written through setter; tied to `owner` when given.
Tween value(std::function<float()> getter, std::function<void(float)> setter, float to, float duration,
            Transform* owner = nullptr);
int kill(const Transform& t);
}  // namespace tween

}  // namespace cf
