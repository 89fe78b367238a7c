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
// spawn to that byte. The kinds of child take turns, so that all of them see
// the same machine; CF_STARTUP_BEFORE=PATH times an older build's children
// (the same protocol) in the same turns, for a before and after. Targets: the
// game at most 1.5 times the bare context warm, at most 3 times cold.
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
#include <utility>
#include <vector>

#include <fmt/format.h>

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
constexpr int kRuns = 21;

std::string gSelf;    // this program's path
std::string gBefore;  // CF_STARTUP_BEFORE: an older build of this program, timed beside it
std::vector<std::string> gLines;  // the summary, printed last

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
    const bool more = window->compileAhead(true);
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
double spawnAndTime(const std::string& program, const char* mode, bool cold = false) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  std::string arg = std::string("--child=") + mode;
  std::string path = program;
  char* argv[] = {path.data(), arg.data(), nullptr};
  std::vector<char*> env;
  std::string noCache = "MESA_SHADER_CACHE_DISABLE=true";
  for (char** e = environ; *e; ++e) env.push_back(*e);
  if (cold) env.push_back(noCache.data());
  env.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, env.data());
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

// One child of `program` in `mode`; the cold runs with Mesa's shader cache off.
struct Run {
  std::string program;
  const char* mode;
  bool cold;
  std::vector<double> ms;
};

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// Every kind of child in turn, kRuns rounds, so that all of them see the same
// machine: on a shared one its load changes from second to second.
void BM_Startup(benchmark::State& state) {
  std::vector<std::string> programs{gSelf};
  if (!gBefore.empty()) programs.push_back(gBefore);
  std::vector<Run> runs;
  for (const std::string& program : programs)
    for (const auto& [mode, cold] : {std::pair("bare", false), {"scene", false}, {"game", false}, {"game", true}})
      runs.push_back({program, mode, cold, {}});
  for (auto _ : state) {
    for (const std::string& program : programs) spawnAndTime(program, "game");  // fills the shader cache
    for (int i = 0; i < kRuns; ++i)
      for (Run& run : runs) {
        const double t = spawnAndTime(run.program, run.mode, run.cold);
        if (t < 0) {
          state.SkipWithError(("a child run of " + run.program + " failed").c_str());
          return;
        }
        run.ms.push_back(t);
      }
  }
  for (std::size_t p = 0; p < programs.size(); ++p) {
    const double bare = median(runs[p * 4].ms);
    const char* who = p == 0 ? "" : " (before)";
    const char* names[] = {"bare", "scene", "game_warm", "game_cold"};
    for (std::size_t k = 0; k < 4; ++k) {
      const double m = median(runs[p * 4 + k].ms);
      state.counters[std::string(names[k]) + (p == 0 ? "" : "_before") + "_ms"] = m;
      gLines.push_back(fmt::format("startup{}: {} {:.1f} ms{}", who, names[k], m,
                                   k == 0 ? "" : fmt::format(" / bare {:.1f} ms = {:.2f}x", bare, m / bare)));
    }
  }
}
BENCHMARK(BM_Startup)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--child=bare") == 0) return childBare();
  if (argc > 1 && std::strcmp(argv[1], "--child=scene") == 0) return childScene();
  if (argc > 1 && std::strcmp(argv[1], "--child=game") == 0) return childGame();
  char self[4096] = {};
  const ssize_t n = readlink("/proc/self/exe", self, sizeof(self) - 1);
  gSelf = n > 0 ? std::string(self, std::size_t(n)) : std::string(argv[0]);
  if (const char* before = std::getenv("CF_STARTUP_BEFORE")) gBefore = before;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  for (const std::string& line : gLines) std::printf("%s\n", line.c_str());
  std::printf("targets: the game at most 1.5x the bare context warm, at most 3x cold\n");
  return 0;
}
