// The audio service on the null device: captures, the music loop, and the
// SoundPlayer component played by its events; `check` on sounds the data lacks.
#include <gtest/gtest.h>

#include <SDL.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/assets/AssetStore.h"
#include "engine/assets/DataCheck.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/SoundPlayer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/io/Paths.h"
#include "engine/ui/Ui.h"
#include "tests/engine/anim/AnimatorTestSupport.h"
#include "tests/engine/io/TempDir.h"

namespace cf {
namespace {

std::shared_ptr<AudioClip> constant(float value, size_t frames, std::string name) {
  return makeClip(std::move(name), std::vector<float>(frames, value));
}

// One of the game's own sounds, as a data folder's audio/<name>.ogg.
void copyShippedSound(const std::filesystem::path& file) {
  std::filesystem::create_directories(file.parent_path());
  std::filesystem::copy_file(Paths::builtInDataFolder() / "audio" / "step.ogg", file,
                             std::filesystem::copy_options::overwrite_existing);
}

TEST(Audio, TheCaptureHoldsExactlyWhatWasMixedForTheRunsTime) {
  test::TempDir dir;
  std::vector<float> ramp(4800);
  // The values climb from 0 to 0.495 and start over every 100 samples, so a shift by a few samples
  // would show in the comparison.
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = float(i % 100) / 200.0f;
  {
    Runtime rt;
    Audio& audio = rt.service<Audio>();
    std::string error;
    ASSERT_TRUE(audio.captureTo(dir / "run.wav", error)) << error;
    // Full right pan leaves the left channel silent and the right one at full level, so the right
    // samples can be compared directly with the ramp.
    audio.play(makeClip("ramp", ramp), {.pan = 1});
    for (int i = 0; i < 90; ++i) rt.step(1.0 / 60.0);  // 1.5 s
    audio.stopCapture();
  }
  const auto clip = loadWavClip(dir / "run.wav", "run");
  ASSERT_EQ(clip->channels, 2);
  // 90 steps of 1/60 s are 1.5 s, and the file must hold exactly that many frames, the silence
  // after the ramp included.
  ASSERT_EQ(clip->frames(), size_t(kMixRate * 3 / 2));
  // 37 shares no factor with 100, so the 130 samples taken hit all 100 values of the repeating
  // ramp.
  for (size_t i = 0; i < ramp.size(); i += 37) {
    EXPECT_EQ(clip->samples[2 * i], 0.0f) << i;  // panned right
    EXPECT_EQ(clip->samples[2 * i + 1], ramp[i]) << i;
  }
  // The first right sample after the ramp, at index 9601, is silent: the clip plays once and does
  // not loop.
  EXPECT_EQ(clip->samples[2 * ramp.size() + 1], 0.0f);

  Runtime rt;
  std::string error;
  // captureTo() does not make missing folders; it returns false and puts the reason in error.
  EXPECT_FALSE(rt.service<Audio>().captureTo(dir / "no/such/folder/run.wav", error));
  EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
}

// Play opens the sound card after the first frame: the sounds started before
// it (the music at load) must start from their beginning, on the card or, with
// none, on the null device from where the mix held.
TEST(Audio, SoundsStartedWhileTheDeviceIsAwaitedAreNotCutShort) {
  test::TempDir dir;
  std::vector<float> ramp(4800);
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = float(i % 100 + 1) / 200.0f;
  {
    Runtime rt;
    Audio& audio = rt.service<Audio>();
    std::string error;
    ASSERT_TRUE(audio.captureTo(dir / "run.wav", error)) << error;
    audio.awaitDevice();
    audio.play(makeClip("ramp", ramp), {.pan = 1});
    for (int i = 0; i < 6; ++i) rt.step(0.1);  // a slow first frame and then some: nothing is mixed
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "no-such-driver");
    EXPECT_FALSE(audio.openDevice(error));
    SDL_SetHint(SDL_HINT_AUDIODRIVER, nullptr);
    for (int i = 0; i < 30; ++i) rt.step(1.0 / 60.0);  // 0.5 s on the null device
    audio.stopCapture();
  }
  const auto clip = loadWavClip(dir / "run.wav", "run");
  ASSERT_EQ(clip->frames(), size_t(kMixRate / 2));
  for (size_t i = 0; i < ramp.size(); i += 37) EXPECT_EQ(clip->samples[2 * i + 1], ramp[i]) << i;

