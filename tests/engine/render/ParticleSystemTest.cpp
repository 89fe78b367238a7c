/*
 * Checks the particle emitter inside a real runtime: bursts, steady rate, lifetime, pool size,
 * age-driven looks, gravity and emission shapes. The fixture sets a fixed random seed, then its
 * helper configures the component on a shared object. Tests advance either the whole runtime in
 * frames of 1/60 s or the component alone through simulate, and then read the live count or the
 * particles themselves.
 */
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/ParticleSystem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/core/Runtime.h"
#include "engine/io/Random.h"
#include "tests/support/AllocCounter.h"

namespace cf {
namespace {

constexpr double kFrame = 1.0 / 60.0;

class ParticleSystemTest : public ::testing::Test {
 protected:
  ParticleSystemTest() : emitterObject(runtime.scene().createObject("Sparks")) { Random::seed(7); }

  /// An emitter set up by `setup` before its pool is made (as the loader does).
  ParticleSystem& emitter(const std::function<void(ParticleSystem&)>& setup) {
    emitterObject.setActive(false);
    // Adds a further component to the one shared object, so a test that calls this in a loop has
    // to disable the emitter of the previous pass.
    ParticleSystem& p = emitterObject.addComponent<ParticleSystem>();
    setup(p);
    emitterObject.setActive(true);
    return p;
  }
  void step(int frames) {
    for (int i = 0; i < frames; ++i) runtime.step(kFrame);
  }

