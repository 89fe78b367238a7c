/*
 * Checks the rotation helpers against rotations built with glm and by round trips through Euler
 * angles in degrees. Quaternions are compared by the absolute value of their dot product, because
 * q and -q are the same rotation.
 */
#include "engine/math/Math.h"

#include <gtest/gtest.h>

namespace cf {
namespace {

void expectNear(const Vec3& a, const Vec3& b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(MathTest, QuatFromEulerIsYawTimesPitchTimesRoll) {
  const Vec3 e{30, 40, 50};
  const Quat expected = glm::angleAxis(glm::radians(40.0f), kUp) * glm::angleAxis(glm::radians(30.0f), kRight) *
                        glm::angleAxis(glm::radians(50.0f), kForward);
  EXPECT_NEAR(std::abs(glm::dot(quatFromEuler(e), expected)), 1.0f, 1e-6f);
}

TEST(MathTest, EulerRoundTripsAwayFromAndAtTheStraightUpPitch) {
  // The cases at exactly 90 and 270 have no roll: only yaw and roll combined can be recovered
  // there, so the angle-by-angle check needs the whole turn to come back as yaw.
  const Vec3 cases[] = {{0, 0, 0}, {10, 20, 30}, {89, 179, 1}, {89.9f, 10, 20}, {270.2f, 45, 5}, {270, 45, 0}, {90, 30, 0}, {270, 300, 0}};
  for (const Vec3& e : cases) {
    const Vec3 back = eulerFromQuat(quatFromEuler(e));
    // At a pitch of +-90 yaw and roll share one axis: only the turn itself must match.
    EXPECT_NEAR(std::abs(glm::dot(quatFromEuler(back), quatFromEuler(e))), 1.0f, 1e-4f)
        << e.x << " " << e.y << " " << e.z;
    // Near the straight-up pitch single precision leaves about a hundredth of a degree.
    expectNear(back, {wrapDegrees(e.x), wrapDegrees(e.y), wrapDegrees(e.z)}, 1e-2f);
  }
}

TEST(MathTest, WrapDegreesLandsInZeroTo360) {
  const std::pair<float, float> cases[] = {{0, 0}, {360, 0}, {-10, 350}, {725, 5}, {-720, 0}, {359.5f, 359.5f}};
  for (auto [in, out] : cases) EXPECT_NEAR(wrapDegrees(in), out, 1e-4f) << in;
  // In single precision -1e-7 + 360 rounds to 360 itself, which lies outside the half-open range.
  EXPECT_LT(wrapDegrees(-1e-7f), 360.0f);
}

TEST(MathTest, LookRotationPointsForwardAndKeepsUpRight) {
  const Vec3 dirs[] = {{0, 0, 1}, {1, 0, 0}, {0, 0, -1}, {1, 1, 1}, {0, 1, 0}, {0, -1, 0}};
  for (const Vec3& d : dirs) {
    const Quat q = lookRotation(d);
    expectNear(q * kForward, glm::normalize(d));
    EXPECT_NEAR(glm::length(q), 1.0f, 1e-5f);
  }
  expectNear(lookRotation({1, 0, 0}) * kUp, kUp);
  // A zero direction can't be normalized; the result must be the identity, written w first.
  const Quat none = lookRotation({0, 0, 0});
  EXPECT_NEAR(std::abs(glm::dot(none, Quat(1, 0, 0, 0))), 1.0f, 1e-6f);
}

}  // namespace
}  // namespace cf
