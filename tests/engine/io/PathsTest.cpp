#include "engine/io/Paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "tests/engine/io/TempDir.h"

namespace cf {
namespace {

namespace fs = std::filesystem;

// Sets or unsets a variable for one test and puts the old value back after.
class EnvVar {
 public:
  EnvVar(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    value ? setenv(name, value, 1) : unsetenv(name);
  }
  ~EnvVar() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }
  EnvVar(const EnvVar&) = delete;
  EnvVar& operator=(const EnvVar&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

struct EnvCase {
  const char* xdg;  // null: unset
  const char* home;
  const char* expected;
};

TEST(PathsTest, UserDataDirFollowsXdgDataHomeThenHome) {
  const EnvCase cases[] = {
      {"/x/data", "/h", "/x/data/CritterFusion"},
      {nullptr, "/h", "/h/.local/share/CritterFusion"},
      {"", "/h", "/h/.local/share/CritterFusion"},
      {"relative/data", "/h", "/h/.local/share/CritterFusion"},  // XDG ignores relative values
  };
  for (const EnvCase& c : cases) {
    EnvVar xdg("XDG_DATA_HOME", c.xdg);
    EnvVar home("HOME", c.home);
    EXPECT_EQ(Paths::userDataDir(), fs::path(c.expected)) << (c.xdg ? c.xdg : "(unset)");
  }
}

TEST(PathsTest, UserCacheDirFollowsXdgCacheHomeThenHome) {
  const EnvCase cases[] = {
      {"/x/cache", "/h", "/x/cache/critter-fusion"},
      {nullptr, "/h", "/h/.cache/critter-fusion"},
      {"relative/cache", "/h", "/h/.cache/critter-fusion"},
  };
  for (const EnvCase& c : cases) {
    EnvVar xdg("XDG_CACHE_HOME", c.xdg);
    EnvVar home("HOME", c.home);
    EXPECT_EQ(Paths::userCacheDir(), fs::path(c.expected)) << (c.xdg ? c.xdg : "(unset)");
  }
}

TEST(PathsTest, SettingsFileLivesInTheDataDirOrTheOverride) {
  EnvVar xdg("XDG_DATA_HOME", "/x/data");
  EXPECT_EQ(Paths::settingsFile(), fs::path("/x/data/CritterFusion/settings.db"));
  EXPECT_EQ(Paths::settingsFile("/tmp/run"), fs::path("/tmp/run/settings.db"));
}

TEST(PathsTest, DataFolderIsTheArgumentThenLocalAssetsThenTheBuiltInOne) {
  test::TempDir withAssets, withoutAssets, withAssetsFile;
  fs::create_directories(withAssets / "Assets");
  std::ofstream(withAssetsFile / "Assets") << "not a folder";

  EXPECT_EQ(Paths::resolveDataFolder({}, withAssets.path()), withAssets / "Assets");
  EXPECT_EQ(Paths::resolveDataFolder({}, withoutAssets.path()), Paths::builtInDataFolder());
  EXPECT_EQ(Paths::resolveDataFolder({}, withAssetsFile.path()), Paths::builtInDataFolder());
  EXPECT_EQ(Paths::builtInDataFolder(), fs::path(CF_ASSETS_DIR).lexically_normal());

  // --assets wins even over a local Assets folder; relative ones are taken from cwd.
  EXPECT_EQ(Paths::resolveDataFolder("/elsewhere/Data/", withAssets.path()), fs::path("/elsewhere/Data"));
  EXPECT_EQ(Paths::resolveDataFolder("mine/../Assets", withoutAssets.path()), withoutAssets / "Assets");
}

TEST(PathsTest, AnInstalledProgramFindsItsDataBesideIt) {
  test::TempDir prefix, elsewhere;
  fs::create_directories(prefix / "bin");
  const fs::path bin = prefix / "bin";
  EXPECT_EQ(Paths::installedDataFolder(bin), prefix / "share" / "critter-fusion");
  // Not installed yet: the folder the build recorded.
  EXPECT_EQ(Paths::resolveDataFolder({}, elsewhere.path(), bin), Paths::builtInDataFolder());
  fs::create_directories(prefix / "share" / "critter-fusion");
  EXPECT_EQ(Paths::resolveDataFolder({}, elsewhere.path(), bin), prefix / "share" / "critter-fusion");
  // A local Assets folder and --assets still come first.
  fs::create_directories(elsewhere / "Assets");
  EXPECT_EQ(Paths::resolveDataFolder({}, elsewhere.path(), bin), elsewhere / "Assets");
  EXPECT_EQ(Paths::resolveDataFolder("/x/Data", elsewhere.path(), bin), fs::path("/x/Data"));
}

TEST(PathsTest, DataPathIsTheResolvedFolderUntilSet) {
  EXPECT_EQ(Paths::dataPath(), Paths::resolveDataFolder());
  Paths::setDataPath("/games/cf/Assets");
  EXPECT_EQ(Paths::dataPath(), fs::path("/games/cf/Assets"));
  Paths::clearDataPath();
  EXPECT_EQ(Paths::dataPath(), Paths::resolveDataFolder());
}

}  // namespace
}  // namespace cf
