// Time from process start to the first presented frame, off screen at 540x960:
// (a) a bare SDL + GLES context that clears and swaps once; (a') the same
// context drawing one triangle with a trivial program, the least any frame
// that draws pays on a software GL (with a cold cache: LLVM's own start and
// one small compile of each kind llvmpipe makes); (b) the same
// context with the render device, a level-sized scene, the scene renderer
// (fonts, UI shapes) and its first frame; (c) the real game, started as `play`
// starts it (app/Play.cpp): its window with the fonts on a worker and the data
// on another, the first frame's shaders compiled while the data still loads,
// then the scene and its first frame, with the saved settings opened as a
// player's are (a file in a folder of this run's); like play, it opens the
// sound card only after that frame. With CF_STARTUP_TRACE set a child prints
// the time of each stage; `--child=variants` prints what each shader variant
// costs to build.
// The bare context, the triangle and the game are timed with Mesa's shader
// cache as it is (warm after the first run) and with the cache off (cold:
// every program and variant compiled from source). Each run is a fresh child
// process (this program again, with --child=bare|triangle|scene|game) that
// writes one byte to its stdout once its first frame is swapped and finished;
// the time runs from the spawn to that byte. The kinds of child take turns, so
// that all of them see the same machine; CF_STARTUP_BEFORE=PATH times an older
// build's children (the same protocol) in the same turns, for a before and
// after. A cold child also gets an empty cache folder of its own (no baked
// font atlases). Every child runs with bench/startup_cores.c preloaded, so that Mesa
// keeps its threads on the cores the run is pinned to (CF_STARTUP_ANY_CORE
// lets it roam). Targets: the game at most 1.5 times the bare context warm, at
// most 3 times cold.
#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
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
std::string gPreload;  // LD_PRELOAD=... for the children: Mesa's threads kept on our cores (bench/startup_cores.c)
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

GLuint compileShader(GLenum stage, const char* source) {
  const GLuint shader = glCreateShader(stage);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  return shader;
}

int childTriangle() {
  cf::GlContext context(offscreen());
  const GLuint program = glCreateProgram();
  glAttachShader(program, compileShader(GL_VERTEX_SHADER, R"(#version 300 es
layout(location = 0) in vec2 aPosition;
void main() { gl_Position = vec4(aPosition, 0.0, 1.0); }
)"));
  glAttachShader(program, compileShader(GL_FRAGMENT_SHADER, R"(#version 300 es
precision mediump float;
out vec4 fragColour;
void main() { fragColour = vec4(1.0, 0.5, 0.2, 1.0); }
)"));
  glLinkProgram(program);
  GLint linked = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &linked);
  if (linked != GL_TRUE) return 1;
  const float corners[] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.0f, 0.5f};
  GLuint vao = 0, buffer = 0;
  glGenVertexArrays(1, &vao);
  glBindVertexArray(vao);
  glGenBuffers(1, &buffer);
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  glClearColor(0.3f, 0.5f, 0.7f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glUseProgram(program);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  context.swap();
  glFinish();
  signalFirstFrame();
  return 0;
}

// With CF_STARTUP_TRACE set, the child prints how long each stage took, and
// the main thread's CPU time in it (which other processes on the same cores
// do not inflate as they do the wall time).
class Stages {
 public:
  explicit Stages(bool on = std::getenv("CF_STARTUP_TRACE") != nullptr)
      : on_(on), last_(std::chrono::steady_clock::now()), lastCpu_(threadCpuMs()) {}
  void mark(const char* stage) {
    const auto now = std::chrono::steady_clock::now();
    const double cpu = threadCpuMs();
    if (on_)
      std::fprintf(stderr, "%-22s %7.1f ms (cpu %5.1f)\n", stage,
                   std::chrono::duration<double, std::milli>(now - last_).count(), cpu - lastCpu_);
    last_ = now;
    lastCpu_ = cpu;
  }
  /// The main thread's CPU time since the process started.
  void total() const {
    if (on_) std::fprintf(stderr, "%-22s         (cpu %5.1f)\n", "main thread in all", threadCpuMs());
  }

 private:
  static double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
  }

  bool on_;
  std::chrono::steady_clock::time_point last_;
  double lastCpu_;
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
  // The player's saved settings, as play opens them: a settings file the parent's first run made.
  const char* dataDir = std::getenv("CF_STARTUP_DATA_DIR");
  if (dataDir) options.dataDir = dataDir;
  app::GameSession session(options, dataDir != nullptr);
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
  stages.total();
  signalFirstFrame();  // play opens the sound card only now
  return 0;
}

// Not timed by the benchmark: the window as the game opens it, then each step
// of compileAhead on its own (finished before the next), to show what each
// shader variant costs to build.
int childVariants() {
  Stages stages(true);
  app::GameWindow window(app::WindowOptions{kWidth, kHeight, true, false, "bench"});
  glFinish();
  stages.mark("window and programs");
  for (int step = 0;; ++step) {
    const bool more = window.compileAhead();
    glFinish();
    stages.mark(fmt::format("compileAhead step {}", step).c_str());
    if (!more) break;
  }
  return 0;
}

