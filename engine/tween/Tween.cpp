#include "engine/tween/Tween.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Guard.h"
#include "engine/core/Runtime.h"
#include "engine/time/Clock.h"

namespace cf {

// ---- handle ----

TweenData* Tween::data() const { return m_ ? m_->get(index_, gen_) : nullptr; }

Tween& Tween::ease(Ease e) {
  if (auto* d = data()) d->ease = e;
  return *this;
}
Tween& Tween::loops(int count) {
  if (auto* d = data()) d->loops = count;
  return *this;
}
Tween& Tween::onStart(std::function<void()> fn) {
  if (auto* d = data()) d->onStart = std::move(fn);
  return *this;
}
Tween& Tween::onUpdate(std::function<void()> fn) {
  if (auto* d = data()) d->onUpdate = std::move(fn);
  return *this;
}
Tween& Tween::onComplete(std::function<void()> fn) {
  if (auto* d = data()) d->onComplete = std::move(fn);
  return *this;
}
Tween& Tween::link(const Component& owner) {
  if (auto* d = data()) d->link = owner.id();
  return *this;
}
Tween& Tween::link(const GameObject& owner) {
  if (auto* d = data()) d->link = owner.id();
  return *this;
}
bool Tween::isActive() const { return data() != nullptr; }
void Tween::kill() {
  if (auto* d = data()) d->alive = false;
}

// ---- manager ----

TweenManager::TweenManager() {
  pool_.reserve(256);
  free_.reserve(256);
  active_.reserve(256);
}

double TweenManager::now() const { return clock_ ? clock_->time() : time_; }

TweenData* TweenManager::get(uint32_t index, uint32_t gen) {
  if (index >= pool_.size()) return nullptr;
  TweenData& d = pool_[index];
  return d.alive && d.generation == gen ? &d : nullptr;
}

Tween TweenManager::add(TweenData d) {
  uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = uint32_t(pool_.size());
    pool_.emplace_back();
  }
  const uint32_t gen = pool_[index].generation + 1;
  d.generation = gen;
  d.alive = true;
  d.started = false;
  d.startTime = now();
  d.elapsed = 0;
  d.loopsDone = 0;
  d.seed = shakeSeed_++;
  pool_[index] = std::move(d);
  active_.push_back(index);
  return Tween(this, index, gen);
}

void TweenManager::release(uint32_t index) {
  TweenData& d = pool_[index];
  d.alive = false;
  d.onStart = nullptr;
  d.onUpdate = nullptr;
  d.onComplete = nullptr;
  d.setter = nullptr;
  d.getter = nullptr;
  free_.push_back(index);
}

int TweenManager::kill(const Transform& target) {
  int n = 0;
  for (uint32_t i : active_) {
    TweenData& d = pool_[i];
    if (d.alive && d.hasTarget && d.target.id() == target.id()) {
      d.alive = false;
      ++n;
    }
  }
  return n;
}

void TweenManager::killTree(const Transform& root) {
  for (uint32_t i : active_) {
    TweenData& d = pool_[i];
    if (!d.alive || !d.hasTarget) continue;
    Transform* t = d.target.get();
    if (!t || t->isChildOf(root)) d.alive = false;
  }
}

int TweenManager::activeCount() const {
  int n = 0;
  for (uint32_t i : active_) n += pool_[i].alive ? 1 : 0;
  return n;
}

// The object a failing callback is reported on: the target's.
const GameObject* TweenManager::subject(const TweenData& d) {
  const Transform* t = d.hasTarget ? d.target.get() : nullptr;
  return t ? &t->gameObject() : nullptr;
}

// The target and the linked owner must exist and not be marked for destruction.
bool TweenManager::alive(const TweenData& d) const {
  if (d.hasTarget) {
    const Transform* t = d.target.get();
    if (!t || t->gameObject().isMarked()) return false;
  }
  if (d.link) {
    const Object* o = Object::find(d.link);
    if (!o) return false;
    if (o->kind() == ObjectKind::Component && static_cast<const Component*>(o)->isMarked()) return false;
    if (o->kind() == ObjectKind::GameObject && static_cast<const GameObject*>(o)->isMarked()) return false;
  }
  return true;
}

