/*
 * Creates folder trees and counts a folder's files, turning file-system errors into return values.
 */
#include "engine/io/Files.h"

#include <system_error>

namespace cf {

namespace fs = std::filesystem;

bool Files::createFolders(const fs::path& folder, std::string* error) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  // create_directories reports nothing when the path already exists as a file.
  if (!ec && !fs::is_directory(folder, ec) && !ec) ec = std::make_error_code(std::errc::not_a_directory);
  if (ec && error) *error = ec.message();
  return !ec;
}

std::optional<int> Files::countFiles(const fs::path& folder) {
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  if (ec) return std::nullopt;
  int count = 0;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    // The type query has its own error code, so an entry whose type cannot be read counts as a
    // file instead of failing the whole count.
    std::error_code typeEc;
    if (!it->is_directory(typeEc)) ++count;
  }
  if (ec) return std::nullopt;
  return count;
}

}  // namespace cf
