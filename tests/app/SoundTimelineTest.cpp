// One level's sound, played headless on the shipped data: the trace's sound
// timeline and the captured mix it must line up with.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "app/GameSession.h"
#include "app/Simulate.h"
#include "engine/assets/AssetStore.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/Mixer.h"
#include "engine/io/Log.h"
#include "engine/io/Paths.h"
#include "game/ui/SoundButton.h"
#include "tests/app/AppProcess.h"
#include "tests/engine/io/TempDir.h"

namespace apptest {
namespace {

using nlohmann::json;

struct Heard {
  double t;
  std::string name;
};

std::vector<Heard> soundsOf(const json& run) {
  std::vector<Heard> out;
  for (const auto& e : run["trace"])
    if (e.contains("sound")) out.push_back({e["t"].get<double>(), e["sound"].get<std::string>()});
  return out;
}

std::vector<double> timesOf(const std::vector<Heard>& heard, const std::string& name) {
  std::vector<double> out;
  for (const auto& h : heard)
    if (h.name == name) out.push_back(h.t);
  return out;
}

double eventAt(const json& run, const std::string& event) {
  for (const auto& e : run["trace"])
    if (e.value("event", "") == event) return e["t"].get<double>();
  return -1;
}

class SoundTimelineTest : public ::testing::Test {
 protected:
  SoundTimelineTest() { cf::log::setMinLevel(cf::log::Level::Warn); }
  ~SoundTimelineTest() override {
    cf::Paths::clearDataPath();
    cf::log::setMinLevel(cf::log::Level::Info);
  }

  // Plays level 1 with the orangutan (the duel, won); fills the run and the clip lengths.
  void play(const std::filesystem::path& wav) {
    app::Options o;
    o.command = "simulate";
    o.assets = shippedAssets();
    o.trace = true;
    o.audioOut = wav;
    app::GameSession session(o, false);
    std::string error;
    ASSERT_TRUE(session.boot(error)) << error;
    run_ = app::simulateRun(o, session, false, {1, {MaterialType::Orangutan}});
    for (const auto& h : soundsOf(run_))
      if (auto clip = session.assets().get<cf::AudioClip>(h.name)) seconds_[h.name] = clip->seconds();
  }

  json run_;
  std::map<std::string, double> seconds_;
};

TEST_F(SoundTimelineTest, TheDuelSoundsInOrderAndTheMixFollowsTheTrace) {
  cf::test::TempDir dir;
  ASSERT_NO_FATAL_FAILURE(play(dir / "run.wav"));
  ASSERT_EQ(run_.value("outcome", ""), "win") << run_.dump();
  const auto heard = soundsOf(run_);
  const double merge = run_["mergeAt"].get<double>(), panel = run_["panelAt"].get<double>();
  const double loaded = eventAt(run_, "levelLoaded");

  // The timeline: the table's loop from the start, the shock at the merge, the
  // new form after it, the duel's loop, blows, the sting at the panel, then
  // one tick per landing coin after Next is clicked.
  ASSERT_FALSE(heard.empty());
  EXPECT_EQ(heard.front().name, "music_fusion");
  EXPECT_NEAR(heard.front().t, loaded, 0.02);
  EXPECT_EQ(timesOf(heard, "merge"), std::vector<double>{merge});
  EXPECT_EQ(timesOf(heard, "shock"), std::vector<double>{merge});
  ASSERT_EQ(timesOf(heard, "transform").size(), 1u);
  EXPECT_NEAR(timesOf(heard, "transform")[0], merge + 2.0, 0.02);
  ASSERT_EQ(timesOf(heard, "music_duel").size(), 1u);
  const double duel = timesOf(heard, "music_duel")[0];
  EXPECT_FALSE(timesOf(heard, "step").empty());
  const auto hits = timesOf(heard, "hero_hit");
  ASSERT_FALSE(hits.empty());
  EXPECT_GT(hits.front(), duel);
  EXPECT_EQ(timesOf(heard, "win"), std::vector<double>{panel});
  const auto coins = timesOf(heard, "coin");
  EXPECT_EQ(coins.size(), 20u);
  const auto clicks = timesOf(heard, "click");
  ASSERT_GE(clicks.size(), 2u);  // Start, then Next
  EXPECT_LT(clicks.front(), merge);
  const auto next = std::find_if(clicks.begin(), clicks.end(), [&](double t) { return t > panel; });
  ASSERT_NE(next, clicks.end());
  EXPECT_GT(*std::min_element(coins.begin(), coins.end()), *next);

  // The mix: nothing clips, it is silent until the first sound, and every loud
  // 20 ms of it lies inside an effect the trace names.
  const auto mix = cf::loadWavClip(dir / "run.wav", "run");
  ASSERT_EQ(mix->channels, 2);
  EXPECT_NEAR(mix->seconds(), run_["gameSeconds"].get<double>(), 0.02);
  float peak = 0;
  size_t first = mix->frames();
  for (size_t i = 0; i < mix->samples.size(); ++i) {
    peak = std::max(peak, std::fabs(mix->samples[i]));
    if (first == mix->frames() && std::fabs(mix->samples[i]) > 1e-4f) first = i / 2;
  }
  EXPECT_LE(peak, 0.98f);
  EXPECT_LE(double(first) / cf::kMixRate, heard.front().t + 0.02);

  constexpr size_t kWindow = cf::kMixRate / 50;
  constexpr double kLoud = 0.12;  // about -18 dBFS: above the music, below any effect's onset
  int loudWindows = 0;
  for (size_t start = 0; start + kWindow <= mix->frames(); start += kWindow) {
    double sum = 0;
    for (size_t i = start; i < start + kWindow; ++i) sum += double(mix->samples[2 * i]) * mix->samples[2 * i];
    if (std::sqrt(sum / kWindow) < kLoud) continue;
    ++loudWindows;
    const double t = double(start) / cf::kMixRate;
    const bool explained = std::any_of(heard.begin(), heard.end(), [&](const Heard& h) {
      return h.name.rfind("music_", 0) != 0 && t + 0.02 >= h.t - 0.006 && t <= h.t + seconds_[h.name] + 0.03;
    });
    EXPECT_TRUE(explained) << "a loud moment at " << t << " s that no sound event explains";
  }
  EXPECT_GT(loudWindows, 20);
  for (const char* name : {"merge", "transform", "giant_blow", "win"}) {
    const double at = timesOf(heard, name).at(0);
    double loudest = 0;
    const double until = at + std::min(0.5, seconds_[name]);
    for (size_t i = size_t(at * cf::kMixRate); i < size_t(until * cf::kMixRate) && i < mix->frames(); ++i)
      loudest = std::max(loudest, double(std::fabs(mix->samples[2 * i])));
    EXPECT_GT(loudest, 0.25) << name << " at " << at << " is not heard in the mix";
  }
}

}  // namespace
}  // namespace apptest