void TweenManager::fire(uint32_t index, std::function<void()> TweenData::*slot, const char* what) {
  if (!(pool_[index].*slot)) return;
  // Moved out while it runs: the callback may kill this tween or make others
  // (which may move the pool).
  const uint32_t gen = pool_[index].generation;
  std::function<void()> fn = std::move(pool_[index].*slot);
  pool_[index].*slot = nullptr;
  guarded(what, subject(pool_[index]), [&] { fn(); });
  TweenData& d = pool_[index];
  if (d.alive && d.generation == gen && !(d.*slot)) d.*slot = std::move(fn);
}

void TweenManager::update(float dt) {
  if (!clock_) time_ += dt;
  // Tweens made by callbacks during this pass start in this pass too.
  for (size_t k = 0; k < active_.size(); ++k) step(active_[k]);
  size_t w = 0;
  for (size_t k = 0; k < active_.size(); ++k) {
    const uint32_t i = active_[k];
    if (pool_[i].alive) {
      active_[w++] = i;
    } else {
      release(i);
    }
  }
  active_.resize(w);
}

void TweenManager::begin(uint32_t index) {
  TweenData& d = pool_[index];
  if (d.kind == TweenKind::Float) {
    if (!d.getter) return;
    // The getter may make tweens (and move the pool) while it runs.
    std::function<float()> get = std::move(d.getter);
    float v = 0;
    guarded("tween getter", subject(d), [&] { v = get(); });
    pool_[index].from = Vec3(v);
    pool_[index].getter = std::move(get);
    return;
  }
  Transform* t = d.target.get();
  switch (d.kind) {
    case TweenKind::Move: d.from = t->position(); break;
    case TweenKind::LocalMove: d.from = t->localPosition; break;
    case TweenKind::MoveAxis: d.from = Vec3(t->position()[d.axis]); break;
    case TweenKind::LocalMoveAxis: d.from = Vec3(t->localPosition[d.axis]); break;
    case TweenKind::Rotate: d.fromRot = t->rotation(); break;
    case TweenKind::LocalRotate: d.fromRot = t->localRotation; break;
    case TweenKind::RotateFull: d.from = t->eulerAngles(); break;
    case TweenKind::LocalRotateFull: d.from = t->localEulerAngles(); break;
    case TweenKind::Scale: d.from = t->localScale; break;
    case TweenKind::LookAt: {
      d.fromRot = t->rotation();
      const Vec3 dir = d.to - t->position();
      d.toRot = glm::length(dir) < 1e-6f ? d.fromRot : lookRotation(dir);
      break;
    }
    case TweenKind::ShakeRotation: d.fromRot = t->localRotation; break;
    case TweenKind::Float: break;
  }
}

namespace {
float hash01(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352dU;
  x ^= x >> 15;
  x *= 0x846ca68bU;
  x ^= x >> 16;
  return float(x & 0xffffff) / float(0xffffff);
}
}  // namespace

void TweenManager::applyShake(TweenData& d, Transform& tr, float t) {
  if (t >= 1) {
    tr.localRotation = d.fromRot;
    return;
  }
  // Swings between random offsets that alternate in sign and fade out; the
  // first and last keys are the start rotation itself.
  const int n = std::max(2, int(std::round(float(d.vibrato) * d.duration)));
  const float pos = t * float(n);
  const int k = std::min(int(pos), n - 1);
  auto offset = [&](int i) -> Vec3 {
    if (i < 0 || i >= n - 1) return Vec3(0);
    const float fade = d.fadeOut ? 1.0f - float(i) / float(n) : 1.0f;
    const float spread = std::clamp(d.randomness / 180.0f, 0.0f, 1.0f);
    Vec3 dir;
    for (int a = 0; a < 3; ++a) {
      const float sign = (i + a) % 2 == 0 ? 1.0f : -1.0f;
      const float r = hash01(d.seed * 2654435761U + uint32_t(i * 3 + a));
      dir[a] = sign * (1.0f - spread + spread * r);
    }
    return dir * d.strength * fade;
  };
  const Vec3 off = glm::mix(offset(k - 1), offset(k), pos - float(k));
  tr.localRotation = d.fromRot * quatFromEuler(off);
}