  // Must stay declared before emitterObject, which the constructor binds to an object in this
  // runtime's scene.
  Runtime runtime;
  GameObject& emitterObject;
};

TEST_F(ParticleSystemTest, BurstsOnceWhenItStartsAndAgainWhenReactivated) {
  ParticleSystem& p = emitter([](ParticleSystem& s) {
    s.burst = 12;
    s.rate = 0;
    s.lifetime = 10;
  });
  step(1);
  EXPECT_EQ(p.aliveCount(), 12);
  step(30);
  EXPECT_EQ(p.aliveCount(), 12);
  emitterObject.setActive(false);
  EXPECT_EQ(p.aliveCount(), 0);
  emitterObject.setActive(true);
  step(1);
  EXPECT_EQ(p.aliveCount(), 12);
}

TEST_F(ParticleSystemTest, RateEmitsAboutThatManyPerSecondAndStopsWhenSwitchedOff) {
  ParticleSystem& p = emitter([](ParticleSystem& s) {
    s.rate = 30;
    s.lifetime = 5;
  });
  // 60 frames make 1 s, so 30 particles are due; the slack of one allows for rounding at a frame
  // border. None has reached its 5 s lifetime yet.
  step(60);
  EXPECT_NEAR(p.aliveCount(), 30, 1);
  p.emitting = false;
  const int before = p.aliveCount();
  step(60);
  EXPECT_EQ(p.aliveCount(), before);  // no new ones; the old fade out on their own
  // Brings the time since emission stopped to 300 frames, or 5 s, so even the youngest particle
  // has used up its lifetime.
  step(240);
  EXPECT_EQ(p.aliveCount(), 0);
}

TEST_F(ParticleSystemTest, ParticlesDieAtTheEndOfTheirLifetime) {
  ParticleSystem& p = emitter([](ParticleSystem& s) {
    s.burst = 5;
    s.rate = 0;
    // Lies between 29 frames (0.483 s) and 30 frames (0.5 s), so one single step decides between
    // alive and dead.
    s.lifetime = 0.49f;
  });
  step(30);  // emitted in frame 1, 29 frames old
  EXPECT_EQ(p.aliveCount(), 5);
  step(1);
  EXPECT_EQ(p.aliveCount(), 0);
}

TEST_F(ParticleSystemTest, PoolNeverGrowsAndSteadyFramesDoNotAllocate) {
  ParticleSystem& p = emitter([](ParticleSystem& s) {
    s.maxParticles = 16;
    // Both the burst of 40 and the rate (500 x 0.3 s = 150 alive) ask for more than the 16 slots.
    s.burst = 40;
    s.rate = 500;
    s.lifetime = 0.3f;
  });
  const Particle* storage = p.particles().data();
  step(5);
  EXPECT_EQ(p.aliveCount(), 16);
  // Without a working counter the zero below would prove nothing.
  ASSERT_TRUE(test::allocationCounterActive());
  test::AllocScope scope;
  // Calls the component directly so that the rest of the runtime's step is not counted. The 2 s
  // span several lifetimes, so slots are reused.
  for (int i = 0; i < 120; ++i) p.simulate(float(kFrame));
  EXPECT_EQ(scope.count(), 0u);
  EXPECT_EQ(p.capacity(), 16);
  EXPECT_EQ(p.particles().data(), storage);
  EXPECT_LE(p.aliveCount(), 16);
}

TEST_F(ParticleSystemTest, SizeAndColourFollowTheParticlesAge) {
  ParticleSystem& p = emitter([](ParticleSystem& s) {
    s.startSize = 1;
    s.endSize = 0;
    s.startColour = Color(1, 0, 0, 1);
    s.endColour = Color(0, 0, 1, 0);
  });
  Particle q;
  q.lifetime = 2;
  q.age = 0.5f;
  EXPECT_FLOAT_EQ(p.sizeOf(q), 0.75f);
  const Color c = p.colourOf(q);
  EXPECT_FLOAT_EQ(c.r, 0.75f);
  EXPECT_FLOAT_EQ(c.b, 0.25f);
  EXPECT_FLOAT_EQ(c.a, 0.75f);
  // Past the lifetime of 2 the blend stops at the end value; carried on, it would give a size of
  // -1.5.
  q.age = 5;
  EXPECT_FLOAT_EQ(p.sizeOf(q), 0);
}

TEST_F(ParticleSystemTest, GravityPullsWorldDownAndLocalParticlesFollowTheEmitter) {
  // Gravity taken along the emitter's own axes would now push particles up.
  emitterObject.transform().localRotation = quatFromEuler({0, 0, 180});  // upside down
  for (bool world : {true, false}) {
    ParticleSystem& p = emitter([world](ParticleSystem& s) {
      s.shape = EmitterShape::Point;
      s.speed = 0;
      s.burst = 1;
      s.rate = 0;
      s.gravity = 10;
      s.lifetime = 10;
      s.worldSpace = world;
    });
    emitterObject.transform().localPosition = Vec3(0);
    step(30);
    // Moved without another step: a world particle stays at x = 0, a local one is carried to x =
    // 5.
    emitterObject.transform().localPosition = Vec3(5, 0, 0);
    const Particle* live = nullptr;
    for (const Particle& q : p.particles())
      if (q.alive) live = &q;
    ASSERT_NE(live, nullptr);
    const Vec3 at = p.worldPositionOf(*live);
    EXPECT_LT(at.y, -1.0f) << (world ? "world" : "local");  // fell about 10 * 0.5^2 / 2
    EXPECT_NEAR(at.x, world ? 0.0f : 5.0f, 1e-3f) << (world ? "world" : "local");
    emitterObject.setActive(false);
    p.enabled = false;
  }
}

TEST_F(ParticleSystemTest, ShapesPlaceAndAimParticles) {
  struct Case {
    EmitterShape shape;
    std::function<bool(const Vec3& position, const Vec3& direction)> fits;
  };
  const float radius = 0.5f;
  const Case cases[] = {
      {EmitterShape::Point, [](const Vec3& at, const Vec3& dir) { return glm::length(at) < 1e-5f && std::abs(glm::length(dir) - 1) < 1e-4f; }},
      {EmitterShape::Sphere, [&](const Vec3& at, const Vec3& dir) { return glm::length(at) <= radius + 1e-5f && glm::dot(at, dir) >= -1e-5f; }},
      {EmitterShape::Cone, [&](const Vec3& at, const Vec3& dir) {
         return std::abs(at.y) < 1e-5f && glm::length(at) <= radius + 1e-5f && dir.y >= std::cos(glm::radians(25.0f)) - 1e-4f;
       }},
      {EmitterShape::Box, [&](const Vec3& at, const Vec3& dir) {
         return glm::all(glm::lessThanEqual(glm::abs(at), Vec3(radius + 1e-5f))) && glm::length(dir - kUp) < 1e-5f;
       }},
  };
  for (const Case& c : cases) {
    ParticleSystem& p = emitter([&](ParticleSystem& s) {
      s.shape = c.shape;
      s.shapeRadius = radius;
      s.coneAngle = 25;
      // At speed 1 the velocity equals the unit direction, which is what the predicates expect.
      s.speed = 1;
      s.burst = 100;
      s.rate = 0;
    });
    // A step of zero length releases the burst but moves nothing, so positions are still the
    // emitted ones.
    p.simulate(0);
    ASSERT_EQ(p.aliveCount(), 100);
    for (const Particle& q : p.particles()) {
      if (q.alive) {
        EXPECT_TRUE(c.fits(q.position, q.velocity)) << int(c.shape);
      }
    }
    p.clear();
    p.enabled = false;
  }
}

}  // namespace
}  // namespace cf
