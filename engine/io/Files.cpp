#include "engine/io/Files.h"

#include <cstdio>
#include <memory>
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

std::optional<std::string> Files::read(const fs::path& file) {
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) return std::nullopt;
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(file.c_str(), "rb"), &std::fclose);
  if (!in) return std::nullopt;
  std::string bytes;
  // The size is a hint: a file that changes meanwhile is read to its real end. Asked of the
  // open file rather than by its path again, which costs a lookup of every folder on it in a browser.
  long size = -1;
  if (std::fseek(in.get(), 0, SEEK_END) == 0) size = std::ftell(in.get());
  if (std::fseek(in.get(), 0, SEEK_SET) != 0) return std::nullopt;
  bytes.resize(size > 0 ? size_t(size) : 0);
  bytes.resize(std::fread(bytes.data(), 1, bytes.size(), in.get()));
  char more[4096];
  for (size_t got; (got = std::fread(more, 1, sizeof more, in.get())) > 0;) bytes.append(more, got);
  if (std::ferror(in.get())) return std::nullopt;
  return bytes;
}

}  // namespace cf