  // Without a capture too, a clip played meanwhile decodes ahead for the card to come.
  Runtime rt;
  Audio& audio = rt.service<Audio>();
  audio.awaitDevice();
  auto music = loadOggClip(Paths::builtInDataFolder() / "audio" / "shock.ogg", "awaited");
  audio.play(music, {.loop = true});
  rt.step(1.0 / 60.0);
  EXPECT_GE(music->readyFrames(), size_t(8192));
}

TEST(Audio, MusicCrossfadesToANewLoopAndKeepsTheSameOne) {
  Runtime rt;
  Audio& audio = rt.service<Audio>();
  auto a = constant(0.1f, 1000, "a"), b = constant(0.1f, 1000, "b");
  audio.playMusic(a, 1, 0.1f);
  audio.pull(100);
  audio.playMusic(a, 1, 0.1f);  // a level reloaded: the loop goes on
  audio.pull(100);
  EXPECT_EQ(audio.mixer().playingVoices(), 1);
  audio.playMusic(b, 1, 0.1f);
  // Half of the 0.1 s crossfade, so the old loop and the new one both have a voice.
  audio.pull(kMixRate / 20);
  EXPECT_EQ(audio.mixer().playingVoices(), 2);
  // Now 0.15 s after the change, past the end of the fade, and the old loop has given up its
  // voice.
  audio.pull(kMixRate / 10);
  EXPECT_EQ(audio.mixer().playingVoices(), 1);
}

// Fields are set before the player wakes, as the loader does.
template <class F>
void addPlayer(GameObject& go, F&& setup) {
  // On an active object the player would wake in addComponent(), before setup has given it a clip.
  go.setActive(false);
  setup(go.addComponent<SoundPlayer>());
  go.setActive(true);
}

// An AnimationEvent player added to an object that stays inactive for now.
void addPlayerOff(GameObject& go, const std::string& clip, const std::string& event) {
  // The caller activates the object later, once the animation is in place too.
  auto& p = go.addComponent<SoundPlayer>();
  p.clip = constant(0.1f, 100, clip);
  p.playOn = SoundOn::AnimationEvent;
  p.event = event;
}

TEST(Audio, SoundPlayersPlayOnAwakeClickAndCue) {
  Runtime rt;
  Audio& audio = rt.service<Audio>();
  std::vector<std::string> heard;
  audio.setListener([&](const std::string& name) { heard.push_back(name); });

  addPlayer(rt.scene().createObject("Effect"), [](SoundPlayer& p) {
    p.clip = constant(0.1f, 100, "puff");
    p.playOn = SoundOn::Awake;
  });
  GameObject& button = rt.scene().createObject("Button");
  // Off before the Button is added, so that the button and its sound player wake together when
  // addPlayer() switches the object on.
  button.setActive(false);
  Button& click = button.addComponent<Button>();
  addPlayer(button, [](SoundPlayer& p) {
    p.clip = constant(0.1f, 100, "click");
    p.playOn = SoundOn::Click;
  });
  GameObject& cues = rt.scene().createObject("Cues");
  addPlayer(cues, [](SoundPlayer& p) {
    p.clip = constant(0.1f, 100, "coin");
    p.playOn = SoundOn::Trigger;
    p.event = "Coin";
  });
  rt.step(1.0 / 60.0);
  click.click();
  // The result counts the players that took the cue: one here, none for a name that no player
  // waits for.
  EXPECT_EQ(soundCue("Coin", {.pitch = 1.5f}), 1);
  EXPECT_EQ(soundCue("Nothing"), 0);
  // A player on an inactive object does not answer, so "coin" is heard only once below.
  cues.setActive(false);
  EXPECT_EQ(soundCue("Coin"), 0);
  EXPECT_EQ(heard, (std::vector<std::string>{"puff", "click", "coin"}));
}

// A clip's keyframe plays a sound of the data; a SoundPlayer plays on an event's name.
class AnimatedSound : public test::AnimatorFixture {};

TEST_F(AnimatedSound, KeyframesAndEventsPlayTheirSounds) {
  test::TempDir dir;
  copyShippedSound(dir / "audio/step.ogg");
  AssetStore store(runtime.scene());
  store.load(dir.path());
  Audio& audio = runtime.service<Audio>();
  audio.useAssets(&store);
  std::vector<std::string> heard;
  audio.setListener([&](const std::string& name) { heard.push_back(name); });
  hero.setActive(false);
  addPlayerOff(hero, "blow", "Hit");
  animate(R"({"parameters": {}, "clips": {"walk": {"length": 0.5, "loop": true, "events": [
      {"time": 0.1, "sound": "sound:step"}, {"time": 0.3, "function": "Hit"}]}},
      "layers": [{"name": "Base", "default": "Walk", "states": {"Walk": {"clip": "walk"}}}]})");
  hero.setActive(true);
  step(40);  // 0.67 s: past the second loop's keyframe, short of its event
  EXPECT_EQ(heard, (std::vector<std::string>{"step", "blow", "step"}));
}

