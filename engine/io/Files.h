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
};

}  // namespace cf
