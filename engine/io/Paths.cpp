#include "engine/io/Paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <system_error>

#ifndef CF_ASSETS_DIR
#define CF_ASSETS_DIR "Assets"
#endif

namespace cf {

namespace fs = std::filesystem;

namespace {

std::optional<fs::path>& setDataPathSlot() {
  static std::optional<fs::path> slot;
  return slot;
}

// An unset or empty variable counts as absent.
std::optional<fs::path> envPath(const char* name) {
  const char* value = std::getenv(name);
  if (!value || !*value) return std::nullopt;
  return fs::path(value);
}

fs::path homeDir() {
  if (auto home = envPath("HOME")) return *home;
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir) return pw->pw_dir;
  // Last resort without a home; the error code form returns an empty path instead of throwing.
  std::error_code ec;
  return fs::temp_directory_path(ec);
}

// Absolute and normal, without the trailing separator lexically_normal keeps
// ("a/Assets/"), so the folder's name stays its last component.
fs::path clean(const fs::path& p) {
  std::error_code ec;
  fs::path abs = fs::absolute(p, ec);
  // Dots are resolved by text alone, so symbolic links are not followed. The root has no file name
  // either, and the last test below keeps it whole.
  fs::path out = (ec ? p : abs).lexically_normal();
  if (!out.has_filename() && out.has_parent_path() && out != out.root_path()) out = out.parent_path();
  return out;
}

}  // namespace

fs::path Paths::userDataDir() {
  // Relative values of XDG_DATA_HOME are invalid by the XDG rules and ignored.
  auto xdg = envPath("XDG_DATA_HOME");
  fs::path base = (xdg && xdg->is_absolute()) ? *xdg : homeDir() / ".local" / "share";
  return base / productName;
}

fs::path Paths::userCacheDir() {
  auto xdg = envPath("XDG_CACHE_HOME");
  fs::path base = (xdg && xdg->is_absolute()) ? *xdg : homeDir() / ".cache";
  return base / "critter-fusion";
}

fs::path Paths::settingsFile(const fs::path& dataDirOverride) {
  return (dataDirOverride.empty() ? userDataDir() : dataDirOverride) / "settings.db";
}

fs::path Paths::builtInDataFolder() { return clean(CF_ASSETS_DIR); }

fs::path Paths::programDir() {
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : self.parent_path();
}

fs::path Paths::installedDataFolder(const fs::path& programDir) {
  const fs::path dir = programDir.empty() ? Paths::programDir() : programDir;
  if (dir.empty()) return {};
  // A program in /opt/game/bin gives /opt/game/share/critter-fusion.
  return clean(dir / ".." / "share" / "critter-fusion");
}

fs::path Paths::resolveDataFolder(const fs::path& assetsArg, const fs::path& cwd, const fs::path& programDir) {
  std::error_code ec;
  const fs::path here = cwd.empty() ? fs::current_path(ec) : cwd;
  if (!assetsArg.empty()) return clean(here / assetsArg);  // an absolute argument replaces `here`
  const fs::path local = here / "Assets";
  // This candidate and the installed one must exist to be chosen; the built-in folder is returned
  // unchecked, so callers may get a path that is not there.
  if (fs::is_directory(local, ec)) return clean(local);
  const fs::path installed = installedDataFolder(programDir);
  if (!installed.empty() && fs::is_directory(installed, ec)) return installed;
  return builtInDataFolder();
}

fs::path Paths::dataPath() {
  const auto& slot = setDataPathSlot();
  // Until a path is set, each call searches again, so a change of working directory can change the
  // answer.
  return slot ? *slot : resolveDataFolder();
}

void Paths::setDataPath(const fs::path& folder) { setDataPathSlot() = folder; }

void Paths::clearDataPath() { setDataPathSlot().reset(); }

}  // namespace cf
