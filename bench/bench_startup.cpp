// Time from process start to the first presented frame, off screen at 540x960:
// (a) a bare SDL + GLES context that clears and swaps once; (b) the same
// context with the render device, a level-sized scene, the scene renderer
// (fonts, UI shapes) and its first frame; (c) the real game, started as `play`
// starts it (app/Play.cpp): its window with the fonts on a worker and the data
// on another, the first frame's shaders compiled while the data still loads,
// then the scene and its first frame. With CF_STARTUP_TRACE set a child prints
// the time of each stage. The game is timed with Mesa's shader cache as it is
// (warm after the first run) and with the cache off (cold: every program and
// variant compiled from source). Each run is a fresh child process (this
// program again, with --child=bare|scene|game) that writes one byte to its
// stdout once its first frame is swapped and finished; the time runs from the
// spawn to that byte. Targets: the game at most 1.5 times the bare context
// warm, at most 3 times cold.
#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <future>
#include <string>
#include <vector>

#include "app/GameSession.h"
#include "app/Startup.h"
#include "app/Window.h"
#include "bench/SyntheticLevel.h"
#include "engine/io/Log.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/gl/GlDevice.h"

extern char** environ;

namespace {

constexpr int kWidth = 540;
constexpr int kHeight = 960;
constexpr int kRuns = 15;

std::string gSelf;  // this program's path
enum Slot { kBare, kScene, kGameWarm, kGameCold, kSlots };
double gMedianMs[kSlots] = {};

cf::GlContextOptions offscreen() { return cf::GlContextOptions::offscreenOf(kWidth, kHeight); }

void signalFirstFrame() {
  const char byte = 'f';
  if (write(STDOUT_FILENO, &byte, 1) != 1) std::perror("bench_startup child");
}

int childBare() {
  cf::GlContext context(offscreen());
  glClearColor(0.3f, 0.5f, 0.7f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  context.swap();
  glFinish();
  signalFirstFrame();
  return 0;
}

// With CF_STARTUP_TRACE set, the child prints how long each stage took.
class Stages {
 public:
  Stages() : on_(std::getenv("CF_STARTUP_TRACE") != nullptr), last_(std::chrono::steady_clock::now()) {}
  void mark(const char* stage) {
    const auto now = std::chrono::steady_clock::now();
    if (on_) std::fprintf(stderr, "%-22s %7.1f ms\n", stage, std::chrono::duration<double, std::milli>(now - last_).count());
    last_ = now;
  }

 private:
  bool on_;
  std::chrono::steady_clock::time_point last_;
};

// As the game's window starts: fonts and UI shapes on a worker while the context starts.
int childScene() {
  Stages stages;
  auto loading = std::async(std::launch::async, [] { return cf::SceneRenderer::loadResources(); });
  auto context = std::make_unique<cf::GlContext>(offscreen());
  stages.mark("context");
  cf::GlDevice device(std::move(context));
  stages.mark("device programs");
  cf::Runtime rt;
  rt.screen() = {kWidth, kHeight};
  bench::buildSyntheticLevel(rt);
  stages.mark("scene");
  cf::SceneRenderer renderer(rt, device, loading.get());
  stages.mark("renderer");
  rt.step(1.0 / 60);
  stages.mark("step");
  renderer.render();
  stages.mark("render");
  device.swap();
  glFinish();
  stages.mark("swap and finish");
  signalFirstFrame();
  return 0;
}

// As `play` starts (app/Play.cpp), off screen: the window with its fonts on
// one worker and the game's data on another, the first frame's shaders
// compiled while the data still loads, then the scene and its first frame.
int childGame() {
  Stages stages;
  cf::log::setMinLevel(cf::log::Level::Warn);
  app::Options options;
  options.assets = CF_ASSETS_DIR;
  options.width = kWidth;
  options.height = kHeight;
  app::GameSession session(options, false);
  std::unique_ptr<app::GameWindow> window;
  std::string error;
  const auto open = [&] {
    window = std::make_unique<app::GameWindow>(app::WindowOptions{kWidth, kHeight, true, false, "bench"});
    stages.mark("window and programs");
    return window->drawableSize();
  };
  int ahead = 0;
  const auto whileLoading = [&] {
    const bool more = window->compileAhead();
    ahead += more ? 1 : 0;
    return more;
  };
  if (!app::bootWhileOpening(session, open, error, whileLoading)) {
    std::fprintf(stderr, "bench_startup: %s\n", error.c_str());
    return 1;
  }
  if (std::getenv("CF_STARTUP_TRACE")) std::fprintf(stderr, "(%d variants compiled while the data loaded)\n", ahead);
  stages.mark("rest of the data, scene");
  window->pump(session.runtime());
  session.step();
  stages.mark("step");
  window->render(session.runtime());
  stages.mark("render");
  window->present();
  glFinish();
  stages.mark("present and finish");
  signalFirstFrame();
  return 0;
}

// Milliseconds from spawning a child to its first-frame byte; negative on failure.
// With `cold`, Mesa's shader cache is off in the child.
double spawnAndTime(const char* mode, bool cold = false) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  std::string arg = std::string("--child=") + mode;
  char* argv[] = {gSelf.data(), arg.data(), nullptr};
  std::vector<char*> env;
  std::string noCache = "MESA_SHADER_CACHE_DISABLE=true";
  for (char** e = environ; *e; ++e) env.push_back(*e);
  if (cold) env.push_back(noCache.data());
  env.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, gSelf.c_str(), &actions, nullptr, argv, env.data());
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  char byte = 0;
  const bool signalled = spawned == 0 && read(fds[0], &byte, 1) == 1;
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  close(fds[0]);
  int status = 0;
  if (spawned == 0) waitpid(pid, &status, 0);
  return signalled && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ms : -1;
}