TEST(Audio, CheckNamesEverySoundTheDataLacks) {
  test::TempDir dir;
  auto write = [&](const std::string& file, const std::string& text) {
    std::filesystem::create_directories((dir / file).parent_path());
    std::ofstream(dir / file, std::ios::binary) << text;
  };
  write("scene.json", R"({"name": "Scene", "children": [{"name": "Start", "components": [
      {"type": "SoundPlayer", "clip": "sound:clik", "playOn": "Click"}]}]})");
  write("animators/walker.json", R"({"parameters": {}, "clips": {"walk": {"length": 1, "events": [
      {"time": 0.5, "sound": "sound:step"}, {"time": 0.6, "sound": "sound:nope"}, {"time": 0.7, "sound": "step"}]}},
      "layers": [{"name": "Base", "default": "Walk", "states": {"Walk": {"clip": "walk"}}}]})");
  write("audio/bad.ogg", "OggS? no");
  copyShippedSound(dir / "audio/step.ogg");
  const auto problems = checkDataFolder(dir.path());
  auto has = [&](const std::string& start) {
    for (const auto& p : problems)
      if (p.rfind(start, 0) == 0) return true;
    return false;
  };
  auto hasAll = [&](std::initializer_list<std::string> parts) {
    for (const auto& p : problems) {
      bool all = true;
      for (const auto& part : parts) all = all && p.find(part) != p.npos;
      if (all) return true;
    }
    return false;
  };
  EXPECT_TRUE(hasAll({"scene.json: ", "Start: ", "components[SoundPlayer].clip: unknown sound \"clik\""}))
      << ::testing::PrintToString(problems);
  EXPECT_TRUE(has("animators/walker.json: clips.walk: events[1].sound: unknown sound \"nope\"")) << ::testing::PrintToString(problems);
  EXPECT_TRUE(has("animators/walker.json: clips.walk: events[2].sound: expects \"sound:Name\"")) << ::testing::PrintToString(problems);
  EXPECT_TRUE(has("audio/bad.ogg: -: -: not an Ogg Vorbis file")) << ::testing::PrintToString(problems);
  EXPECT_FALSE(has("animators/walker.json: clips.walk: events[0]")) << ::testing::PrintToString(problems);
}

}  // namespace
}  // namespace cf
