// Ogg clips: their length known at load, decoded in steps to the same samples
// as at once, played only as far as decoded, and broken files refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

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

// A headless run without a capture reads no samples, so nothing decodes; a
// capture started later gets the clips played meanwhile decoded ahead of it.
TEST(AudioClip, NothingDecodesWhileNobodyHearsTheMix) {
  test::TempDir dir;
  Runtime rt;
  Audio& audio = rt.service<Audio>();
  auto clip = loadOggClip(shippedClip(), "unheard");
  audio.play(clip, {.loop = true});
  for (int i = 0; i < 30; ++i) rt.step(1.0 / 60.0);
  EXPECT_EQ(clip->readyFrames(), 0u);
  EXPECT_EQ(audio.mixer().playingVoices(), 1);
  std::string error;
  ASSERT_TRUE(audio.captureTo(dir / "late.wav", error)) << error;
  rt.step(1.0 / 60.0);
  EXPECT_GE(clip->readyFrames(), size_t(8192));
  for (int i = 0; i < 20; ++i) rt.step(1.0 / 60.0);
  EXPECT_TRUE(clip->complete());
  audio.stopCapture();
}

// The length and channels come from the Ogg headers, not from a decoder: they
// must be what stb_vorbis says, for every shipped sound.
TEST(AudioClip, HeadersGiveTheDecodersLengthAndChannels) {
  int checked = 0;
  for (const auto& entry : std::filesystem::directory_iterator(Paths::builtInDataFolder() / "audio")) {
    if (entry.path().extension() != ".ogg") continue;
    SCOPED_TRACE(entry.path().filename().string());
    int error = 0;
    stb_vorbis* v = stb_vorbis_open_filename(entry.path().string().c_str(), &error, nullptr);
    ASSERT_NE(v, nullptr) << error;
    const unsigned frames = stb_vorbis_stream_length_in_samples(v);
    const int channels = std::min(stb_vorbis_get_info(v).channels, 2);
    stb_vorbis_close(v);
    const auto clip = loadOggClip(entry.path(), "clip");
    EXPECT_EQ(clip->frames(), frames);
    EXPECT_EQ(clip->channels, channels);
    ++checked;
  }
  EXPECT_GT(checked, 10);
}

// Good headers over a broken setup: the clip loads at its length, and plays
// silent once its decoder fails to set up, which is listed with the reason.
TEST(AudioClip, ABrokenSetupPlaysSilentAndIsListed) {
  test::TempDir dir;
  std::ifstream in(shippedClip(), std::ios::binary);
  std::string ogg{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const size_t codebook = ogg.find("BCV");  // the first codebook's sync pattern
  ASSERT_NE(codebook, std::string::npos);
  ogg[codebook] = 'X';
  std::ofstream(dir / "broken.ogg", std::ios::binary) << ogg;
  const auto clip = loadOggClip(dir / "broken.ogg", "broken");
  ASSERT_GT(clip->frames(), 0u);
  while (!clip->complete()) decodeClipAhead(*clip, 1 << 20);
  EXPECT_TRUE(std::all_of(clip->samples.begin(), clip->samples.end(), [](float f) { return f == 0.0f; }));
  const auto listed = undecodableClips();
  EXPECT_TRUE(std::any_of(listed.begin(), listed.end(), [](const auto& p) {
    return p.first == "broken" && p.second.find("not an Ogg Vorbis file") != std::string::npos;
  })) << ::testing::PrintToString(listed);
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
