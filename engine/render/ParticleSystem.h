#pragma once
// A pooled particle emitter; particles are billboards drawn by the renderer.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Reflect.h"
#include "engine/math/Math.h"

namespace cf {

/// Where particles start and which way they fly: Point (all directions from the
/// centre), Sphere (inside shapeRadius, outwards), Cone (from a disc of shapeRadius,
/// within coneAngle of local +y), Box (inside a cube of half size shapeRadius, along +y).
enum class EmitterShape { Point, Sphere, Cone, Box };

struct Particle {
  Vec3 position{0};  ///< world space, or the emitter's space when !worldSpace
  Vec3 velocity{0};
  float age = 0, lifetime = 1;
  float size = 0.1f;
  bool alive = false;
};

class ParticleSystem : public Component {
 public:
  // ---- editor fields ----
  bool emitting = true;     ///< the emission switch
  float rate = 20;          ///< particles per second while emitting
  int burst = 0;            ///< particles emitted at once when it starts playing
  float lifetime = 1;       ///< seconds
  float speed = 1;          ///< initial speed along the shape's directions
  float startSize = 0.2f, endSize = 0.05f;
  Color startColour{1, 1, 1, 1}, endColour{1, 1, 1, 0};
  float gravity = 0;        ///< downward acceleration in units/s^2
  EmitterShape shape = EmitterShape::Sphere;
  float shapeRadius = 0.2f;
  float coneAngle = 25;     ///< degrees, for Cone (around local +y)
  bool worldSpace = true;   ///< particles stay where emitted when the emitter moves
  int maxParticles = 128;

  /// Allocates the pool of maxParticles once; the pool never grows.
  void awake() override;
  void update() override;
  /// Deactivation clears the particles; the next activation bursts again.
  void onDisable() override;

  /// Ages, moves and kills particles, then emits (the burst first time) for `dt` seconds.
  void simulate(float dt);
  /// Emits up to `count` particles now (fewer when the pool is full).
  void emit(int count);
  void clear();
  int aliveCount() const { return alive_; }
  int capacity() const { return int(pool_.size()); }
  const std::vector<Particle>& particles() const { return pool_; }
  /// Colour and size of a particle at its age.
  Color colourOf(const Particle& p) const;
  float sizeOf(const Particle& p) const;
  /// Where the renderer draws a particle.
  Vec3 worldPositionOf(const Particle& p) const;

 private:
  void spawnOne();
  void shapeSample(Vec3& position, Vec3& direction) const;
  std::vector<Particle> pool_;
  size_t cursor_ = 0;  // where the search for a free slot starts
  int alive_ = 0;
  float carry_ = 0;
  bool burstDone_ = false;
};

}  // namespace cf

CF_ENUM(cf::EmitterShape, {"Point", cf::EmitterShape::Point}, {"Sphere", cf::EmitterShape::Sphere},
        {"Cone", cf::EmitterShape::Cone}, {"Box", cf::EmitterShape::Box});