void startup(benchmark::State& state, const char* mode, int slot, bool cold = false) {
  for (auto _ : state) {
    std::vector<double> ms;
    if (!cold) spawnAndTime(mode);  // fills the shader cache: the runs after it are warm
    for (int i = 0; i < kRuns; ++i) {
      const double t = spawnAndTime(mode, cold);
      if (t < 0) {
        state.SkipWithError("a child run failed");
        return;
      }
      ms.push_back(t);
    }
    std::sort(ms.begin(), ms.end());
    gMedianMs[slot] = ms[ms.size() / 2];
    state.counters["median_ms"] = gMedianMs[slot];
    state.counters["min_ms"] = ms.front();
    state.counters["max_ms"] = ms.back();
    state.SetIterationTime(gMedianMs[slot] / 1000.0);
  }
}

void BM_Startup_BareContext(benchmark::State& state) { startup(state, "bare", kBare); }
BENCHMARK(BM_Startup_BareContext)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Startup_SceneRenderer(benchmark::State& state) { startup(state, "scene", kScene); }
BENCHMARK(BM_Startup_SceneRenderer)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Startup_GameWarm(benchmark::State& state) { startup(state, "game", kGameWarm); }
BENCHMARK(BM_Startup_GameWarm)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Startup_GameCold(benchmark::State& state) { startup(state, "game", kGameCold, true); }
BENCHMARK(BM_Startup_GameCold)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--child=bare") == 0) return childBare();
  if (argc > 1 && std::strcmp(argv[1], "--child=scene") == 0) return childScene();
  if (argc > 1 && std::strcmp(argv[1], "--child=game") == 0) return childGame();
  char self[4096] = {};
  const ssize_t n = readlink("/proc/self/exe", self, sizeof(self) - 1);
  gSelf = n > 0 ? std::string(self, std::size_t(n)) : std::string(argv[0]);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  const double bare = gMedianMs[kBare];
  if (bare > 0 && gMedianMs[kScene] > 0)
    std::printf("startup: scene %.1f ms / bare %.1f ms = %.2fx\n", gMedianMs[kScene], bare, gMedianMs[kScene] / bare);
  if (bare > 0 && gMedianMs[kGameWarm] > 0)
    std::printf("startup: game, warm shader cache %.1f ms / bare %.1f ms = %.2fx (target at most 1.5x)\n",
                gMedianMs[kGameWarm], bare, gMedianMs[kGameWarm] / bare);
  if (bare > 0 && gMedianMs[kGameCold] > 0)
    std::printf("startup: game, cold shader cache %.1f ms / bare %.1f ms = %.2fx (target at most 3x)\n",
                gMedianMs[kGameCold], bare, gMedianMs[kGameCold] / bare);
  return 0;
}
