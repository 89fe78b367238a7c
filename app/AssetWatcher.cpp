/*
 * Finds edits by comparing two snapshots of a folder. The constructor takes the first, so files
 * already there are not reported. A poll that is due scans again, compares path by path and keeps
 * the new snapshot as the next base.
 */
#include "app/AssetWatcher.h"

namespace app {

namespace fs = std::filesystem;

// scan() reads folder_, so folder_ must stay declared before stamps_.
AssetWatcher::AssetWatcher(fs::path folder, Clock::duration interval)
    : folder_(std::move(folder)), interval_(interval), stamps_(scan()) {}

std::map<std::string, AssetWatcher::Stamp> AssetWatcher::scan() const {
  std::map<std::string, Stamp> out;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code fileEc;
    if (!it->is_regular_file(fileEc)) continue;
    const std::string name = it->path().filename().string();
    // Editors' swap and backup files come and go while a file is saved.
    if (name.empty() || name[0] == '.' || name.back() == '~' || name.ends_with(".swp")) continue;
    Stamp s;
    s.time = it->last_write_time(fileEc);
    s.size = it->file_size(fileEc);
    out[it->path().lexically_relative(folder_).generic_string()] = s;
  }
  return out;
}

std::vector<std::string> AssetWatcher::poll(Clock::time_point now) {
  if (now < next_) return {};
  // Counted from this call: with 250 ms, a look at 1000 ms makes the next one due at 1250.
  next_ = now + interval_;
  std::map<std::string, Stamp> current = scan();
  std::vector<std::string> changed;
  for (const auto& [path, stamp] : current) {
    auto it = stamps_.find(path);
    if (it == stamps_.end() || !(it->second == stamp)) changed.push_back(path);
  }
  // Paths found only in the old snapshot were removed.
  for (const auto& [path, stamp] : stamps_)
    if (!current.count(path)) changed.push_back(path);
  stamps_ = std::move(current);
  return changed;
}

}  // namespace app
