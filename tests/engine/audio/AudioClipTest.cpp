// Ogg clips: their length known at load, decoded in steps to the same samples
// as at once, played only as far as decoded, and broken files refused.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/Mixer.h"
#include "engine/core/Runtime.h"
#include "engine/io/Paths.h"
#include "tests/engine/io/TempDir.h"

namespace cf {
namespace {

// A real clip of the game's data: 1.9 s, mono, 48 kHz.
std::filesystem::path shippedClip() { return Paths::builtInDataFolder() / "audio" / "shock.ogg"; }

std::shared_ptr<AudioClip> decodedWhole(const std::string& name) {
  auto clip = loadOggClip(shippedClip(), name);
  while (!clip->complete()) decodeClipAhead(*clip, 1 << 20);
  return clip;
}

TEST(AudioClip, AnOggClipKnowsItsLengthAtOnceAndDecodesInStepsToTheSameSamples) {
  const auto whole = decodedWhole("whole");
  ASSERT_EQ(whole->channels, 1);
  ASSERT_GT(whole->frames(), size_t(kMixRate));

  auto stepped = loadOggClip(shippedClip(), "stepped");
  EXPECT_EQ(stepped->frames(), whole->frames());
  EXPECT_EQ(stepped->readyFrames(), 0u);
  EXPECT_DOUBLE_EQ(stepped->seconds(), whole->seconds());
  size_t before = 0;
  for (size_t step : {1u, 3u, 4095u, 4097u, 10000u}) {
    EXPECT_EQ(decodeClipAhead(*stepped, step), step);
    EXPECT_EQ(stepped->readyFrames(), before + step);
    before += step;
  }
  while (decodePendingClips(777) > 0) {
  }
  ASSERT_TRUE(stepped->complete());
  EXPECT_EQ(stepped->samples, whole->samples);
  float peak = 0;
  for (float s : whole->samples) peak = std::max(peak, std::fabs(s));
  EXPECT_GT(peak, 0.3f);
  EXPECT_LE(peak, 1.0f);
}

TEST(AudioClip, TheMixerPlaysOnlyWhatIsDecodedAndTimeGoesOn) {
  auto clip = loadOggClip(shippedClip(), "partial");
  decodeClipAhead(*clip, 512);
  Mixer m;
  m.play(clip);
  std::vector<float> out(2 * 1024);
  m.render(out.data(), 1024);
  float early = 0, late = 0;
  for (size_t i = 0; i < 512; ++i) early = std::max(early, std::fabs(out[2 * i]));
  for (size_t i = 512; i < 1024; ++i) late = std::max(late, std::fabs(out[2 * i]));
  EXPECT_GT(early, 0.0f);
  EXPECT_EQ(late, 0.0f);  // not decoded yet: silence, not whatever the buffer held
  EXPECT_EQ(m.playingVoices(), 1);
}

// What a run plays must not depend on how far the clip had decoded when it started.
TEST(AudioClip, APlayedClipSoundsTheSameAsOneDecodedBeforehand) {
  test::TempDir dir;
  auto capture = [&](const std::shared_ptr<AudioClip>& clip, const std::string& file) {
    Runtime rt;
    Audio& audio = rt.service<Audio>();
    std::string error;
    EXPECT_TRUE(audio.captureTo(dir / file, error)) << error;
    audio.play(clip, {.pitch = 3.0f});  // three times a frame's share of frames a frame
    audio.playMusic(loadOggClip(shippedClip(), "loop"), 0.5f, 0.05f);
    for (int i = 0; i < 60; ++i) rt.step(1.0 / 60.0);
    audio.stopCapture();
    return loadWavClip(dir / file, file);
  };
  const auto streamed = capture(loadOggClip(shippedClip(), "streamed"), "streamed.wav");
  const auto decoded = capture(decodedWhole("decoded"), "decoded.wav");
  ASSERT_EQ(streamed->frames(), size_t(kMixRate));
  EXPECT_EQ(streamed->samples, decoded->samples);
}

TEST(AudioClip, BrokenFilesAreRefusedWithTheReason) {
  test::TempDir dir;
  std::ifstream in(shippedClip(), std::ios::binary);
  const std::string ogg{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  ASSERT_GT(ogg.size(), 1000u);
  const struct {
    const char* name;
    std::string bytes;
    const char* reason;
  } cases[] = {
      {"empty", "", "not an Ogg Vorbis file"},
      {"text", "OggS? no, just text", "not an Ogg Vorbis file"},
      {"headers only", ogg.substr(0, 200), "cut short"},
      {"not Vorbis", "OggS" + std::string(60, '\0') + std::string("OggS\0\x04", 6) + std::string(30, '\0'), "not an Ogg Vorbis file"},
      {"cut short", ogg.substr(0, ogg.size() / 2), "cut short"},
  };
  for (const auto& c : cases) {
    std::ofstream(dir / "bad.ogg", std::ios::binary) << c.bytes;
    try {
      loadOggClip(dir / "bad.ogg", "bad");
      ADD_FAILURE() << c.name << ": loaded";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << c.name << ": " << e.what();
    }
  }
  EXPECT_THROW(loadOggClip(dir / "missing.ogg", "missing"), std::runtime_error);
}

}  // namespace
}  // namespace cf
