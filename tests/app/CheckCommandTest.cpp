// critter-fusion check on the shipped data and on copies with one fault; the
// game refuses to start on a level that check rejects.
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
    std::string level;     // the level simulate is asked to play
  };
  const Case cases[] = {
      {"levels/level02.json", R"("material:GroundSand")", R"("material:NoSuchSand")",
       "levels/level02.json: Level02/Ground: components[MeshRenderer].material: ", "NoSuchSand", "2"},
      {"scene.json", R"("levelList": \[[^\]]*\])", R"("levelList": [])",
       "scene.json: Scene/LevelManager: components[LevelManager].levelList: ", "level", "1"},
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
    const AppResult sim = runApp({"simulate", "--json", "--level", c.level, "--assets", assets.string(), "--data-dir", data.path().string()});
    ASSERT_TRUE(sim.cleanExit()) << sim.err;
    EXPECT_NE(sim.exitCode, 0);
    EXPECT_EQ(sim.out, "") << "no run may start on rejected data";
    EXPECT_THAT(sim.err, HasSubstr(c.location));
  }
}

// A copy of the shipped data with the first match of `pattern` in `file` replaced.
struct DataCopy {
  cf::test::TempDir dir;
  fs::path assets = dir / "Assets";
  DataCopy() { fs::copy(shippedAssets(), assets, fs::copy_options::recursive); }
  bool edit(const std::string& file, const std::string& pattern, const std::string& replacement) {
    const std::string text = readFile(assets / file);
    const std::string changed =
        std::regex_replace(text, std::regex(pattern), replacement, std::regex_constants::format_first_only);
    std::ofstream(assets / file, std::ios::binary) << changed;
    return changed != text;
  }
};

