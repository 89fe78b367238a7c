// critter-fusion play: the game in a window, with the real clock.
#include <SDL.h>

#include <cstdio>
#include <memory>

#include "app/Bot.h"
#include "app/Commands.h"
#include "app/DevTools.h"
#include "app/GameSession.h"
#include "app/MainLoop.h"
#include "app/Startup.h"
#include "app/Window.h"
#include "engine/audio/Audio.h"
#include "engine/core/Scene.h"
#include "engine/io/Log.h"
#include "engine/io/Random.h"
#include "engine/render/ScreenCapture.h"
#include "game/flow/Level.h"
#include "game/flow/LevelManager.h"
#include "game/fusion/FusionRecords.h"
#include "game/fusion/SelectProp.h"
#include "game/ui/ScreenShot.h"

namespace app {
namespace {

// A pick the level allows, for the demo: one ingredient with a recipe, or Fire with a partner.
std::vector<MaterialType> demoPick(cf::Runtime& rt) {
  auto* lm = rt.scene().findFirst<LevelManager>();
  Level* level = lm ? lm->CurrentLevel().get() : nullptr;
  if (!level || !level->selectProp) return {};
  std::vector<std::vector<MaterialType>> options;
  const SelectProp& sp = *level->selectProp;
  for (const auto& s : sp.syntheticsList)
    for (const auto& m : sp.selectMaterials)
      if (m.materialType == s.materialType) options.push_back({s.materialType});
  for (const auto& fire : sp.selectMaterials) {
    if (fire.materialType != MaterialType::Fire) continue;
    for (const auto& m : sp.selectMaterials)
      if (m.materialType != MaterialType::Fire &&
          std::find(fire.hideMaterialList.begin(), fire.hideMaterialList.end(), m.materialType) == fire.hideMaterialList.end())
        options.push_back({MaterialType::Fire, m.materialType});
  }
  if (options.empty()) return {};
  return options[size_t(cf::Random::global().range(0, int(options.size())))];
}

}  // namespace

// What the frames use. Owned by the frame function rather than by runPlay's
// stack, which the browser drops once its page takes over the loop.
struct Playing {
  std::unique_ptr<GameWindow> window;
  std::unique_ptr<GameSession> session;
  std::unique_ptr<Bot> bot;
  std::unique_ptr<DevTools> dev;
  bool autoplay = false;
  bool soundOpen = false;
  Uint64 last = SDL_GetPerformanceCounter();
  const double frequency = double(SDL_GetPerformanceFrequency());

  bool frame() {
    cf::Runtime& rt = session->runtime();
    if (!window->pump(rt)) return false;
    const Uint64 now = SDL_GetPerformanceCounter();
    // A long stall (a dragged window, a breakpoint) counts as one short frame.
    const double dt = std::min(0.1, double(now - last) / frequency);
    last = now;
    if (autoplay) {
      if (!bot || bot->finished()) {
        bot = std::make_unique<Bot>(rt, 0, bot ? demoPick(rt) : std::vector<MaterialType>{}, true);
        bot->retryOnLoss(true);
      }
      bot->tick();
    }
    if (dev) dev->update();
    rt.step(dt);
    window->render(rt);
    if (dev) dev->draw(dt);
    window->present();
    if (!soundOpen) openSound();
    return true;
  }

  void openSound() {
    soundOpen = true;
    if (std::string why; !cf::Audio::get().openDevice(why)) cf::log::warnf("no sound card ({}); playing silently", why);
  }
};

int runPlay(const Options& o) {
  auto play = std::make_shared<Playing>();
  // The demo bot's coins are not the player's: kept in memory unless --data-dir asks otherwise.
  play->session = std::make_unique<GameSession>(o, !o.autoplay);
  std::string error;
  try {
    const auto open = [&] {
      play->window = std::make_unique<GameWindow>(WindowOptions{o.width, o.height, false, true, "CritterFusion"});
      return play->window->drawableSize();
    };
    // The first frame's shaders compile while the data is still loading.
    if (!bootWhileOpening(*play->session, open, error, [&] { return play->window->compileAhead(true); })) {
      std::fprintf(stderr, "critter-fusion: %s\n", error.c_str());
      return 1;
    }
  } catch (const std::exception& e) {
    if (play->window) throw;
    std::fprintf(stderr, "critter-fusion: cannot open the game window: %s\n", e.what());
    return 1;
  }
  // The sound card opens once the first frame is shown; sounds wait for it.
  cf::Audio::get().awaitDevice();
  ScreenShot::captureHook = [](const std::filesystem::path& file) { cf::requestScreenCapture(file); };
  play->autoplay = o.autoplay;
  if (o.dev) {
    play->dev = std::make_unique<DevTools>(*play->window, *play->session, o.watch);
    play->window->eventHook = [dev = play->dev.get()](const SDL_Event& e) { return dev->handle(e); };
  }
  runMainLoop([play] { return play->frame(); });
  play->window->eventHook = nullptr;
  play->dev.reset();
  play->session->runtime().quit();
  return 0;
}

}  // namespace app
