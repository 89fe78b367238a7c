// The mixer driven by hand: clips of known samples in, frames out.
#include <gtest/gtest.h>

#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/Mixer.h"
#include "tests/support/AllocCounter.h"

namespace cf {
namespace {

// Every sample holds the same value, so the expected output is that value times its gains,
// whatever position the voice has reached.
std::shared_ptr<AudioClip> constant(float value, size_t frames, std::string name = "dc") {
  return makeClip(std::move(name), std::vector<float>(frames, value));
}

// `frames` stereo frames out of the mixer.
std::vector<float> render(Mixer& m, size_t frames) {
  // Samples are interleaved, left of frame i at 2 * i and right at 2 * i + 1. The fill of -9 lies
  // far outside what these tests expect, so a sample that render() leaves unwritten shows up.
  std::vector<float> out(frames * 2, -9.0f);
  m.render(out.data(), frames);
  return out;
}

// Mixer frames in one millisecond, cut to a whole number by the integer division.
constexpr int kMs = kMixRate / 1000;

TEST(Mixer, SumsVoicesWithTheirGainAndPan) {
  Mixer m;
  m.play(constant(0.25f, 1000));
  m.play(constant(0.5f, 1000), {.gain = 0.5f});
  m.play(constant(0.2f, 1000), {.pan = -1});  // left only
  const auto out = render(m, 10);
  // A centred voice reaches both sides at full gain, and pan -1 leaves the left at full gain too:
  // 0.25 + 0.5 * 0.5 + 0.2 = 0.7 left, 0.5 right.
  EXPECT_FLOAT_EQ(out[0], 0.25f + 0.25f + 0.2f);
  EXPECT_FLOAT_EQ(out[1], 0.25f + 0.25f);
  EXPECT_EQ(m.playingVoices(), 3);
  EXPECT_EQ(m.clippedSamples(), 0u);
}

TEST(Mixer, AOneShotEndsAndALoopWraps) {
  std::vector<float> ramp(100);
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = float(i) / 1000.0f;
  Mixer m;
  m.play(makeClip("ramp", ramp), {.loop = true});
  m.play(constant(0.5f, 100));
  auto out = render(m, 100);
  EXPECT_FLOAT_EQ(out[2 * 99], 0.099f + 0.5f);
  // The one-shot has just given its last sample and still counts as playing; it is released by the
  // next render.
  EXPECT_EQ(m.playingVoices(), 2);
  out = render(m, 60);  // the one-shot is over; the loop is at sample 50 by frame 150
  EXPECT_EQ(m.playingVoices(), 1);
  EXPECT_FLOAT_EQ(out[2 * 50], 0.050f);
  // Frame 100 overall is sample 0 of the ramp again, so a leftover of the one-shot would show here
  // as 0.5.
  EXPECT_FLOAT_EQ(out[0], 0.0f);
}

TEST(Mixer, PitchPlaysFasterAndEndsSooner) {
  std::vector<float> ramp(100);
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = float(i) / 100.0f;
  Mixer m;
  m.play(makeClip("ramp", ramp), {.pitch = 2});
  const auto out = render(m, 60);
  // At pitch 2 frame 10 reads sample 20, which is 0.20. The 100 samples are used up after 50
  // frames, so frame 55 is silent.
  EXPECT_FLOAT_EQ(out[2 * 10], 0.20f);
  EXPECT_FLOAT_EQ(out[2 * 55], 0.0f);
  EXPECT_EQ(m.playingVoices(), 0);
}

// With the pool full a sound takes the voice of the lowest priority, the oldest
// among equals, and is refused when every voice outranks it.
TEST(Mixer, AFullPoolStealsByPriority) {
  // Each clip is twice as loud as the one before, so a sum tells which two voices are in it: 0.06
  // is 0.02 + 0.04, and 0.18 is 0.02 + 0.16.
  Mixer m(2);
  m.play(constant(0.01f, 10000), {.priority = 0});
  m.play(constant(0.02f, 10000), {.priority = 5});
  m.play(constant(0.04f, 10000), {.priority = 1});  // takes the 0.01 voice
  EXPECT_FLOAT_EQ(render(m, 1)[0], 0.06f);
  m.play(constant(0.08f, 10000), {.priority = 0});  // both outrank it
  EXPECT_FLOAT_EQ(render(m, 1)[0], 0.06f);
  EXPECT_EQ(m.droppedPlays(), 1u);
  m.play(constant(0.16f, 10000), {.priority = 1});  // equal to the 0.04 voice, which is older
  EXPECT_FLOAT_EQ(render(m, 1)[0], 0.18f);
  EXPECT_EQ(m.playingVoices(), 2);
}

TEST(Mixer, FadesInAndOutThenFreesTheVoice) {
  Mixer m;
  const VoiceId id = m.play(constant(1.0f, 100000), {.fadeIn = 0.01f});
  auto out = render(m, 10 * kMs);
  EXPECT_LT(out[0], 0.01f);
  EXPECT_NEAR(out[2 * (5 * kMs)], 0.5f, 0.01f);
  EXPECT_NEAR(out[2 * (10 * kMs - 1)], 1.0f, 1e-4f);
  // A stop with a fade keeps the voice going for those 20 ms. The ten extra frames rendered below
  // reach past the end, where it must be silent and its slot free.
  m.stop(id, 0.02f);
  out = render(m, 20 * kMs + 10);
  EXPECT_NEAR(out[2 * (10 * kMs)], 0.5f, 0.01f);
  EXPECT_FLOAT_EQ(out[2 * (20 * kMs + 5)], 0.0f);
  EXPECT_EQ(m.playingVoices(), 0);
}

TEST(Mixer, BusVolumesMuteAndTheDuckShapeTheirBuses) {
  Mixer m;
  m.play(constant(0.4f, 100000), {.bus = Bus::Effects});
  m.play(constant(0.4f, 100000), {.loop = true, .bus = Bus::Music});
  m.setBusVolume(Bus::Effects, 0.5f);
  m.setBusVolume(Bus::Music, 0.25f);
  EXPECT_FLOAT_EQ(render(m, 1)[0], 0.2f + 0.1f);

  m.setBusVolume(Bus::Music, 1.0f, 0.01f);  // a fade of the bus, not a jump
  auto out = render(m, 10 * kMs);
  // Halfway through the fade the volume is (0.25 + 1) / 2 = 0.625, and 0.4 * 0.625 = 0.25.
  EXPECT_NEAR(out[2 * (5 * kMs)], 0.2f + 0.25f, 0.01f);
  EXPECT_NEAR(out[2 * (10 * kMs - 1)], 0.2f + 0.4f, 1e-4f);

  // Halves the music at once, 0.4 to 0.2, and leaves effects alone. The two renders below cover 15
  // ms, so the last frame lies after the duck.
  m.duckMusic(0.5f, 0.0f, 0.01f, 0.0f);  // music only, for 10 ms
  EXPECT_NEAR(render(m, 5 * kMs)[0], 0.2f + 0.2f, 1e-4f);
  out = render(m, 10 * kMs);
  EXPECT_NEAR(out[2 * (10 * kMs - 1)], 0.2f + 0.4f, 1e-4f);

  // A master volume of zero silences the output but ends no voice: the effects voice is heard
  // again at 0.2 once the volume is back.
  m.setMasterVolume(0.0f, 0.0f);
  EXPECT_FLOAT_EQ(render(m, 1)[0], 0.0f);
  m.stopBus(Bus::Music);
  m.setMasterVolume(1.0f, 0.0f);
  EXPECT_FLOAT_EQ(render(m, 1)[0], 0.2f);
}

TEST(Mixer, ClampsTheSumAndCountsIt) {
  Mixer m;
  for (int i = 0; i < 3; ++i) m.play(constant(0.5f, 100));
  const auto out = render(m, 10);
  EXPECT_FLOAT_EQ(out[0], 1.0f);
  // The sum is 1.5 on both sides, and clipping is counted per sample, not per frame: 10 frames * 2
  // channels = 20.
  EXPECT_EQ(m.clippedSamples(), 20u);
}

TEST(Mixer, AdvanceKeepsTimeWithoutMixing) {
  Mixer m;
  m.play(constant(0.5f, 1000));
  m.play(constant(0.5f, 300), {.loop = true});
  m.advance(999);
  EXPECT_EQ(m.playingVoices(), 2);
  // 999 frames leave one sample of the 1000-frame clip; two more carry the voice past its end,
  // while the loop goes on.
  m.advance(2);
  EXPECT_EQ(m.playingVoices(), 1);
  EXPECT_EQ(m.framesRendered(), 1001u);
}

TEST(Mixer, TheCallbackAllocatesNothing) {
  Mixer m;
  std::vector<std::shared_ptr<AudioClip>> clips;
  for (int i = 0; i < 40; ++i) clips.push_back(constant(0.01f, 2000 + size_t(i)));
  std::vector<float> out(512 * 2);
  for (const auto& c : clips) m.play(c, {.priority = 1});  // more than the pool: steals too
  const VoiceId id = m.play(clips[0], {.loop = true, .bus = Bus::Music, .fadeIn = 0.1f});
  m.stop(id, 0.05f);
  m.duckMusic(0.2f, 0.01f, 0.1f, 0.2f);
  // Plays, stop and duck come before the scope, so only render() is counted. Its 20 * 512 = 10240
  // frames outlast the longest clip, 2039 frames, so voices also end while counting.
  test::AllocScope scope;
  for (int i = 0; i < 20; ++i) m.render(out.data(), out.size() / 2);
  EXPECT_EQ(scope.count(), 0u);
}

}  // namespace
}  // namespace cf
