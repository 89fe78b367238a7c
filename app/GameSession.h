#pragma once
// One run of the game: the runtime, the saved settings, the editor data and
// the live scene, booted the same way for play, simulate and shot.
#include <functional>
#include <memory>
#include <string>

#include "app/Options.h"
#include "engine/assets/AssetStore.h"
#include "engine/core/Runtime.h"

namespace app {

class GameSession {
 public:
  /// With `persistentSettings` the user's settings file is used, else a
  /// temporary in-memory store (simulate never touches a player's save).
  GameSession(const Options& options, bool persistentSettings);
  ~GameSession();

  /// Loads the data and starts the scene; false with a message when the data
  /// is bad (the game refuses to start rather than crash).
  bool boot(std::string& error);
  /// Run by boot on the loaded scene data before the settings file is opened,
  /// so a refusal (false with a message) leaves nothing on disk.
  std::function<bool(const cf::GameObject& sceneTemplate, std::string& error)> checkBeforeSettings;
  /// Makes boot refuse a 1-based `level` the scene's level list lacks.
  void requireLevel(int level);

  /// Starts the game afresh in the same process: the live scene goes, the
  /// settings start empty again and a new copy of the scene goes live. The
  /// loaded data is kept, which makes many simulate runs cheap.
  void restart();

  cf::Runtime& runtime() { return *runtime_; }
  cf::AssetStore& assets() { return *assets_; }
  const Options& options() const { return options_; }
  /// Makes `fresh` (built in this runtime's scene) the session's data; the old
  /// store goes. The caller has removed everything copied from the old one.
  void replaceAssets(std::unique_ptr<cf::AssetStore> fresh) { assets_ = std::move(fresh); }
  /// The objects a session adds to a fresh scene (the screenshot tool in --dev).
  void addSessionObjects();
  /// One frame at the fixed step used by tests and simulate.
  void step(double dt = 1.0 / 60.0) { runtime_->step(dt); }

 private:
  Options options_;
  bool persistent_;
  std::unique_ptr<cf::Runtime> runtime_;
  std::unique_ptr<cf::AssetStore> assets_;
};

}  // namespace app
