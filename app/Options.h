#pragma once
// Command-line options shared by every command.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
  std::string command = "play";
  std::filesystem::path assets;   // --assets
  std::filesystem::path dataDir;  // --data-dir
  int width = 540, height = 960;  // --size WxH
  bool dev = false;               // --dev
  bool watch = false;             // --watch (with --dev): reload edited data
  bool autoplay = false;          // --autoplay
  // simulate / shot
  std::optional<int> level;        // --level N (1-based, as players count)
  std::vector<std::string> picks;  // --pick Kind[,Kind]
  bool all = false;                // --all
  bool json = false;               // --json
  bool trace = false;              // --trace
  double limit = 120;              // --limit SECONDS of game time
  uint32_t seed = 1;               // --seed N
  std::filesystem::path out;       // --out FILE.png
  std::filesystem::path audioOut;  // --audio-out FILE.wav (play, simulate)
  double at = 0;                   // --at SECONDS
};

/// The longest run --limit and --at may ask for, in game seconds (a level plays in well under a minute).
inline constexpr double kMaxSeconds = 600;

/// Parses argv; on a bad option returns nullopt and fills `error`.
std::optional<Options> parseOptions(int argc, char** argv, std::string& error);
std::string usage();

}  // namespace app
