#pragma once
// Seeded random draws. The game's own draws go through one process-wide
// instance so a run with a given seed repeats exactly (simulate --seed).
#include <cstdint>
#include <random>
#include <string>

namespace cf {

class Random {
 public:
  /// The seed the process-wide instance starts from until seed() is called.
  static constexpr uint32_t defaultSeed = 5489u;

  explicit Random(uint32_t seed = defaultSeed);
  void reseed(uint32_t seed);

  /// Includes `a`, excludes `b`; when a > b draws from b + 1 to a; when a == b gives a.
  int range(int a, int b);
  /// Includes both bounds, in either order.
  float range(float a, float b);
  /// In [0, 1], both included.
  float value();

  /// The process-wide instance (main thread only).
  static Random& global();
  /// Reseeds the process-wide instance.
  static void seed(uint32_t seed);

  /// A fresh version-4 GUID, 36 lower-case characters with hyphens. Drawn from
  /// system entropy, never from the seeded streams: names made with it must
  /// differ between runs, and making one must not shift the game's draws.
  static std::string guid();

 private:
  uint32_t below(uint32_t n);  // uniform in [0, n), n > 0

  std::mt19937 engine_;
};

}  // namespace cf
