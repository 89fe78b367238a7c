// Frame times of the shipped levels as a player meets them, phase by phase,
// off screen (whatever GLES the machine has; on CI the software rasteriser).
// The simulate bot plays each level with a winning pick; it waits on the
// level before tapping Start and on the win panel before tapping Next, so
// those phases have frames of their own. Every frame is the bot's input, a
// runtime step, the scene renderer's draw, a swap and a glFinish.
//
// The floor: each frame's draw stream is recorded and sent again at once from
// the record (no runtime, no scene walk; the same device, programs and state),
// swapped and finished. Every phase reports the game's figures and the
// replay's side by side, in the same run; then frames that only stretch the
// kept scene over the drawable (stretchOnly), the least a frame costs there.
//
//   bench_phases [--level N] [--size WxH] [--hold FRAMES] [--scene-pixels P] [--frames N] [--dynamic] [--layers]
// prints one JSON object per level on stdout. --scene-pixels sets the 3D
// scene's pixel budget (0: always full size) to compare with the default;
// --frames stops after that many timed frames; --dynamic lets the scene's
// scale follow the frame times, as on screen (the scales used are reported);
// --layers replays every frame four more times, each without one part (the
// 3D, the plain 2D, the textured 2D, the text), and gives each phase's median
// of those beside the whole replay's: what each part costs is the difference.
// Target: p95 at most 16.7 ms in every phase.
#include <GLES3/gl3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "app/Bot.h"
#include "app/GameSession.h"
#include "app/Simulate.h"
#include "bench/FrameCapture.h"
#include "engine/io/Log.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/gl/GlDevice.h"
#include "engine/ui/Ui.h"
#include "game/ui/UIManager.h"
#include "game/ui/WinPanel.h"

