// critter-fusion shot: plays a level headless with the simulate bot up to a
// moment, renders that frame off screen and writes the PNG.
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

int runShot(const Options& o) {
  if (o.out.empty()) {
    std::fputs("critter-fusion shot: --out FILE.png is required\n", stderr);
    return 2;
  }
  std::string error;
  auto picks = parsePicks(o.picks, error);
  if (!picks) {
    std::fprintf(stderr, "critter-fusion shot: %s\n", error.c_str());
    return 2;
  }
  cf::log::setMinLevel(cf::log::Level::Warn);
  std::unique_ptr<cf::GlDevice> device;
  try {
    device = std::make_unique<cf::GlDevice>(
        std::make_unique<cf::GlContext>(cf::GlContextOptions::offscreenOf(o.width, o.height)));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "critter-fusion shot: cannot render off screen: %s\n", e.what());
    return 1;
  }
  GameSession session(o, false);
  if (!session.boot(error)) {
    std::fprintf(stderr, "critter-fusion: %s\n", error.c_str());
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
  if (bot.stage() == Bot::Stage::Failed) std::fprintf(stderr, "critter-fusion shot: %s\n", bot.failure().c_str());
  std::error_code ec;
  std::filesystem::remove(o.out, ec);  // so a file left from an earlier run is not taken for this one
  cf::requestScreenCapture(o.out);
  renderer.render();
  if (cf::pendingScreenCaptures() != 0 || !std::filesystem::exists(o.out)) {
    std::fprintf(stderr, "critter-fusion shot: could not write %s\n", o.out.string().c_str());
    return 1;
  }
  std::printf("wrote %s (%dx%d, level %d, %.2f s)\n", o.out.string().c_str(), size.x, size.y, o.level.value_or(1),
              rt.clock().time() - start);
  return 0;
}

}  // namespace app
