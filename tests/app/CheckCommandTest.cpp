// critter-fusion check on the shipped data and on copies with one fault; the
// game refuses to start on data that check rejects.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "tests/app/AppProcess.h"
#include "tests/engine/io/TempDir.h"

namespace apptest {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::StartsWith;

std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(CheckCommandTest, ShippedDataPasses) {
  const AppResult r = runApp({"check", shippedAssets().string()});
  ASSERT_TRUE(r.cleanExit()) << r.err;
  EXPECT_EQ(r.exitCode, 0) << r.out;
  EXPECT_TRUE(std::regex_match(r.out, std::regex("ok: [1-9][0-9]* templates, [1-9][0-9]* materials, [1-9][0-9]* animators checked\n")))
      << r.out;
}

TEST(CheckCommandTest, OneBrokenFieldIsNamedAndTheGameRefusesToStart) {
  struct Case {
    std::string file;      // inside the data folder
    std::string pattern;   // what to break (a regex on the file's text)
    std::string broken;    // what it becomes
    std::string location;  // "file: object path: field:" of the report
    std::string mentions;  // the bad value or the reason
  };
  const Case cases[] = {
      {"levels/level02.json", R"("material:GroundSand")", R"("material:NoSuchSand")",
       "levels/level02.json: Level02/Ground: components[MeshRenderer].material: ", "NoSuchSand"},
      {"scene.json", R"("levelList": \[[^\]]*\])", R"("levelList": [])",
       "scene.json: Scene/LevelManager: components[LevelManager].levelList: ", "level"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    cf::test::TempDir dir;
    const fs::path assets = dir / "Assets";
    fs::copy(shippedAssets(), assets, fs::copy_options::recursive);
    const std::string text = readFile(assets / c.file);
    // Only the first match: one broken field, one line.
    const std::string changed =
        std::regex_replace(text, std::regex(c.pattern), c.broken, std::regex_constants::format_first_only);
    ASSERT_NE(changed, text) << "nothing to break";
    std::ofstream(assets / c.file, std::ios::binary) << changed;

    const AppResult check = runApp({"check", assets.string()});
    ASSERT_TRUE(check.cleanExit()) << check.err;
    EXPECT_EQ(check.exitCode, 1);
    EXPECT_THAT(check.out, StartsWith(c.location));
    EXPECT_THAT(check.out, HasSubstr(c.mentions));
    EXPECT_EQ(std::count(check.out.begin(), check.out.end(), '\n'), 1) << check.out;

    cf::test::TempDir data;
    const AppResult sim = runApp({"simulate", "--json", "--assets", assets.string(), "--data-dir", data.path().string()});
    ASSERT_TRUE(sim.cleanExit()) << sim.err;
    EXPECT_NE(sim.exitCode, 0);
    EXPECT_EQ(sim.out, "") << "no run may start on rejected data";
    EXPECT_THAT(sim.err, HasSubstr(c.location));
  }
}

}  // namespace
}  // namespace apptest