// One designer's slip at a time; `check` names it on one line and exits 1.
TEST(CheckCommandTest, EachDefectIsOneLineWithFileObjectAndField) {
  struct Case {
    std::string file, pattern, replacement;
    std::string line;  // the first line, up to and including part of the message
    bool oneLine = true;  // false where other objects' lines follow from it
  };
  const std::string l1 = "levels/level01.json", l2 = "levels/level02.json";
  const Case cases[] = {
      // links removed
      {l1, R"("selectProp": "[^"]*",\s*)", "", "levels/level01.json: Level01: components[Level].selectProp: not set; expects a reference to SelectProp"},
      {l1, R"(,\s*"selectPlayer": "[^"]*")", "", "levels/level01.json: Level01: components[Level].selectPlayer: not set"},
      {l1, R"("endPoint": "[^"]*",\s*)", "", "levels/level01.json: Level01: components[TargetPoint].endPoint: not set; expects a reference to Transform"},
      {l1, R"("EnemyTrs": "[^"]*",\s*)", "", "levels/level01.json: Level01: components[Action01].EnemyTrs: not set"},
      {l1, R"("firstPot": "[^"]*",\s*)", "", "levels/level01.json: Level01/Fusion: components[SelectProp].firstPot: not set"},
      {l1, R"("defaultGo": "[^"]*",\s*)", "", "levels/level01.json: Level01/Hero: components[SelectPlayer].defaultGo: not set"},
      {l1, R"(,\s*"ani": "[^"]*")", "", "levels/level01.json: Level01/Hero: components[PlayerMove].ani: not set"},
      {"scene.json", R"("hitEffect": "[^"]*")", R"("hitEffect": null)", "scene.json: Scene/EffectManager: components[EffectManager].hitEffect: not set"},
      // lists emptied
      {l1, R"("syntheticsList": \[[^\]]*\])", R"("syntheticsList": [])", "levels/level01.json: Level01/Fusion: components[SelectProp].syntheticsList: empty; expects at least one entry"},
      {l1, R"("fixedPoint": \[(\s*\[[^\]]*\],?)*\s*\])", R"("fixedPoint": [])", "levels/level01.json: Level01/Fusion/Strip: components[PropSlider].fixedPoint: empty"},
      {l1, R"("selectMan": \[[^\]]*\])", R"("selectMan": [])", "levels/level01.json: Level01/Hero: components[SelectPlayer].selectMan: empty"},
      {"meshes/star.json", R"("positions":\[\[.*?\]\])", R"("positions":[])", "meshes/star.json: -: positions: empty", false},
      // values
      {l1, R"("moveSpeed": 1.0)", R"("moveSpeed": 0)", "levels/level01.json: Level01: components[Action01].moveSpeed: 0 is out of range; expects a number above 0 and at most 100"},
      {l1, R"("moveSpeed": 0.9)", R"("moveSpeed": 1e39)", "levels/level01.json: Level01/Giant: components[Enemy].moveSpeed: 1e+39 does not fit a number field"},
      {l1, R"("fieldOfView": 60)", R"("fieldOfView": 180)", "levels/level01.json: Level01/Main Camera: components[Camera].fieldOfView: 180 is out of range; expects a number above 0 and below 180"},
      {l1, R"("AttackDis": 1.9)", R"("AttackDis": 1e308)", "levels/level01.json: Level01: components[Action01].AttackDis: 1e+308 does not fit a number field"},
      {l1, R"("playerHP": 60)", R"("playerHP": 18446744073709551615)", "levels/level01.json: Level01/Hero: components[PlayerMove].data.playerHP: 18446744073709551615 does not fit an integer field"},
      {l1, R"("maxParticles": 8)", R"("maxParticles": 2147483647)", "levels/level01.json: Level01/Fusion/Pot1Look/Bubbles: components[ParticleSystem].maxParticles: 2147483647 is out of range; expects a number from 0 to 10000"},
      // game rules
      {l1, R"(\{\s*"materialType": "Hippo",\s*"mixPlayerType": "BigBaby"\s*\},)", "", "levels/level01.json: Level01/Fusion: components[SelectProp].syntheticsList: no recipe for Hippo, which the row offers"},
      {l1, R"(\{\s*"materialType": "Hippo",\s*"go": "@Fusion/Table2/Hippo"\s*\},?)", "", "levels/level01.json: Level01/Fusion/Table2: components[PropTable].selectPropMaterials: no model for Hippo, which the row offers"},
      {l1, R"(\{\s*"playerType": "BigBaby",\s*"go": "@Hero/BigBaby"\s*\},?)", "", "levels/level01.json: Level01/Hero: components[SelectPlayer].selectMan: no model for the form BigBaby, which the recipe for Hippo makes"},
      {l2, R"("Butterfly",\s*"Fire")", R"("Butterfly")", "levels/level02.json: Level02/Fusion: components[SelectProp].selectMaterials[4].hideMaterialList: Giraffe does not hide Fire, but Fire hides Giraffe"},
      {l1, R"("hideMaterialList": \[\s*"Spider",)", R"("hideMaterialList": [)", "levels/level01.json: Level01/Fusion: components[SelectProp].selectMaterials[0].hideMaterialList: Orangutan does not hide Spider, but Spider hides Orangutan"},
      // slips: a typo, a wrong type, the wrong kind of object, a duplicate, a bad name
      {l1, R"("@Fusion/Table1#PropTable")", R"("@Fusion/Tabel1#PropTable")", "levels/level01.json: Level01/Fusion: components[SelectProp].firstPropTable: no object \"Fusion/Tabel1\""},
      {l1, R"("playerHP": 60)", R"("playerHP": "60")", "levels/level01.json: Level01/Hero: components[PlayerMove].data.playerHP: expects an integer, got a string"},
      {l1, R"("@Fusion/Table1#PropTable")", R"("@Fusion/Pot1Look/Pot1#Pot")", "levels/level01.json: Level01/Fusion: components[SelectProp].firstPropTable: Pot on \"Fusion/Pot1Look/Pot1\" is not a PropTable"},
      {l1, R"("go": "@Fusion/Strip/Spider")", R"("go": "@Fusion/Table1/Spider")", "levels/level01.json: Level01/Fusion: components[SelectProp].selectMaterials[2].go: links to Level01/Fusion/Table1/Spider, which has no SelectObj"},
      {l1, R"("syntheticsList": \[)", R"("syntheticsList": [{"materialType": "Hippo", "mixPlayerType": "Giant"},)", "levels/level01.json: Level01/Fusion: components[SelectProp].syntheticsList[3].materialType: materialType Hippo again (first in entry [0])"},
      {l1, R"("name": "Pot1Target")", R"("name": "Pot1/Target")", "levels/level01.json: Level01/Fusion/Pot1/Target: name: \"Pot1/Target\" contains '/'", false},
      {"scene.json", R"("hitEffect": "[^"]*")", R"("hitEffect": "template:scene.json")", "scene.json: Scene/EffectManager: components[EffectManager].hitEffect: \"template:scene.json\" refers to a template that is still being built"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    DataCopy data;
    ASSERT_TRUE(data.edit(c.file, c.pattern, c.replacement)) << "nothing to break";
    const AppResult check = runApp({"check", data.assets.string()});
    ASSERT_TRUE(check.cleanExit()) << check.err;
    EXPECT_EQ(check.exitCode, 1);
    EXPECT_THAT(check.out, StartsWith(c.line));
    if (c.oneLine) EXPECT_EQ(std::count(check.out.begin(), check.out.end(), '\n'), 1) << check.out;
  }
}

// A sound sets its decoder up when it first plays; check sets every one up.
TEST(CheckCommandTest, ASoundThatCannotBeDecodedIsNamed) {
  DataCopy data;
  std::string ogg = readFile(data.assets / "audio/click.ogg");
  const size_t codebook = ogg.find("BCV");
  ASSERT_NE(codebook, std::string::npos);
  ogg[codebook] = 'X';
  std::ofstream(data.assets / "audio/click.ogg", std::ios::binary) << ogg;
  const AppResult check = runApp({"check", data.assets.string()});
  ASSERT_TRUE(check.cleanExit()) << check.err;
  EXPECT_EQ(check.exitCode, 1);
  EXPECT_THAT(check.out, StartsWith("audio/click.ogg: -: -: not an Ogg Vorbis file (stb_vorbis error"));
}

TEST(CheckCommandTest, HarmlessChangesStillPass) {
  struct Case {
    std::string what, file, pattern, replacement;
  };
  const Case cases[] = {
      {"spacing", "levels/level01.json", R"(\n)", "\n\n   \t"},
      {"a byte-order mark", "levels/level02.json", "^", "\xEF\xBB\xBF"},
      {"unusual label text", "scene.json", R"("text": "START")", R"("text": "Go! \"\u00e9\u2605\" / \\ #1 @Hero template:x.json 🐒")"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DataCopy data;
    ASSERT_TRUE(data.edit(c.file, c.pattern, c.replacement));
    const AppResult check = runApp({"check", data.assets.string()});
    ASSERT_TRUE(check.cleanExit()) << check.err;
    EXPECT_EQ(check.exitCode, 0) << check.out;
  }
}

}  // namespace
}  // namespace apptest
