/*
 * Runs checkDataFolder over prepared folders and over one written on the spot, and compares the
 * returned lines with the exact expected text. A line reads "file: object: field: message", with
 * "-" where a part does not apply, and the order of the lines is part of most expectations. One
 * extra check is registered for the whole test program and stays quiet until a test raises
 * g_levelRule. The last test goes to AssetStore directly and counts what a full load of the good
 * folder brings in.
 */
#include "engine/assets/DataCheck.h"

#include <algorithm>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/assets/AssetStore.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "tests/engine/assets/AssetTestTypes.h"
#include "tests/engine/io/TempDir.h"

namespace cf {
namespace {

const std::filesystem::path kAssets = std::filesystem::path(CF_TEST_DATA) / "assets";

// A game-style rule, switched on only by the test that is about it.
bool g_levelRule = false;
// Registration happens during static initialisation, before a test runs, so the rule takes part in
// other tests' checks too and has to be silent by default.
[[maybe_unused]] const bool kRule = registerDataCheck([](AssetStore& store, const DataReport& report) {
  // Without this early return the throw below would add a problem to the tests that expect an
  // exact list.
  if (!g_levelRule) return;
  GameObject* scene = store.loadTemplate("scene.json");
  auto* manager = scene ? scene->find("Manager") : nullptr;
  auto* table = manager ? manager->getComponent<FixtureTable>() : nullptr;
  // The good scene links two levels, so 2 < 3 holds and the report is made.
  if (table && table->levels.size() < 3)
    report("scene.json", "Scene/Manager", "components[FixtureTable].levels", "fewer levels than skies");
  // Thrown after the report on purpose: the test expects the reported line to survive and the
  // exception to become a line of its own.
  throw std::runtime_error("rule broke");
});

TEST(DataCheck, GoodFolderHasNoProblems) {
  EXPECT_EQ(checkDataFolder(kAssets / "good"), std::vector<std::string>{});
}

TEST(DataCheck, ReportsEveryBrokenFieldInOneRun) {
  const auto problems = checkDataFolder(kAssets / "broken");
  // The three faults lie in two files, so this also shows that a fault in one file does not keep
  // the next from being checked.
  EXPECT_EQ(problems, (std::vector<std::string>{
                          "prefabs/table.json: Table: components[FixtureMover].material: unknown material \"Charred\"",
                          "levels/level01.json: Level01/Mover: components[FixtureMover].mood: unknown FixtureMood "
                          "\"Furious\" (known: Calm, Angry, Sleepy)",
                          "levels/level01.json: Level01/SelectProp/Table1: components[FixtureTable].slots[2].go: no "
                          "object \"SelectProp/Table2\" in this template (\"@SelectProp/Table2\")",
                      }));
}

TEST(DataCheck, CycleFolderReportsTheCycleOnce) {
  const auto problems = checkDataFolder(kAssets / "cycle");
  // ASSERT rather than EXPECT, because problems[0] is read next and an empty list would make that
  // undefined.
  ASSERT_EQ(problems.size(), 1u) << ::testing::PrintToString(problems);
  EXPECT_NE(problems[0].find("cycle of nested templates"), std::string::npos);
}

TEST(DataCheck, MissingFolderAndMissingSceneAreProblems) {
  const auto none = checkDataFolder(kAssets / "no-such-folder");
  ASSERT_EQ(none.size(), 1u);
  EXPECT_NE(none[0].find("the data folder does not exist"), std::string::npos);
  // This folder exists but has no scene.json at its top, which is a different problem from a
  // folder that does not exist.
  const auto empty = checkDataFolder(kAssets / "good/levels");
  ASSERT_EQ(empty.size(), 1u);
  EXPECT_EQ(empty[0], "scene.json: -: -: no template file scene.json");
}

TEST(DataCheck, GameRulesJoinTheProblems) {
  g_levelRule = true;
  const auto problems = checkDataFolder(kAssets / "good");
  // Lowered again before the expectations, so the flag does not leak into tests that run later in
  // the same process.
  g_levelRule = false;
  EXPECT_EQ(problems, (std::vector<std::string>{
                          "scene.json: Scene/Manager: components[FixtureTable].levels: fewer levels than skies",
                          "-: -: -: a data check failed: rule broke",
                      }));
  EXPECT_EQ(checkDataFolder(kAssets / "good", false), std::vector<std::string>{});
}

// Creates the parent folders first, since ofstream does not. The temporary stream closes at the
// end of its statement, so the text is on disk before the caller goes on.
void write(const std::filesystem::path& file, const std::string& text) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

TEST(DataCheck, AssetFilesNameTheirFaults) {
  test::TempDir dir;
  write(dir / "scene.json", R"({"name":"Scene"})");
  // A and B carry two faults apiece and C is no object at all, giving five lines from one file.
  write(dir / "materials.json", R"({"A":{"shading":"Shiny","colour":"#12345"},"B":{"texture":"x.png","glow":1},"C":3})");
  // Three positions allow indices 0 to 2, so 5 is out of range.
  write(dir / "meshes/holes.json", R"({"positions":[[0,0,0],[1,0,0],[0,1,0]],"indices":[0,1,5]})");
  // One position needs one delta in each blend shape, and S brings none.
  write(dir / "meshes/shapes.json", R"({"positions":[[0,0,0]],"blendShapes":[{"name":"S","positions":[]}]})");
  write(dir / "sprites/bad.png", "not a picture");
  write(dir / "fixturekinds/none.json", R"({"size":"big"})");
  write(dir / "fixturekinds/broken.json", "{");
  auto problems = checkDataFolder(dir.path(), false);
  // stb's wording of a bad picture is its own; the location is ours.
  auto picture = std::find_if(problems.begin(), problems.end(), [](const std::string& p) { return p.find("bad.png") != p.npos; });
  // Must stop the test when nothing was found: dereferencing or erasing end() is undefined.
  ASSERT_NE(picture, problems.end());
  EXPECT_EQ(picture->rfind("sprites/bad.png: -: -: cannot read the picture: ", 0), 0u) << *picture;
  // With the picture's line taken out, the rest can be compared as an exact list.
  problems.erase(picture);
  EXPECT_EQ(problems,
            (std::vector<std::string>{
                "materials.json: A: colour: expects a list of 4 numbers or a #rrggbb colour, got \"#12345\"",
                "materials.json: A: shading: unknown shading \"Shiny\" (known: Lit, Unlit, Transparent)",
                "materials.json: B: glow: unknown key (known: colour, shading, rim, rimStrength, texture, doubleSided, "
                "gradientTop, gradientBottom)",
                "materials.json: B: texture: expects \"sprites/name.png\", got \"x.png\"",
                "materials.json: C: -: expects an object, got an integer",
                "meshes/holes.json: -: -: index 5 out of range of 3 positions",
                "meshes/shapes.json: -: blendShapes[0]: needs one delta per vertex (1)",
                "fixturekinds/broken.json: -: -: invalid JSON: parse error at line 1, column 2: syntax error while "
                "parsing object key - unexpected end of input; expected string literal",
                "fixturekinds/none.json: -: size: expects an integer",
            }));
}

TEST(DataCheck, EveryFileOfTheFolderIsLoaded) {
  Scene scene;
  AssetStore store(scene);
  store.load(kAssets / "good");
  store.loadEverything();
  // The paths are relative to the data folder and in alphabetical order, and hold templates alone;
  // materials and other assets are counted separately below.
  EXPECT_EQ(store.templatePaths(),
            (std::vector<std::string>{"levels/level01.json", "levels/level02.json", "prefabs/hero.json", "scene.json"}));
  EXPECT_EQ(store.materialCount(), 3);
  EXPECT_EQ(store.assetCount("fixturekind"), 1);
  EXPECT_EQ(store.assetCount("sprite"), 1);
  EXPECT_EQ(store.assetCount("mesh"), 2);  // meshes/tri.json and the box it uses
}

}  // namespace
}  // namespace cf
