#pragma once
// Notices edits under a data folder by comparing file times and sizes, at most
// a few times a second (cheap enough for a frame loop, and the same on every
// platform).
#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace app {

class AssetWatcher {
 public:
  using Clock = std::chrono::steady_clock;

  explicit AssetWatcher(std::filesystem::path folder, Clock::duration interval = std::chrono::milliseconds(250));

  /// Files (relative to the folder) added, changed or removed since the last
  /// look; empty when nothing changed or the interval has not passed yet.
  std::vector<std::string> poll(Clock::time_point now = Clock::now());

 private:
  struct Stamp {
    std::filesystem::file_time_type time;
    std::uintmax_t size = 0;
    bool operator==(const Stamp&) const = default;
  };
  std::map<std::string, Stamp> scan() const;

  std::filesystem::path folder_;
  Clock::duration interval_;
  Clock::time_point next_{};
  std::map<std::string, Stamp> stamps_;
};

}  // namespace app