void TweenManager::apply(uint32_t index, float t) {
  TweenData& d = pool_[index];
  const float e = applyEase(d.ease, t);
  if (d.kind == TweenKind::Float) {
    if (!d.setter) return;
    // The setter may make tweens (and move the pool) while it runs.
    std::function<void(float)> set = std::move(d.setter);
    const float v = glm::mix(d.from.x, d.to.x, e);
    guarded("tween setter", subject(d), [&] { set(v); });
    pool_[index].setter = std::move(set);
    return;
  }
  Transform* tr = d.target.get();
  switch (d.kind) {
    case TweenKind::Move: tr->setPosition(glm::mix(d.from, d.to, e)); break;
    case TweenKind::LocalMove: tr->localPosition = glm::mix(d.from, d.to, e); break;
    case TweenKind::MoveAxis: {
      Vec3 p = tr->position();
      p[d.axis] = glm::mix(d.from.x, d.to.x, e);
      tr->setPosition(p);
      break;
    }
    case TweenKind::LocalMoveAxis: tr->localPosition[d.axis] = glm::mix(d.from.x, d.to.x, e); break;
    case TweenKind::Rotate:
    case TweenKind::LookAt: tr->setRotation(glm::slerp(d.fromRot, d.toRot, e)); break;
    case TweenKind::LocalRotate: tr->localRotation = glm::slerp(d.fromRot, d.toRot, e); break;
    case TweenKind::RotateFull: tr->setRotation(quatFromEuler(glm::mix(d.from, d.to, e))); break;
    case TweenKind::LocalRotateFull: tr->localRotation = quatFromEuler(glm::mix(d.from, d.to, e)); break;
    case TweenKind::Scale: tr->localScale = glm::mix(d.from, d.to, e); break;
    case TweenKind::ShakeRotation: applyShake(d, *tr, t); break;
    case TweenKind::Float: break;
  }
}

void TweenManager::step(uint32_t index) {
  TweenData& d = pool_[index];
  if (!d.alive) return;
  if (!alive(d)) {
    d.alive = false;  // its target or owner is gone: no callbacks
    return;
  }
  const uint32_t gen = d.generation;
  auto stillMine = [&] { return pool_[index].alive && pool_[index].generation == gen && alive(pool_[index]); };
  if (!d.started) {
    // The first update reads the start value.
    d.started = true;
    begin(index);
    fire(index, &TweenData::onStart, "tween onStart");
    if (!stillMine()) return;
  }
  if (!advance(index) || !stillMine()) return;
  TweenData& f = pool_[index];
  ++f.loopsDone;
  if (f.loops < 0 || f.loopsDone < f.loops) return restart(index);
  finish(index);
}

// Applies the current progress; true when the loop reached its end.
bool TweenManager::advance(uint32_t index) {
  TweenData& d = pool_[index];
  const uint32_t gen = d.generation;
  d.elapsed = now() - d.startTime;
  // Made in this frame: its first update counts no time.
  if (d.duration > 0 && d.elapsed <= 0) return false;
  const bool end = d.elapsed >= double(d.duration) - kTimeSlack;
  const float t = end ? 1.0f : float(d.elapsed / double(d.duration));
  apply(index, t);
  fire(index, &TweenData::onUpdate, "tween onUpdate");
  return end && pool_[index].generation == gen;
}

