// Frame time of a level-sized scene at 540x960 off screen (whatever GLES the
// machine has; on CI the software rasteriser), against a bare SDL + GLES loop
// that only clears and swaps at the same size, in the same run. Each frame is
// a runtime step, the scene renderer's draw, a swap and a glFinish (so the
// frame's GPU work is paid inside it). Reports median and 95th percentile over
// 600 frames, and heap allocations per frame. Target: p95 at most 16.7 ms.
// The counters also give the meshes and outlines drawn, the calls they went
// out in (copies share one), and the triangles sent.
// BM_GameLevelFrame does the same for the shipped first level (full art).
#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>
#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/SyntheticLevel.h"
#include "engine/assets/AssetStore.h"
#include "engine/assets/SceneFile.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/gl/GlDevice.h"
#include "tests/support/AllocCounter.h"
// A bench is one source file per program: it carries the counter itself.
#include "tests/support/AllocCounter.cpp"

namespace {

constexpr int kWidth = 540;
constexpr int kHeight = 960;
constexpr int kFrames = 600;
constexpr int kWarmUp = 60;
constexpr double kDt = 1.0 / 60;

using Clock = std::chrono::steady_clock;

struct Figures {
  double median = 0, p95 = 0, mean = 0;
};

Figures figuresOf(std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  Figures f;
  f.median = ms[ms.size() / 2];
  f.p95 = ms[std::min(ms.size() - 1, ms.size() * 95 / 100)];
  for (double v : ms) f.mean += v;
  f.mean /= double(ms.size());
  return f;
}

void report(benchmark::State& state, const Figures& f) {
  state.counters["median_ms"] = f.median;
  state.counters["p95_ms"] = f.p95;
  state.counters["mean_ms"] = f.mean;
  state.SetIterationTime(f.median / 1000.0);
}

// Times kFrames calls of `frame` after a warm-up; `counting` restarts just before the first.
template <class F>
std::vector<double> timeFrames(F&& frame, cf::test::AllocScope* counting = nullptr) {
  for (int i = 0; i < kWarmUp; ++i) frame();
  std::vector<double> ms(kFrames);
  if (counting) counting->restart();
  for (double& slot : ms) {
    const auto start = Clock::now();
    frame();
    slot = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  }
  return ms;
}

cf::GlContextOptions offscreen() { return cf::GlContextOptions::offscreenOf(kWidth, kHeight); }

// One frame as the game makes it, with its GPU work paid inside it.
void drawFrame(cf::Runtime& rt, cf::SceneRenderer& renderer, cf::GlDevice& device) {
  rt.step(kDt);
  renderer.render();
  device.swap();
  glFinish();
}

// What the last frame asked of the device.
void reportDrawCounts(benchmark::State& state, const cf::FrameStats& s) {
  state.counters["meshes"] = s.meshes;
  state.counters["outlines"] = s.outlines;
  state.counters["triangles"] = double(s.triangles);
  state.counters["batches"] = s.meshBatches;
  state.counters["particles"] = s.billboards;
  state.counters["rects"] = s.rects;
  state.counters["texts"] = s.texts;
}

// The platform floor: SDL's window and context, clear and swap, nothing else.
void BM_BareClearSwap(benchmark::State& state) {
  cf::GlContext context(offscreen());
  int n = 0;
  for (auto _ : state) {
    report(state, figuresOf(timeFrames([&] {
             glClearColor(0.3f, 0.5f, float(++n % 2), 1.0f);
             glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
             context.swap();
             glFinish();
           })));
  }
}
BENCHMARK(BM_BareClearSwap)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_LevelFrame(benchmark::State& state) {
  cf::GlDevice device(std::make_unique<cf::GlContext>(offscreen()));
  cf::Runtime rt;
  rt.screen() = {kWidth, kHeight};
  bench::buildSyntheticLevel(rt);
  cf::SceneRenderer renderer(rt, device);
  cf::test::AllocScope allocations;
  uint64_t counted = 0, countedHere = 0;
  auto frame = [&] { drawFrame(rt, renderer, device); };
  for (auto _ : state) {
    const auto ms = timeFrames(frame, &allocations);
    counted = allocations.count();
    countedHere = allocations.threadCount();
    report(state, figuresOf(ms));
  }
  // Every thread (the rasteriser's too), and the game's own thread alone.
  state.counters["allocs/frame"] = double(counted) / kFrames;
  state.counters["main_allocs/frame"] = double(countedHere) / kFrames;
  reportDrawCounts(state, renderer.stats());
}
BENCHMARK(BM_LevelFrame)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The game's own first level from the shipped data, as a player sees it before
// Start: spinning row, idle animators, the whole UI.
void BM_GameLevelFrame(benchmark::State& state) {
  cf::GlDevice device(std::make_unique<cf::GlContext>(offscreen()));
  cf::Runtime rt;
  rt.screen() = {kWidth, kHeight};
  cf::AssetStore store(rt.scene());
  store.load(CF_ASSETS_DIR);
  if (!cf::loadSceneFile(store)) {
    state.SkipWithError("the game data did not load");
    return;
  }
  cf::SceneRenderer renderer(rt, device);
  for (auto _ : state) report(state, figuresOf(timeFrames([&] { drawFrame(rt, renderer, device); }, nullptr)));
  reportDrawCounts(state, renderer.stats());
}
BENCHMARK(BM_GameLevelFrame)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (!cf::test::allocationCounterActive()) std::fprintf(stderr, "bench_level_frame: allocation counter inactive\n");
  {
    // Which rasteriser the figures are for.
    cf::GlContext probe(offscreen());
    std::fprintf(stderr, "GL: %s / %s\n", probe.versionString().c_str(), probe.rendererString().c_str());
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
