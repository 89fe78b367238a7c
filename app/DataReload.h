#pragma once
// The designer's loop (play --dev --watch): when files under the data folder
// change, the whole folder is checked in the running game's scene; clean data
// replaces the live scene, keeping the coins and the level being played; bad
// data keeps the running game and its problems are shown until they are fixed.
#include <string>
#include <vector>

#include "app/AssetWatcher.h"
#include "app/GameSession.h"

namespace app {

class DataReload {
 public:
  explicit DataReload(GameSession& session);

  /// Looks for edits (a few times a second) and reloads or reports; true when
  /// something was checked this call.
  bool tick(AssetWatcher::Clock::time_point now = AssetWatcher::Clock::now());
  /// Checks the data folder now; with no problem, swaps the live scene for the new data.
  bool reload();

  /// The problems of the last check, one line each ("file: object: field: message").
  const std::vector<std::string>& problems() const { return problems_; }
  /// Files whose edit started the last check.
  const std::vector<std::string>& changed() const { return changed_; }
  int reloads() const { return reloads_; }

 private:
  void swapScene(std::unique_ptr<cf::AssetStore> fresh, size_t oldPrototypes);

  GameSession& session_;
  AssetWatcher watcher_;
  std::vector<std::string> problems_;
  std::vector<std::string> changed_;
  int reloads_ = 0;
};

}  // namespace app