// Back to the start value, carrying the time past the end into the next loop.
void TweenManager::restart(uint32_t index) {
  TweenData& d = pool_[index];
  d.startTime = d.duration > 0 ? d.startTime + double(d.duration) : now();
  d.elapsed = std::max(0.0, now() - d.startTime);
  const float u = d.duration > 0 ? float(std::min(d.elapsed / double(d.duration), 1.0)) : 0.0f;
  apply(index, u);
}

void TweenManager::finish(uint32_t index) {
  TweenData& d = pool_[index];
  d.alive = false;
  if (!d.onComplete) return;
  std::function<void()> done = std::move(d.onComplete);
  d.onComplete = nullptr;
  const GameObject* who = subject(d);
  guarded("tween onComplete", who, [&] { done(); });
}

// ---- shortcuts ----

namespace tween {
namespace {
Tween make(Transform& t, TweenKind kind, Vec3 to, float duration, int axis = 0) {
  TweenData d;
  d.kind = kind;
  d.axis = axis;
  d.target = Ref<Transform>(t);
  d.to = to;
  d.duration = duration;
  return Runtime::current().tweens().add(std::move(d));
}
Tween makeRot(Transform& t, TweenKind kind, const Vec3& euler, float duration) {
  TweenData d;
  d.kind = kind;
  d.target = Ref<Transform>(t);
  d.to = euler;
  d.toRot = quatFromEuler(euler);
  d.duration = duration;
  return Runtime::current().tweens().add(std::move(d));
}
}  // namespace

Tween move(Transform& t, const Vec3& to, float d) { return make(t, TweenKind::Move, to, d); }
Tween localMove(Transform& t, const Vec3& to, float d) { return make(t, TweenKind::LocalMove, to, d); }
Tween moveAxis(Transform& t, int axis, float to, float d) { return make(t, TweenKind::MoveAxis, Vec3(to), d, axis); }
Tween localMoveAxis(Transform& t, int axis, float to, float d) {
  return make(t, TweenKind::LocalMoveAxis, Vec3(to), d, axis);
}
Tween rotate(Transform& t, const Vec3& e, float d) { return makeRot(t, TweenKind::Rotate, e, d); }
Tween localRotate(Transform& t, const Vec3& e, float d) { return makeRot(t, TweenKind::LocalRotate, e, d); }
Tween rotateFull(Transform& t, const Vec3& e, float d) { return makeRot(t, TweenKind::RotateFull, e, d); }
Tween localRotateFull(Transform& t, const Vec3& e, float d) { return makeRot(t, TweenKind::LocalRotateFull, e, d); }
Tween scale(Transform& t, const Vec3& to, float d) { return make(t, TweenKind::Scale, to, d); }
Tween lookAt(Transform& t, const Vec3& p, float d) { return make(t, TweenKind::LookAt, p, d); }

Tween shakeRotation(Transform& t, float duration, const Vec3& strength, int vibrato, float randomness, bool fadeOut) {
  TweenData d;
  d.kind = TweenKind::ShakeRotation;
  d.target = Ref<Transform>(t);
  d.duration = duration;
  d.strength = strength;
  d.vibrato = vibrato;
  d.randomness = randomness;
  d.fadeOut = fadeOut;
  d.ease = Ease::Linear;
  return Runtime::current().tweens().add(std::move(d));
}

Tween value(std::function<float()> getter, std::function<void(float)> setter, float to, float duration, Transform* owner) {
  TweenData d;
  d.kind = TweenKind::Float;
  d.getter = std::move(getter);
  d.setter = std::move(setter);
  d.to = Vec3(to);
  d.duration = duration;
  d.hasTarget = owner != nullptr;
  if (owner) d.target = Ref<Transform>(*owner);
  return Runtime::current().tweens().add(std::move(d));
}

int kill(const Transform& t) { return Runtime::current().tweens().kill(t); }
}  // namespace tween

}  // namespace cf
