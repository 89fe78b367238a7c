// The engine's frame loop without rendering: 1,000 objects with an empty
// update and 100 looping tweens, stepped at 1/60 s. Reports the time of a frame
// and the heap allocations of a steady-state frame (the target is none).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "engine/async/Async.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/tween/Tween.h"
#include "tests/support/AllocCounter.h"
// A bench is one source file per program: it carries the counter itself.
#include "tests/support/AllocCounter.cpp"

namespace {

constexpr double kDt = 1.0 / 60;
constexpr int kWarmUpFrames = 240;

class Idle : public cf::Component {
 public:
  void update() override {}
};

class Ticker : public cf::Component {
 public:
  cf::Routine ticking() {
    for (;;) co_await cf::waitGame(0.1);
  }
  cf::Async breathing() {
    for (;;) co_await cf::wait(0.25);
  }
};

struct World {
  std::unique_ptr<cf::Runtime> runtime = std::make_unique<cf::Runtime>();

  World(int objects, int tweens, int coroutines) {
    cf::Scene& scene = runtime->scene();
    std::vector<cf::Transform*> transforms;
    for (int i = 0; i < objects; ++i) {
      cf::GameObject& g = scene.createObject("Idle");
      g.addComponent<Idle>();
      transforms.push_back(&g.transform());
    }
    for (int i = 0; i < tweens && i < objects; ++i)
      cf::tween::move(*transforms[size_t(i)], cf::Vec3(float(i), 1, 0), 0.5f + 0.01f * float(i))
          .loops(-1)
          .onUpdate([] {});
    for (int i = 0; i < coroutines; ++i) {
      Ticker& t = scene.createObject("Ticker").addComponent<Ticker>();
      t.startRoutine(t.ticking());
      t.breathing();
    }
    for (int i = 0; i < kWarmUpFrames; ++i) runtime->step(kDt);
  }
};

void frames(benchmark::State& state, int objects, int tweens, int coroutines) {
  World world(objects, tweens, coroutines);
  uint64_t frames = 0;
  const cf::test::AllocScope allocations;
  for (auto _ : state) {
    world.runtime->step(kDt);
    ++frames;
  }
  state.counters["allocs/frame"] = benchmark::Counter(double(allocations.count()) / double(frames ? frames : 1));
  state.counters["tweens"] = double(world.runtime->tweens().activeCount());
  state.SetItemsProcessed(int64_t(frames));
}

void BM_Frame_1000Objects_100Tweens(benchmark::State& state) { frames(state, 1000, 100, 0); }
BENCHMARK(BM_Frame_1000Objects_100Tweens)->Unit(benchmark::kMicrosecond);

void BM_Frame_1000Objects(benchmark::State& state) { frames(state, 1000, 0, 0); }
BENCHMARK(BM_Frame_1000Objects)->Unit(benchmark::kMicrosecond);

// The same with 20 components each running a game-time routine and a wall-clock sequence.
void BM_Frame_1000Objects_100Tweens_40Coroutines(benchmark::State& state) { frames(state, 1000, 100, 20); }
BENCHMARK(BM_Frame_1000Objects_100Tweens_40Coroutines)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (!cf::test::allocationCounterActive()) std::fprintf(stderr, "bench_frame: allocation counter inactive\n");
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
