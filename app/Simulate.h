#pragma once
// Headless runs of levels with scripted picks: the level designer's balance
// table and the backbone of the whole-game tests.
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "app/Options.h"
#include "game/fusion/FusionTypes.h"

namespace app {

struct RunRequest {
  int level = 1;                    // 1-based
  std::vector<MaterialType> picks;  // in tap order
};

class GameSession;

/// A pick `--all` leaves out, and why ("Fire hides Giraffe").
struct SkippedRun {
  RunRequest run;
  std::string why;
};

/// Plays one run on a booted session (restarted first when `restart`); the
/// JSON object of one output line.
nlohmann::json simulateRun(const Options& o, GameSession& session, bool restart, const RunRequest& req);

/// Every pick a level allows: each single kind with a recipe, and each Fire
/// pair the hide lists leave open, on either table; the others go to `skipped`.
std::vector<RunRequest> allRuns(const Options& o, std::string& error, std::vector<SkippedRun>* skipped = nullptr);
/// The same, read from the level list of a booted session.
std::vector<RunRequest> allRuns(GameSession& session, std::string& error, std::vector<SkippedRun>* skipped = nullptr);

/// Parses "Fire,Orangutan".
std::optional<std::vector<MaterialType>> parsePicks(const std::vector<std::string>& names, std::string& error);

}  // namespace app
