// Start-up and the level switch against the number of level files. Each case
// copies the shipped data to a temporary folder with 6, 60 or 600 level files
// (the shipped six again and again) and a scene that lists them all.
// - BM_Boot: boot (every level file is checked) and the first frame (the first
//   level built and copied); heap in use afterwards (mallinfo2). Target: flat in N.
// - BM_LevelSwitch: frames rendered off screen at 540x960 before Start, with a
//   switch to the next level every 100 frames; p95 of the switch frames, and of
//   the two frames after them, against the p95 of the others, and the
//   allocations of a switch frame. Target: at most twice.
#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/GameSession.h"
#include "engine/core/Scene.h"
#include "engine/io/Log.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/gl/GlDevice.h"
#include "game/flow/LevelManager.h"
#include "tests/support/AllocCounter.h"
// One program, one counter: the bench includes its definition once.
#include "tests/support/AllocCounter.cpp"

namespace fs = std::filesystem;

namespace {

constexpr int kShipped = 6;

nlohmann::json readJson(const fs::path& p) {
  std::ifstream in(p);
  return nlohmann::json::parse(in, nullptr, true, true);
}

// Replaces the list field `field` of every component of type `type` in the tree.
void setList(nlohmann::json& node, const std::string& type, const std::string& field, const nlohmann::json& list) {
  if (node.contains("components"))
    for (auto& c : node["components"])
      if (c.value("type", "") == type) c[field] = list;
  if (node.contains("children"))
    for (auto& ch : node["children"]) setList(ch, type, field, list);
}

// A copy of the shipped data with `n` level files; removed with the object.
class LevelSet {
 public:
  explicit LevelSet(int n) : dir_(fs::temp_directory_path() / ("cf-levels-" + std::to_string(n) + "-" + std::to_string(::getpid()))) {
    fs::remove_all(dir_);
    fs::copy(CF_ASSETS_DIR, dir_, fs::copy_options::recursive);
    fs::remove_all(dir_ / "levels");
    fs::create_directories(dir_ / "levels");
    nlohmann::json levels = nlohmann::json::array(), skies = nlohmann::json::array();
    for (int i = 0; i < n; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "level%03d.json", i + 1);
      char shipped[32];
      std::snprintf(shipped, sizeof shipped, "level%02d.json", i % kShipped + 1);
      fs::copy_file(fs::path(CF_ASSETS_DIR) / "levels" / shipped, dir_ / "levels" / name);
      levels.push_back(std::string("template:levels/") + name);
      skies.push_back("material:Sky0" + std::to_string(i % kShipped + 1));
    }
    nlohmann::json scene = readJson(fs::path(CF_ASSETS_DIR) / "scene.json");
    setList(scene, "LevelManager", "levelList", levels);
    setList(scene, "ChangeSkyBox", "textures", skies);
    std::ofstream(dir_ / "scene.json") << scene.dump(1);
  }
  ~LevelSet() { fs::remove_all(dir_); }
  const fs::path& dir() const { return dir_; }

 private:
  fs::path dir_;
};

double msSince(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

double percentile(std::vector<double> v, int p) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[std::min(v.size() - 1, v.size() * size_t(p) / 100)];
}

void BM_Boot(benchmark::State& state) {
  cf::log::setMinLevel(cf::log::Level::Warn);
  LevelSet set(int(state.range(0)));
  app::Options options;
  options.assets = set.dir().string();
  for (auto _ : state) {
    const size_t heapBefore = mallinfo2().uordblks;
    const auto start = std::chrono::steady_clock::now();
    app::GameSession session(options, false);
    std::string error;
    if (!session.boot(error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    session.step();
    state.SetIterationTime(msSince(start) / 1000.0);
    state.counters["heap_MiB"] = double(mallinfo2().uordblks - heapBefore) / (1 << 20);
  }
}
BENCHMARK(BM_Boot)->Arg(6)->Arg(60)->Arg(600)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_LevelSwitch(benchmark::State& state) {
  cf::log::setMinLevel(cf::log::Level::Warn);
  LevelSet set(int(state.range(0)));
  cf::GlDevice device(std::make_unique<cf::GlContext>(cf::GlContextOptions::offscreenOf(540, 960)));
  app::Options options;
  options.assets = set.dir().string();
  app::GameSession session(options, false);
  std::string error;
  if (!session.boot(error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  cf::Runtime& rt = session.runtime();
  rt.screen() = {540, 960};
  cf::SceneRenderer renderer(rt, device);
  // Long enough for the next level to be built before the switch, as on the start screen.
  constexpr int kSwitches = 12, kBetween = LevelManager::kPrebuildAfterFrames + 10;
  for (auto _ : state) {
    std::vector<double> normal, switching, after;
    std::vector<double> allocations, allThreads, loadAllocs, stepAllocs, renderAllocs;
    for (int s = 0; s <= kSwitches; ++s)
      for (int f = 0; f < kBetween; ++f) {
        const bool isSwitch = f == 0 && s > 0;
        cf::test::AllocScope allocs;
        const auto start = std::chrono::steady_clock::now();
        if (isSwitch) rt.scene().findFirst<LevelManager>()->LoadNextLevel();
        const uint64_t loaded = allocs.threadCount();
        session.step();
        const uint64_t stepped = allocs.threadCount();
        renderer.render();
        device.swap();
        glFinish();
        const double ms = msSince(start);
        if (isSwitch) {
          switching.push_back(ms);
          allocations.push_back(double(allocs.threadCount()));
          allThreads.push_back(double(allocs.count()));
          loadAllocs.push_back(double(loaded));
          stepAllocs.push_back(double(stepped - loaded));
          renderAllocs.push_back(double(allocs.threadCount() - stepped));
        } else if (s > 0 && f <= 2) {  // the new level's components start, its meshes go to the GPU
          after.push_back(ms);
        } else if (f > 2) {
          normal.push_back(ms);
        }
      }
    const double p95 = percentile(switching, 95), normal95 = percentile(normal, 95), after95 = percentile(after, 95);
    state.counters["switch_p95_ms"] = p95;
    state.counters["after_p95_ms"] = after95;
    state.counters["normal_p95_ms"] = normal95;
    state.counters["ratio"] = normal95 > 0 ? p95 / normal95 : 0;
    state.counters["after_ratio"] = normal95 > 0 ? after95 / normal95 : 0;
    // Median over the switches, on the main thread (all threads beside it); split
    // into the load call, the rest of the step, and the render.
    state.counters["switch_allocs"] = percentile(allocations, 50);
    state.counters["switch_allocs_all_threads"] = percentile(allThreads, 50);
    state.counters["allocs_load"] = percentile(loadAllocs, 50);
    state.counters["allocs_step"] = percentile(stepAllocs, 50);
    state.counters["allocs_render"] = percentile(renderAllocs, 50);
    state.SetIterationTime(p95 / 1000.0);
  }
}
BENCHMARK(BM_LevelSwitch)->Arg(6)->Arg(600)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