// Milliseconds from spawning a child to its first-frame byte; negative on failure.
// With `cold`, Mesa's shader cache is off in the child and its cache folder
// (the game's baked font atlases) is a new, empty one: a first start.
double spawnAndTime(const std::string& program, const char* mode, bool cold = false) {
  static int colds = 0;
  const std::filesystem::path freshCache =
      std::filesystem::path(std::getenv("CF_STARTUP_DATA_DIR")) / fmt::format("cold-cache-{}", colds++);
  std::string cacheHome = "XDG_CACHE_HOME=" + freshCache.string();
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
  for (char** e = environ; *e; ++e) {
    if (std::strncmp(*e, "LD_PRELOAD=", 11) == 0 && !gPreload.empty()) continue;
    if (std::strncmp(*e, "XDG_CACHE_HOME=", 15) == 0 && cold) continue;
    env.push_back(*e);
  }
  if (cold) {
    env.push_back(noCache.data());
    env.push_back(cacheHome.data());
  }
  if (!gPreload.empty()) env.push_back(gPreload.data());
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
  std::error_code ec;
  std::filesystem::remove_all(freshCache, ec);
  return signalled && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ms : -1;
}

// One child of `program` in `mode`; the cold runs with Mesa's shader cache off.
struct Run {
  std::string program;
  const char* mode;
  bool cold;
  std::vector<double> ms;
};

// The kinds of child, in the order they take turns and are reported.
constexpr std::pair<const char*, bool> kKinds[] = {{"bare", false},     {"bare", true},  {"triangle", false},
                                                   {"triangle", true}, {"scene", false}, {"game", false},
                                                   {"game", true}};
constexpr const char* kNames[] = {"bare", "bare_cold", "triangle_warm", "triangle_cold", "scene", "game_warm", "game_cold"};
constexpr std::size_t kKindCount = std::size(kKinds);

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
    for (const auto& [mode, cold] : kKinds) runs.push_back({program, mode, cold, {}});
  // The triangle does not depend on the build, and an older one may lack it.
  const auto skipped = [&](const Run& run) { return run.program != gSelf && std::strcmp(run.mode, "triangle") == 0; };
  for (auto _ : state) {
    // Fill the shader cache.
    spawnAndTime(gSelf, "triangle");
    for (const std::string& program : programs) spawnAndTime(program, "game");
    for (int i = 0; i < kRuns; ++i)
      for (Run& run : runs) {
        if (skipped(run)) continue;
        const double t = spawnAndTime(run.program, run.mode, run.cold);
        if (t < 0) {
          state.SkipWithError(("a child run of " + run.program + " failed").c_str());
          return;
        }
        run.ms.push_back(t);
      }
  }
  for (std::size_t p = 0; p < programs.size(); ++p) {
    const auto at = [&](std::size_t k) { return median(runs[p * kKindCount + k].ms); };
    const double bare = at(0);
    const char* who = p == 0 ? "" : " (before)";
    for (std::size_t k = 0; k < kKindCount; ++k) {
      if (skipped(runs[p * kKindCount + k])) continue;
      const double m = at(k);
      state.counters[std::string(kNames[k]) + (p == 0 ? "" : "_before") + "_ms"] = m;
      std::string line = fmt::format("startup{}: {} {:.1f} ms", who, kNames[k], m);
      if (k > 0) line += fmt::format(" / bare {:.1f} ms = {:.2f}x", bare, m / bare);
      // The game beside the least a drawing frame pays with the same cache.
      if (k == 5 || k == 6) line += fmt::format(", / triangle {:.2f}x", m / median(runs[k == 5 ? 2 : 3].ms));
      gLines.push_back(line);
    }
  }
}
BENCHMARK(BM_Startup)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--child=bare") == 0) return childBare();
  if (argc > 1 && std::strcmp(argv[1], "--child=triangle") == 0) return childTriangle();
  if (argc > 1 && std::strcmp(argv[1], "--child=scene") == 0) return childScene();
  if (argc > 1 && std::strcmp(argv[1], "--child=game") == 0) return childGame();
  if (argc > 1 && std::strcmp(argv[1], "--child=variants") == 0) return childVariants();
  char self[4096] = {};
  const ssize_t n = readlink("/proc/self/exe", self, sizeof(self) - 1);
  gSelf = n > 0 ? std::string(self, std::size_t(n)) : std::string(argv[0]);
  if (const char* before = std::getenv("CF_STARTUP_BEFORE")) gBefore = before;
  // CF_STARTUP_ANY_CORE lets Mesa move the children's threads to any core, as it does by itself.
  if (std::getenv("CF_STARTUP_ANY_CORE") == nullptr) {
    const char* others = std::getenv("LD_PRELOAD");
    gPreload = std::string("LD_PRELOAD=") + CF_STARTUP_CORES + (others && *others ? std::string(" ") + others : "");
  }
  // The children's saved settings: one folder for the whole run, made by the first child.
  char dataDir[] = "/tmp/cf-startup-XXXXXX";
  if (mkdtemp(dataDir) == nullptr) {
    std::perror("bench_startup: no temporary folder");
    return 1;
  }
  setenv("CF_STARTUP_DATA_DIR", dataDir, 1);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::filesystem::remove_all(dataDir);
  for (const std::string& line : gLines) std::printf("%s\n", line.c_str());
  std::printf("targets: the game at most 1.5x the bare context warm, at most 3x cold\n");
  return 0;
}
