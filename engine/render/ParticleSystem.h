#pragma once
// A pooled particle emitter; particles are billboards drawn by the renderer.
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace cf {

enum class EmitterShape { Point, Sphere, Cone, Box };

struct Particle {
  Vec3 position{0};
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

  void awake() override;
  void update() override;

  /// Emits `count` particles now.
  void emit(int count);
  void clear();
  int aliveCount() const;
  const std::vector<Particle>& particles() const { return pool_; }
  /// Colour and size of a particle at its age.
  Color colourOf(const Particle& p) const;
  float sizeOf(const Particle& p) const;

 private:
  void spawnOne();
  std::vector<Particle> pool_;
  float carry_ = 0;
  bool burstDone_ = false;
};

}  // namespace cf
