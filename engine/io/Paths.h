#pragma once
// Where the program finds its editor data and keeps the player's files.
#include <filesystem>
#include <string_view>

namespace cf {

class Paths {
 public:
  static constexpr std::string_view productName = "CritterFusion";

  /// $XDG_DATA_HOME/CritterFusion, else $HOME/.local/share/CritterFusion.
  static std::filesystem::path userDataDir();
  /// <dataDirOverride or userDataDir()>/settings.db.
  static std::filesystem::path settingsFile(const std::filesystem::path& dataDirOverride = {});

  /// The data folder, absolute: `assetsArg` when given (--assets, relative to
  /// `cwd`), else ./Assets when `cwd` has one, else the folder the build recorded.
  /// An empty `cwd` means the current directory.
  static std::filesystem::path resolveDataFolder(const std::filesystem::path& assetsArg = {},
                                                 const std::filesystem::path& cwd = {});
  /// The folder the build recorded (CF_ASSETS_DIR).
  static std::filesystem::path builtInDataFolder();

  /// The data folder this process runs on; resolveDataFolder() until one is set.
  static std::filesystem::path dataPath();
  static void setDataPath(const std::filesystem::path& folder);
  /// Forgets the set data path (tests).
  static void clearDataPath();
};

}  // namespace cf
