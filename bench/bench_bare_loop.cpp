// The platform floor: an SDL window with a GLES 3.0 context off screen at the
// default portrait size, doing nothing but clear and swap. Engine frame costs
// are read against these figures. Needs no display (offscreen video driver).
//
//   bench_bare_loop --window SECONDS [--size WxH]
// instead opens a real window on the display and presents a cleared frame at
// the display's rate (paced as the game's window is) for that long: the bare
// figure that bench/window_cost.sh reads the game's CPU and memory against.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include <GLES3/gl3.h>
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include "engine/render/gl/GlContext.h"
#include "engine/time/FramePacer.h"

namespace {

constexpr int kWidth = 540;
constexpr int kHeight = 960;

struct BareWindow {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;

  BareWindow() {
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) fail("SDL video");
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    window = SDL_CreateWindow("bare", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (window == nullptr) fail("window");
    context = SDL_GL_CreateContext(window);
    if (context == nullptr) fail("GLES 3.0 context");
    SDL_GL_SetSwapInterval(0);
  }
  ~BareWindow() {
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  [[noreturn]] static void fail(const char* what) {
    std::fprintf(stderr, "bench_bare_loop: no %s: %s\n", what, SDL_GetError());
    std::exit(1);
  }
};

void clearFrame(int frame) {
  glClearColor(0.3f, 0.5f, static_cast<float>(frame % 2), 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Clear and swap as a game loop would, without waiting for the GPU.
void BM_BareLoop_ClearSwap(benchmark::State& state) {
  BareWindow bare;
  int frame = 0;
  for (auto _ : state) {
    clearFrame(++frame);
    SDL_GL_SwapWindow(bare.window);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BareLoop_ClearSwap)->Unit(benchmark::kMicrosecond);

// The same with glFinish, so each iteration pays for the clear itself.
void BM_BareLoop_ClearSwapFinish(benchmark::State& state) {
  BareWindow bare;
  int frame = 0;
  for (auto _ : state) {
    clearFrame(++frame);
    SDL_GL_SwapWindow(bare.window);
    glFinish();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BareLoop_ClearSwapFinish)->Unit(benchmark::kMicrosecond);

double seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

int presentWindow(double duration, int width, int height) {
  cf::GlContextOptions options;
  options.width = width;
  options.height = height;
  options.title = "bare";
  cf::GlContext context(options);
  cf::FramePacer pacer(context.refreshRate(), context.vsync());
  int frame = 0;
  bool open = true;
  for (const double end = seconds() + duration; open && seconds() < end;) {
    SDL_Event e;
    while (SDL_PollEvent(&e) != 0) open = open && e.type != SDL_QUIT;  // SDL turns SIGTERM into one
    clearFrame(++frame);
    context.swap();
    if (const double wait = pacer.afterPresent(seconds()); wait > 0)
      std::this_thread::sleep_for(std::chrono::duration<double>(wait));
  }
  std::printf("bare window: %d frames in %.1f s\n", frame, duration);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && std::strcmp(argv[1], "--window") == 0) {
    int width = kWidth, height = kHeight;
    if (argc >= 5 && std::strcmp(argv[3], "--size") == 0 && std::sscanf(argv[4], "%dx%d", &width, &height) != 2)
      return 2;
    return presentWindow(std::atof(argv[2]), width, height);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
