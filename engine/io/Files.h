#pragma once
// Small file-system helpers that report failure instead of throwing.
#include <filesystem>
#include <optional>
#include <string>

namespace cf {

class Files {
 public:
  /// Makes `folder` and any missing parents. True when it is a folder afterwards;
  /// on failure `error` (when given) says why.
  static bool createFolders(const std::filesystem::path& folder, std::string* error = nullptr);

  /// Number of entries in `folder` that are not folders themselves (any names,
  /// hidden ones too; not recursive). Empty when the folder cannot be read.
  static std::optional<int> countFiles(const std::filesystem::path& folder);

  /// The whole of a regular file's bytes, read in one go (a stream copied a byte
  /// at a time is many times slower in the browser build). Empty when `file` is
  /// missing, not a regular file, or cannot be read to its end.
  static std::optional<std::string> read(const std::filesystem::path& file);
};

}  // namespace cf
