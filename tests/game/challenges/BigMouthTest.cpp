/*
 * Tests the formula that turns elapsed time into a mouth weight, then the routine that writes such
 * weights to blend shape 1 until its ten seconds are over.
 */
#include "engine/core/Scene.h"
#include "game/challenges/BigMouth.h"

#include <gtest/gtest.h>

#include "tests/game/challenges/ChallengeScene.h"

namespace {

TEST(BigMouthWeight, IsElapsedMillisecondsModuloOneHundred) {
  EXPECT_NEAR(bigmouth::WeightAt(0), 0, 1e-4f);
  EXPECT_NEAR(bigmouth::WeightAt(0.05), 50, 1e-3f);
  EXPECT_NEAR(bigmouth::WeightAt(0.123), 23, 1e-3f);
  EXPECT_NEAR(bigmouth::WeightAt(2.0), 0, 1e-3f);
  // Steps of 13.7 ms do not line up with the 100 ms cycle, so the samples spread over it. The
  // weight must wrap to 0 before it reaches 100.
  for (double e = 0; e < 10; e += 0.0137) {
    const float w = bigmouth::WeightAt(e);
    EXPECT_GE(w, 0);
    EXPECT_LT(w, 100);
  }
}

class BigMouthRoutine : public cftest::GameFixture {};

TEST_F(BigMouthRoutine, SamplesEveryFiftyMillisecondsForTenSeconds) {
  cf::GameObject& go = scene().createObject("Baby");
  cf::SkinnedMeshRenderer& mouth = chaltest::addMouth(go);
  // A value the routine must overwrite, so the 0 below proves a sample was taken before any frame
  // ran.
  mouth.setBlendShapeWeight(1, 77);
  const double start = runtime().clock().time();
  const cf::RoutineHandle h = cf::startRoutine(bigmouth::Flicker(mouth, mouth));
  EXPECT_NEAR(mouth.getBlendShapeWeight(1), 0, 1e-4f);  // first sample at once

  int changes = 0;
  float last = mouth.getBlendShapeWeight(1);
  while (runtime().clock().time() - start < 9.9) {
    stepFrames(1);
    const double e = runtime().clock().time() - start;
    const float w = mouth.getBlendShapeWeight(1);
    if (w != last) {
      ++changes;
      // The sample was taken at this frame's time.
      EXPECT_NEAR(w, bigmouth::WeightAt(e), 1e-2f) << "at " << e;
      last = w;
    }
  }
  // About one sample every 0.05 s (frames make that every third or fourth frame).
  EXPECT_GT(changes, 140);
  // 9.9 s hold at most 198 samples at 0.05 s, and about 148 if each waits four frames of 1/60 s.
  EXPECT_LT(changes, 200);
  EXPECT_TRUE(runtime().scheduler().isRunning(h));
  stepSeconds(0.2);
  EXPECT_FALSE(runtime().scheduler().isRunning(h));
  const float end = mouth.getBlendShapeWeight(1);
  stepSeconds(1);
  EXPECT_FLOAT_EQ(mouth.getBlendShapeWeight(1), end);
}

}  // namespace
