// The reward's coin flight without rendering: a 100-coin spray (20 coin images
// on Bezier curves, then their scale and fade landings) on a canvas, stepped at
// 1/60 s. Reports the time of a frame while coins fly and the heap allocations
// of those frames once the pool and the coins' tween drivers exist (the target
// is none). The spray's own start (its landing actions) is left out of both.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/ui/Ui.h"
#include "game/ui/CoinTween.h"
#include "game/ui/CoinTweenPanel.h"
#include "tests/support/AllocCounter.h"
// A bench is one source file per program: it carries the counter itself.
#include "tests/support/AllocCounter.cpp"

namespace {

constexpr double kDt = 1.0 / 60;

struct CoinWorld {
  std::unique_ptr<cf::Runtime> runtime = std::make_unique<cf::Runtime>();
  CoinTweenPanel* panel = nullptr;
  cf::Transform* target = nullptr;
  int credited = 0;

  explicit CoinWorld(bool withMainPanelLoad) {
    cf::Scene& scene = runtime->scene();
    cf::GameObject& coin = scene.createPrototype("Coin");
    coin.addComponent<cf::RectTransform>();
    coin.addComponent<cf::UiImage>().shape = 3;
    coin.addComponent<CoinTween>();
    coin.setActive(false);

    cf::GameObject& canvas = scene.createObject("UI");
    canvas.setActive(false);
    canvas.addComponent<cf::Canvas>();
    cf::GameObject& flight = scene.createObject("CoinTweenPanel", &canvas);
    scene.createObject("Coins", &flight);
    scene.createObject("TempRect", &flight).addComponent<cf::RectTransform>();
    scene.createObject("BezierControlPoint", &flight).transform().localPosition = cf::Vec3(0, 300, 0);
    panel = &flight.addComponent<CoinTweenPanel>();
    panel->coinTweenTemplate = coin;
    target = &scene.createObject("CoinIcon", &canvas).transform();
    target->localPosition = cf::Vec3(-400, 850, 0);
    // A main panel's worth of idle widgets around the flight.
    if (withMainPanelLoad)
      for (int i = 0; i < 30; ++i) scene.createObject("Widget", &canvas).addComponent<cf::UiImage>();
    canvas.setActive(true);
    panel->onReceivedCoin.AddListener([this](int coins) { credited += coins; });
    // One whole spray first: the pool and every coin's drivers are made here.
    spray();
    while (flying()) runtime->step(kDt);
  }

  void spray() { panel->ShowCoins(cf::Vec3(0, -200, 0), *target, 100, 2, nullptr, 1.0f); }
  bool flying() const {
    for (const auto& c : panel->coinTweens)
      if (c->gameObject().activeSelf()) return true;
    return false;
  }
};

void BM_CoinFlight100_Frame(benchmark::State& state) {
  CoinWorld world(true);
  const int warmCredit = world.credited;
  uint64_t frames = 0, allocations = 0, sprays = 0;
  for (auto _ : state) {
    if (!world.flying()) {
      state.PauseTiming();
      world.spray();
      ++sprays;
      state.ResumeTiming();
    }
    const cf::test::AllocScope scope;
    world.runtime->step(kDt);
    allocations += scope.count();
    ++frames;
  }
  state.counters["allocs/frame"] = benchmark::Counter(double(allocations) / double(frames ? frames : 1));
  state.counters["allocs"] = double(allocations);
  state.counters["pool"] = double(world.panel->coinTweens.size());
  state.counters["sprays"] = double(sprays);
  // Every finished spray credited exactly 100; the one still in the air, up to 100.
  const int credit = world.credited - warmCredit;
  const int finished = world.flying() ? int(sprays) - 1 : int(sprays);
  state.counters["credit_ok"] = credit >= 100 * finished && credit <= 100 * int(sprays) ? 1 : 0;
  state.SetItemsProcessed(int64_t(frames));
}
BENCHMARK(BM_CoinFlight100_Frame)->Unit(benchmark::kMicrosecond);

// The same scene with the coins at rest, for the flight's own share of a frame.
void BM_CoinsIdle_Frame(benchmark::State& state) {
  CoinWorld world(true);
  for (auto _ : state) world.runtime->step(kDt);
  state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_CoinsIdle_Frame)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (!cf::test::allocationCounterActive()) std::fprintf(stderr, "bench_coins: allocation counter inactive\n");
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
