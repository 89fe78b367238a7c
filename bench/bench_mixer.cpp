// The mixer's cost per audio callback: 512 stereo frames (one device buffer)
// with 16 voices playing (pitched, panned, one looping on the music bus under
// a duck), against a bare baseline of the same callback with no voice, which
// is only the clearing and the clamp. Reports the allocations made inside the
// callbacks (the target is none) and the share of a buffer's real time spent.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/Mixer.h"
#include "tests/support/AllocCounter.h"
// A bench is one source file per program: it carries the counter itself.
#include "tests/support/AllocCounter.cpp"

namespace {

constexpr size_t kFrames = cf::Audio::kDeviceFrames;

std::shared_ptr<cf::AudioClip> tone(float hz, double seconds, int channels) {
  std::vector<float> s(size_t(seconds * cf::kMixRate) * size_t(channels));
  for (size_t i = 0; i < s.size(); ++i) s[i] = 0.05f * std::sin(float(i / size_t(channels)) * hz * 6.2831853f / cf::kMixRate);
  return cf::makeClip("tone", std::move(s), channels);
}

void callbacks(benchmark::State& state) {
  const int voices = int(state.range(0));
  cf::Mixer mixer;
  std::vector<std::shared_ptr<cf::AudioClip>> clips;
  for (int i = 0; i < voices; ++i) {
    clips.push_back(tone(220.0f * float(1 + i % 5), 4.0, 1 + i % 2));
    cf::VoiceParams p;
    p.loop = true;
    p.pitch = 0.8f + 0.05f * float(i);
    p.pan = float(i % 3) - 1.0f;
    p.bus = i == 0 ? cf::Bus::Music : cf::Bus::Effects;
    mixer.play(clips.back(), p);
  }
  mixer.duckMusic(0.3f, 0.05f, 1000.0f, 0.5f);
  std::vector<float> out(kFrames * 2);
  mixer.render(out.data(), kFrames);  // applies the plays
  const uint64_t before = cf::test::allocationCount();
  for (auto _ : state) {
    mixer.render(out.data(), kFrames);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["allocs_per_callback"] =
      benchmark::Counter(double(cf::test::allocationCount() - before) / double(state.iterations()));
  state.counters["voices"] = double(mixer.playingVoices());
  state.counters["buffer_ms"] = 1000.0 * double(kFrames) / cf::kMixRate;
}

}  // namespace

BENCHMARK(callbacks)->Arg(0)->Arg(16)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
