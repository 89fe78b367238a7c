#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/io/Random.h"

namespace cf {

CF_COMPONENT(ParticleSystem) {
  t.field("emitting", &ParticleSystem::emitting)
      .field("rate", &ParticleSystem::rate).range(0, 10000)
      .field("burst", &ParticleSystem::burst).range(0, 10000)
      .field("lifetime", &ParticleSystem::lifetime).range(0, 600)
      .field("speed", &ParticleSystem::speed)
      .field("startSize", &ParticleSystem::startSize)
      .field("endSize", &ParticleSystem::endSize)
      .field("startColour", &ParticleSystem::startColour)
      .field("endColour", &ParticleSystem::endColour)
      .field("gravity", &ParticleSystem::gravity)
      .field("shape", &ParticleSystem::shape)
      .field("shapeRadius", &ParticleSystem::shapeRadius)
      .field("coneAngle", &ParticleSystem::coneAngle)
      .field("worldSpace", &ParticleSystem::worldSpace)
      .field("maxParticles", &ParticleSystem::maxParticles).range(0, 10000);
}

namespace {

constexpr float kTwoPi = 6.28318530718f;

Vec3 randomUnit(Random& r) {
  const float z = r.range(-1.0f, 1.0f);
  const float phi = r.range(0.0f, kTwoPi);
  const float s = std::sqrt(std::max(0.0f, 1 - z * z));
  return {s * std::cos(phi), z, s * std::sin(phi)};
}

// Uniform over the cap of directions within `degrees` of +y.
Vec3 randomInCone(Random& r, float degrees) {
  const float cosMax = std::cos(glm::radians(std::clamp(degrees, 0.0f, 180.0f)));
  const float y = r.range(cosMax, 1.0f);
  const float phi = r.range(0.0f, kTwoPi);
  const float s = std::sqrt(std::max(0.0f, 1 - y * y));
  return {s * std::cos(phi), y, s * std::sin(phi)};
}

}  // namespace

void ParticleSystem::awake() {
  pool_.assign(size_t(std::max(0, maxParticles)), Particle{});
  alive_ = 0;
  cursor_ = 0;
}

void ParticleSystem::update() { simulate(float(Runtime::current().clock().deltaTime())); }

void ParticleSystem::onDisable() {
  clear();
  burstDone_ = false;
  carry_ = 0;
}

void ParticleSystem::simulate(float dt) {
  // Most emitters sit idle with an empty pool: nothing to age.
  if (alive_ > 0) {
    const Vec3 fall = worldSpace ? Vec3(0, -gravity, 0) : glm::inverse(transform().rotation()) * Vec3(0, -gravity, 0);
    int left = alive_;  // the pool is scanned only as far as its last live particle
    for (size_t i = 0; left > 0 && i < pool_.size(); ++i) {
      Particle& p = pool_[i];
      if (!p.alive) continue;
      --left;
      p.age += dt;
      if (p.age >= p.lifetime) {
        p.alive = false;
        --alive_;
        continue;
      }
      p.velocity += fall * dt;
      p.position += p.velocity * dt;
      p.size = sizeOf(p);
    }
  }
  if (!burstDone_) {
    burstDone_ = true;
    if (emitting) emit(burst);
  }
  if (!emitting || rate <= 0) {
    carry_ = 0;
    return;
  }
  carry_ += rate * dt;
  const int n = int(carry_);
  carry_ -= float(n);
  emit(n);
}

void ParticleSystem::emit(int count) {
  for (int i = 0; i < count && alive_ < int(pool_.size()); ++i) spawnOne();
}

void ParticleSystem::spawnOne() {
  while (pool_[cursor_].alive) cursor_ = (cursor_ + 1) % pool_.size();
  Particle& p = pool_[cursor_];
  cursor_ = (cursor_ + 1) % pool_.size();
  Vec3 position, direction;
  shapeSample(position, direction);
  if (worldSpace) {
    position = transform().transformPoint(position);
    direction = transform().rotation() * direction;
  }
  p.position = position;
  p.velocity = direction * speed;
  p.age = 0;
  p.lifetime = std::max(lifetime, 1e-4f);
  p.size = startSize;
  p.alive = true;
  ++alive_;
}

void ParticleSystem::shapeSample(Vec3& position, Vec3& direction) const {
  Random& r = Random::global();
  switch (shape) {
    case EmitterShape::Point:
      position = Vec3(0);
      direction = randomUnit(r);
      return;
    case EmitterShape::Sphere:
      direction = randomUnit(r);
      position = direction * (shapeRadius * std::cbrt(r.value()));
      return;
    case EmitterShape::Cone: {
      const float d = shapeRadius * std::sqrt(r.value());
      const float phi = r.range(0.0f, kTwoPi);
      position = Vec3(d * std::cos(phi), 0, d * std::sin(phi));
      direction = randomInCone(r, coneAngle);
      return;
    }
    case EmitterShape::Box:
      position = Vec3(r.range(-shapeRadius, shapeRadius), r.range(-shapeRadius, shapeRadius), r.range(-shapeRadius, shapeRadius));
      direction = kUp;
      return;
  }
}

void ParticleSystem::clear() {
  for (Particle& p : pool_) p.alive = false;
  alive_ = 0;
}

Color ParticleSystem::colourOf(const Particle& p) const {
  const float t = p.lifetime > 0 ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 1.0f;
  return glm::mix(startColour, endColour, t);
}

float ParticleSystem::sizeOf(const Particle& p) const {
  const float t = p.lifetime > 0 ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 1.0f;
  return startSize + (endSize - startSize) * t;
}

Vec3 ParticleSystem::worldPositionOf(const Particle& p) const {
  return worldSpace ? p.position : transform().transformPoint(p.position);
}

}  // namespace cf
