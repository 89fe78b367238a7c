// Frame times while the simulate bot plays shipped levels through, one of each
// challenge, rendered off screen at 540x960 (whatever GLES the machine has; on
// CI the software rasteriser). Each frame is the bot's input, a runtime step,
// the scene renderer's draw, a swap and a glFinish. Reports median, 95th
// percentile and the worst frame from Start to the win panel. Target: p95 at
// most 16.7 ms.
#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "app/Bot.h"
#include "app/GameSession.h"
#include "app/Simulate.h"
#include "engine/io/Log.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/gl/GlDevice.h"

namespace {

constexpr int kWidth = 540;
constexpr int kHeight = 960;
constexpr int kLimitFrames = 60 * 60;

void playThrough(benchmark::State& state, int level, std::vector<std::string> pickNames) {
  cf::log::setMinLevel(cf::log::Level::Warn);
  cf::GlDevice device(std::make_unique<cf::GlContext>(cf::GlContextOptions::offscreenOf(kWidth, kHeight)));
  app::Options options;
  options.assets = CF_ASSETS_DIR;
  std::string error;
  const auto picks = app::parsePicks(pickNames, error);
  app::GameSession session(options, false);
  if (!picks || !session.boot(error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  cf::Runtime& rt = session.runtime();
  rt.screen() = {kWidth, kHeight};
  cf::SceneRenderer renderer(rt, device);
  for (auto _ : state) {
    app::Bot bot(rt, level, *picks, false);
    std::vector<double> ms;
    ms.reserve(kLimitFrames);
    for (int frame = 0; !bot.finished() && frame < kLimitFrames; ++frame) {
      bot.tick();
      const auto start = std::chrono::steady_clock::now();
      session.step();
      renderer.render();
      device.swap();
      glFinish();
      // Frames before Start only travel to the level.
      if (bot.stage() >= app::Bot::Stage::Pick)
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    if (bot.outcome() != "win" || ms.empty()) {
      state.SkipWithError(("the bot did not win: " + bot.failure()).c_str());
      return;
    }
    std::sort(ms.begin(), ms.end());
    const double median = ms[ms.size() / 2];
    state.counters["frames"] = double(ms.size());
    state.counters["median_ms"] = median;
    state.counters["p95_ms"] = ms[std::min(ms.size() - 1, ms.size() * 95 / 100)];
    state.counters["max_ms"] = ms.back();
    state.SetIterationTime(median / 1000.0);
  }
}

void BM_PlayDuel(benchmark::State& state) { playThrough(state, 1, {"Fire", "Orangutan"}); }
void BM_PlayCoconut(benchmark::State& state) { playThrough(state, 2, {"Spider"}); }
void BM_PlayEating(benchmark::State& state) { playThrough(state, 3, {"Hippo"}); }
BENCHMARK(BM_PlayDuel)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayCoconut)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayEating)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
