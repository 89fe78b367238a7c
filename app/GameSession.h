#pragma once
// One run of the game: the runtime, the saved settings, the editor data and
// the live scene, booted the same way for play, simulate and shot.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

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
  /// boot's first half: reads and checks the data. It needs no window, settings
  /// or screen size, and touches nothing the window's thread does, so it may run
  /// on a worker while the window opens. False with a message when it fails.
  bool loadData(std::string& error);
  /// boot's second half, on the main thread: opens the settings (only for good
  /// data) and starts the scene at the given screen size.
  bool startScene(std::string& error);
  /// The screen size startScene starts the scene at (the window's drawable).
  void setScreenSize(int width, int height) {
    options_.width = width;
    options_.height = height;
  }
  /// Run by boot on the loaded scene data before the settings file is opened,
  /// so a refusal (false with a message) leaves nothing on disk.
  std::function<bool(const cf::GameObject& sceneTemplate, std::string& error)> checkBeforeSettings;
  /// Makes boot refuse a 1-based `level` the scene's level list lacks, and check
  /// that level's template as it checks the first one.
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
  /// Builds the level templates play starts on, so that their problems refuse the start.
  void checkStartingLevels(const cf::GameObject& sceneTemplate);

  Options options_;
  bool persistent_;
  std::vector<int> startingLevels_{0};  // indexes of the level templates checked at boot
  std::filesystem::path folder_;        // the data folder loadData found
  bool dataOk_ = false;
  std::unique_ptr<cf::Runtime> runtime_;
  std::unique_ptr<cf::AssetStore> assets_;
};

}  // namespace app
