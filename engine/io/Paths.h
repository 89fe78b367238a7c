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
  /// $XDG_CACHE_HOME/critter-fusion, else $HOME/.cache/critter-fusion: what the
  /// program may rebuild at any time (baked font atlases).
  static std::filesystem::path userCacheDir();
  /// <dataDirOverride or userDataDir()>/settings.db.
  static std::filesystem::path settingsFile(const std::filesystem::path& dataDirOverride = {});

  /// The data folder, absolute: `assetsArg` when given (--assets, relative to
  /// `cwd`), else ./Assets when `cwd` has one, else the installed folder beside
  /// the program (installedDataFolder), else the folder the build recorded.
  /// An empty `cwd` means the current directory; an empty `programDir` the
  /// folder of the running program.
  static std::filesystem::path resolveDataFolder(const std::filesystem::path& assetsArg = {},
                                                 const std::filesystem::path& cwd = {},
                                                 const std::filesystem::path& programDir = {});
  /// The folder the build recorded (CF_ASSETS_DIR).
  static std::filesystem::path builtInDataFolder();
  /// <programDir>/../share/critter-fusion: where an install puts the data, so an
  /// installed or relocated program finds it without the source tree.
  static std::filesystem::path installedDataFolder(const std::filesystem::path& programDir = {});
  /// The folder holding the running program (empty when it cannot be told).
  static std::filesystem::path programDir();

  /// The data folder this process runs on; resolveDataFolder() until one is set.
  static std::filesystem::path dataPath();
  static void setDataPath(const std::filesystem::path& folder);
  /// Forgets the set data path (tests).
  static void clearDataPath();
};

}  // namespace cf
