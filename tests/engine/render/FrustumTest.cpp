#include "engine/render/Frustum.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

namespace cf {
namespace {

TEST(FrustumTest, SeesSpheresInsideOrTouchingEveryPlane) {
  // Looking down -z from the origin: 90 degrees across, near 1, far 100.
  const Frustum frustum(glm::perspective(glm::radians(90.0f), 1.0f, 1.0f, 100.0f));
  struct Case {
    const char* what;
    Vec3 centre;
    float radius;
    bool seen;
  } cases[] = {
      {"in the middle", {0, 0, -10}, 0.5f, true},
      {"behind the camera", {0, 0, 10}, 0.5f, false},
      {"closer than the near plane", {0, 0, -0.2f}, 0.5f, false},
      {"straddling the near plane", {0, 0, -0.8f}, 0.5f, true},
      {"beyond the far plane", {0, 0, -101}, 0.5f, false},
      {"straddling the far plane", {0, 0, -100.3f}, 0.5f, true},
      {"left of the view", {-12, 0, -10}, 0.5f, false},
      {"poking in from the left", {-10.5f, 0, -10}, 0.5f, true},
      {"above the view", {0, 12, -10}, 0.5f, false},
      {"below the view", {0, -12, -10}, 0.5f, false},
      {"right of the view", {12, 0, -10}, 0.5f, false},
  };
  for (const Case& c : cases) EXPECT_EQ(frustum.sees(c.centre, c.radius), c.seen) << c.what;
}

TEST(FrustumTest, WorldSphereFollowsTheModelsLargestScale) {
  Bounds box{{-1, -1, -1}, {1, 1, 1}};
  const Mat4 model = glm::scale(glm::translate(Mat4(1), {3, 0, 0}), {1, 2, 0.5f});
  const WorldSphere s = worldSphereOf(box, model);
  EXPECT_NEAR(glm::length(s.centre - Vec3(3, 0, 0)), 0.0f, 1e-5f);
  EXPECT_NEAR(s.extent, 2.0f, 1e-5f);
  EXPECT_NEAR(s.radius, std::sqrt(3.0f) * 2.0f, 1e-5f);
}

}  // namespace
}  // namespace cf
