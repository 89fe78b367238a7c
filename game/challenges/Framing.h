#pragma once
// Challenge views computed from the actors' bounds: the camera keeps the view's
// direction and moves so that every actor is whole on screen, below the level
// title and the coin counter, on any screen shape.
#include <vector>

#include "engine/math/Math.h"

namespace cf {
class GameObject;
}

namespace framing {

/// World points that must stay on screen: the corners of the actors' meshes.
class Shot {
 public:
  /// The box around every active mesh under `actor`, moved by `offset` (where it
  /// will stand), with room for its clips (raised arms, jumps). With `lying`, also
  /// room for it to fall flat in any direction.
  void add(const cf::GameObject& actor, const cf::Vec3& offset = cf::Vec3(0), bool lying = false);
  void addPoint(const cf::Vec3& p) { points_.push_back(p); }
  const std::vector<cf::Vec3>& points() const { return points_; }
  cf::Vec3 centre() const;

 private:
  std::vector<cf::Vec3> points_;
};

/// The part of the screen left to the view, as fractions of its height and width.
struct SafeArea {
  float top = 0.0f;     // covered at the top (title, coin counter)
  float bottom = 0.0f;  // kept free at the bottom
  float side = 0.0f;    // kept free at each side
};

/// The safe area for the current screen: below the main panel's title and coin counter.
SafeArea CurrentSafeArea();

/// Where a camera with rotation `rotation` and vertical field of view `fovDegrees`
/// stands to show every point of `shot` inside `area` on a screen of `aspect`
/// (width / height), as close as that allows.
cf::Vec3 Fit(const Shot& shot, const cf::Quat& rotation, float fovDegrees, float aspect, const SafeArea& area);

/// Fit for the main camera on the current screen; `fallback` when the actors show no mesh.
cf::Vec3 FitMain(const Shot& shot, const cf::Quat& rotation, const cf::Vec3& fallback);

}  // namespace framing
