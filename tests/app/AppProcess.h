#pragma once
// Runs the built critter-fusion binary as a child process and collects what it
// printed. Sanitizer reports get their own exit code so a crash can never pass
// for the program's own "exit 1".
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace apptest {

/// Exit code a sanitizer report ends the child with.
inline constexpr int kSanitizerExit = 86;

struct AppResult {
  int exitCode = -1;  // -1 when the child died of a signal
  int signal = 0;
  std::string out, err;

  /// Exited by itself, without a signal or a sanitizer report.
  bool cleanExit() const;
  /// stdout split at newlines; false (with `why`) unless every line is one JSON object.
  bool jsonLines(std::vector<nlohmann::json>& lines, std::string& why) const;
};

/// critter-fusion with `args`, run in `cwd` (the test's own directory when empty).
AppResult runApp(const std::vector<std::string>& args, const std::filesystem::path& cwd = {});

/// Starts `argv` in the background with the environment `env`, stdout to
/// /dev/null (stderr too when `quiet`) and, when `fd3` is given, that
/// descriptor as the child's 3. The child's id, or -1.
int startProcess(std::vector<std::string> argv, std::vector<std::string> env, bool quiet, int fd3 = -1);

/// The editor data the game ships with.
std::filesystem::path shippedAssets();

}  // namespace apptest