namespace {

using Clock = std::chrono::steady_clock;
using app::Bot;

constexpr int kLimitFrames = 60 * 90;
constexpr int kLevels = 6;
// A winning pick per level, one of each challenge among them.
const char* const kPicks[kLevels] = {"Fire,Orangutan", "Spider", "Hippo", "Orangutan,Fire", "Butterfly", "Hippo"};
// Seconds after the merge tap that still count as the fusion.
constexpr double kMergeSeconds = 3.0;

const char* const kPhases[] = {"start", "pick", "merge", "challenge", "panel", "coins"};

struct Args {
  int level = 0;  // 0: all
  int width = 540, height = 960;
  int hold = 120;  // frames spent before Start and on the win panel
  double scenePixels = cf::SceneRenderer::kScenePixelBudget;
  int frames = 1 << 30;
  bool dynamic = false;
  bool layers = false;
};

using Layer = bench::CaptureDevice::Layer;
const Layer kLayers[] = {Layer::kScene3d, Layer::kPlain2d, Layer::kTextured2d, Layer::kText};
const char* const kLayerNames[] = {"no3d", "noPlain2d", "noTextured2d", "noText"};

double msSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double finish(cf::RenderDevice& device) {
  const auto start = Clock::now();
  device.swap();
  glFinish();
  return msSince(start);
}

struct Series {
  std::vector<double> game, replay, triangles;
  std::vector<double> without[std::size(kLayers)];  // replays without each layer (--layers)
};

std::string figures(std::vector<double> ms) {
  if (ms.empty()) return "null";
  std::sort(ms.begin(), ms.end());
  const double median = ms[ms.size() / 2];
  const double p95 = ms[std::min(ms.size() - 1, ms.size() * 95 / 100)];
  char out[160];
  std::snprintf(out, sizeof(out), "{\"frames\": %zu, \"median\": %.2f, \"p95\": %.2f, \"max\": %.2f}", ms.size(), median,
                p95, ms.back());
  return out;
}

double medianOf(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0.0 : v[v.size() / 2];
}

double p95Of(std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  return ms.empty() ? 0.0 : ms[std::min(ms.size() - 1, ms.size() * 95 / 100)];
}

// Frames with nothing in them but the kept scene stretched over the drawable
// (when the scene is scaled), swapped and finished: what any frame at this
// size and scale pays before it draws a thing.
std::vector<double> stretchOnly(cf::GlDevice& device, float scale) {
  std::vector<double> ms;
  device.setSceneScale(scale);
  device.holdScene(true);
  device.holdBackground(false);
  device.keepBackground(false);
  for (int i = 0; i < 60; ++i) {
    const auto start = Clock::now();
    device.beginFrame();
    device.endFrame();
    finish(device);
    if (i >= 5) ms.push_back(msSince(start));
  }
  device.holdScene(false);
  return ms;
}

const char* phaseOf(Bot::Stage stage, double sinceMerge) {
  switch (stage) {
    case Bot::Stage::Boot:
    case Bot::Stage::GoToLevel:
    case Bot::Stage::Start: return "start";
    case Bot::Stage::Pick: return "pick";
    case Bot::Stage::Merge: return "merge";
    case Bot::Stage::Challenge: return sinceMerge < kMergeSeconds ? "merge" : "challenge";
    case Bot::Stage::Next: return "panel";
    case Bot::Stage::Coins: return "coins";
    default: return nullptr;
  }
}

// Plays level `level` (1-based) through; prints its JSON line. False when the bot did not win.
bool playLevel(int level, const Args& args) {
  auto gl = cf::GlContextOptions::offscreenOf(args.width, args.height);
  gl.depth = cf::SceneRenderer::drawableNeedsDepth({args.width, args.height}, args.scenePixels);
  cf::GlDevice device(std::make_unique<cf::GlContext>(gl));
  // Every program and state ready, as the window has them after its first
  // frames: until then plain quads sample white through the textured program,
  // which at 1080x2340 made a panel's full-screen dim cost as much as a stretch.
  while (device.compileAhead(cf::SceneRenderer::sceneScaleFor({args.width, args.height}, args.scenePixels))) {
  }
  bench::CaptureDevice capture(device);
  app::Options options;
  options.assets = CF_ASSETS_DIR;
  options.width = args.width;
  options.height = args.height;
  std::string error;
  std::vector<std::string> names;
  for (const char* p = kPicks[level - 1]; *p;) {
    const char* comma = std::strchr(p, ',');
    names.emplace_back(p, comma ? std::size_t(comma - p) : std::strlen(p));
    p = comma ? comma + 1 : p + std::strlen(p);
  }
  const auto picks = app::parsePicks(names, error);
  app::GameSession session(options, false);
  if (!picks || !session.boot(error)) {
    std::fprintf(stderr, "bench_phases: %s\n", error.c_str());
    return false;
  }
  cf::Runtime& rt = session.runtime();
  cf::SceneRenderer renderer(rt, capture);
  renderer.setScenePixelBudget(args.scenePixels);
  if (args.dynamic) renderer.enableDynamicResolution();
  std::vector<double> scales;
  Bot bot(rt, level, *picks, true);
  std::map<std::string, Series> phases;
  Series all;
  int held = 0;
  double mergeAt = -1;
  for (int frame = 0; !bot.finished() && frame < kLimitFrames && int(all.game.size()) < args.frames; ++frame) {
    const bool waiting = bot.stage() == Bot::Stage::Start || bot.stage() == Bot::Stage::Next;
    const bool hold = waiting && held < args.hold;
    held = waiting ? held + 1 : 0;
    if (!hold) bot.tick();
    if (mergeAt < 0 && bot.mergeAt() >= 0) mergeAt = rt.clock().time();
    const char* phase = phaseOf(bot.stage(), mergeAt < 0 ? 0.0 : rt.clock().time() - mergeAt);

    const auto start = Clock::now();
    session.step();
    renderer.render();
    finish(capture);
    const double gameMs = msSince(start);
    renderer.frameTook(gameMs / 1000.0);

    const auto replayStart = Clock::now();
    capture.replay();
    finish(device);
    const double replayMs = msSince(replayStart);
    double withoutMs[std::size(kLayers)] = {};
    for (std::size_t k = 0; args.layers && k < std::size(kLayers); ++k) {
      const auto layerStart = Clock::now();
      capture.replay(kLayers[k]);
      finish(device);
      withoutMs[k] = msSince(layerStart);
    }
    // Frames before the level shows travel there; the first frames pay the uploads.
    if (phase == nullptr || bot.stage() == Bot::Stage::Boot || bot.stage() == Bot::Stage::GoToLevel) continue;
    phases[phase].game.push_back(gameMs);
    phases[phase].replay.push_back(replayMs);
    phases[phase].triangles.push_back(double(capture.stats().triangles));
    for (std::size_t k = 0; args.layers && k < std::size(kLayers); ++k) phases[phase].without[k].push_back(withoutMs[k]);
    all.game.push_back(gameMs);
    scales.push_back(capture.stats().sceneSize.y / double(args.height));
    all.replay.push_back(replayMs);
  }
  if (bot.outcome() != "win" && int(all.game.size()) < args.frames) {
    std::fprintf(stderr, "bench_phases: level %d: the bot did not win: %s\n", level, bot.failure().c_str());
    return false;
  }
  const std::vector<double> stretch = stretchOnly(device, capture.sceneScale());
  std::printf("{\"level\": %d, \"size\": \"%dx%d\", \"picks\": \"%s\", \"phases\": {", level, args.width, args.height,
              kPicks[level - 1]);
  bool first = true;
  for (const char* name : kPhases) {
    const auto it = phases.find(name);
    if (it == phases.end()) continue;
    const Series& s = it->second;
    const double floor = p95Of(s.replay);
    std::printf("%s\"%s\": {\"game\": %s, \"replay\": %s, \"p95_ratio\": %.2f, \"triangles\": %.0f", first ? "" : ", ",
                name, figures(s.game).c_str(), figures(s.replay).c_str(), floor > 0 ? p95Of(s.game) / floor : 0.0,
                medianOf(s.triangles));
    if (args.layers) {
      std::printf(", \"layers\": {\"replay\": %.2f", medianOf(s.replay));
      for (std::size_t k = 0; k < std::size(kLayers); ++k) std::printf(", \"%s\": %.2f", kLayerNames[k], medianOf(s.without[k]));
      std::printf("}");
    }
    std::printf("}");
    first = false;
  }
  std::printf("}, \"all\": {\"game\": %s, \"replay\": %s}, \"sceneScale\": %s, \"stretchOnly\": %s}\n",
              figures(all.game).c_str(), figures(all.replay).c_str(), figures(scales).c_str(), figures(stretch).c_str());
  std::fflush(stdout);
  return true;
}

bool parse(int argc, char** argv, Args& a) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    if (arg == "--level" && value) {
      a.level = std::atoi(value);
    } else if (arg == "--size" && value) {
      if (std::sscanf(value, "%dx%d", &a.width, &a.height) != 2) return false;
    } else if (arg == "--hold" && value) {
      a.hold = std::atoi(value);
    } else if (arg == "--scene-pixels" && value) {
      a.scenePixels = std::atof(value);
    } else if (arg == "--frames" && value) {
      a.frames = std::atoi(value);
    } else if (arg == "--dynamic") {
      a.dynamic = true;
      continue;
    } else if (arg == "--layers") {
      a.layers = true;
      continue;
    } else {
      return false;
    }
    ++i;
  }
  return a.level >= 0 && a.level <= kLevels && a.width > 0 && a.height > 0 && a.hold >= 0 && a.scenePixels >= 0 &&
         a.frames > 0;
}

}  // namespace

int main(int argc, char** argv) {
  Args args;
  if (!parse(argc, argv, args)) {
    std::fprintf(stderr,
                 "usage: bench_phases [--level 1..%d] [--size WxH] [--hold FRAMES] [--scene-pixels P] [--frames N] "
                 "[--dynamic] [--layers]\n",
                 kLevels);
    return 2;
  }
  cf::log::setMinLevel(cf::log::Level::Warn);
  bool ok = true;
  for (int level = 1; level <= kLevels; ++level)
    if (args.level == 0 || args.level == level) ok = playLevel(level, args) && ok;
  return ok ? 0 : 1;
}
