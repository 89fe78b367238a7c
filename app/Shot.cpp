// critter-fusion shot: plays a level headless with the simulate bot up to a
// moment, renders that frame off screen and writes the PNG.
#include <unistd.h>

#include <cstdio>

#include "app/Bot.h"
#include "app/Commands.h"
#include "app/GameSession.h"
#include "app/Simulate.h"
#include "engine/io/Log.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/gl/GlContext.h"
#include "engine/render/gl/GlDevice.h"

namespace app {
namespace {

namespace fs = std::filesystem;

// Empty when `out` can take the PNG: a file (new, or an old one to replace) in a folder that exists.
std::string outputProblem(const fs::path& out) {
  if (out.empty()) return "--out FILE.png is required";
  if (!out.has_filename()) return "--out " + out.string() + " names a folder, not a file";
  std::error_code ec;
  const fs::file_status own = fs::symlink_status(out, ec);
  if (fs::exists(own) && !fs::is_regular_file(fs::status(out, ec)))
    return "--out " + out.string() + " exists and is not a file";
  const fs::path folder = out.has_parent_path() ? out.parent_path() : fs::path(".");
  if (!fs::is_directory(folder, ec)) return "--out " + out.string() + ": the folder " + folder.string() + " does not exist";
  return {};
}

// The PNG is written beside `out` and moved over it only once complete, so a
// failed shot never leaves a stale or half file under the asked-for name.
bool writeShot(cf::SceneRenderer& renderer, const fs::path& out) {
  const fs::path partial = out.string() + ".part-" + std::to_string(getpid());
  cf::requestScreenCapture(partial);
  renderer.render();
  std::error_code ec;
  if (cf::pendingScreenCaptures() == 0 && fs::is_regular_file(partial, ec)) {
    fs::rename(partial, out, ec);
    if (!ec) return true;
  }
  fs::remove(partial, ec);
  return false;
}

}  // namespace

int runShot(const Options& o) {
  std::string error = outputProblem(o.out);
  if (!error.empty()) {
    std::fprintf(stderr, "critter-fusion shot: %s\n", error.c_str());
    return 2;
  }
  auto picks = parsePicks(o.picks, error);
  if (!picks) {
    std::fprintf(stderr, "critter-fusion shot: %s\n", error.c_str());
    return 2;
  }
  cf::log::setMinLevel(cf::log::Level::Warn);
  std::unique_ptr<cf::GlDevice> device;
  try {
    auto gl = cf::GlContextOptions::offscreenOf(o.width, o.height);
    gl.depth = cf::SceneRenderer::drawableNeedsDepth({o.width, o.height});
    device = std::make_unique<cf::GlDevice>(std::make_unique<cf::GlContext>(gl));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "critter-fusion shot: cannot render off screen: %s\n", e.what());
    return 1;
  }
  GameSession session(o, false);
  session.requireLevel(o.level.value_or(1));
  if (!session.boot(error)) {
    std::fprintf(stderr, "critter-fusion shot: %s\n", error.c_str());
    return 1;
  }
  cf::Runtime& rt = session.runtime();
  const auto size = device->drawableSize();
  rt.screen() = {size.x, size.y};
  cf::SceneRenderer renderer(rt, *device);
  // No picks: stand at the level before Start, as a player first sees it.
  // Never past the outcome: a moment after the panel shows the panel, not the next level.
  Bot bot(rt, o.level.value_or(1), *picks, false);
  const bool play = !picks->empty();
  const double start = rt.clock().time();
  while (rt.clock().time() - start < o.at || (bot.stage() <= Bot::Stage::GoToLevel && !bot.finished())) {
    if (play || bot.stage() <= Bot::Stage::GoToLevel) bot.tick();
    session.step();
    if (bot.stage() == Bot::Stage::Failed) break;
  }
  if (bot.stage() == Bot::Stage::Failed) {
    // The moment asked for was never reached: a picture of another one would mislead.
    std::fprintf(stderr, "critter-fusion shot: %s\n", bot.failure().c_str());
    return 1;
  }
  // Drawn as a later frame of play is: with every program and state ready.
  const float scale = cf::SceneRenderer::sceneScaleFor(size, cf::SceneRenderer::kScenePixelBudget);
  while (device->compileAhead(scale)) {
  }
  if (!writeShot(renderer, o.out)) {
    std::fprintf(stderr, "critter-fusion shot: could not write %s\n", o.out.string().c_str());
    return 1;
  }
  std::printf("wrote %s (%dx%d, level %d, %.2f s)\n", o.out.string().c_str(), size.x, size.y, o.level.value_or(1),
              rt.clock().time() - start);
  return 0;
}

}  // namespace app
