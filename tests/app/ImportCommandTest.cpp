// critter-fusion import on the Blender model the repository ships: the files
// under Assets/ are what the import makes now, the hierarchy, blend shape and
// clip come through, and a broken model is refused with a message.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "tests/app/AppProcess.h"
#include "tests/engine/io/TempDir.h"

namespace apptest {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// A missing file reads as an empty string, so an imported file without a shipped counterpart shows
// up as a difference.
std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

const fs::path kModel = shippedAssets() / "../tools/blender/hippo.glb";

TEST(ImportCommandTest, ShippedImportIsCurrentAndKeepsHierarchyShapesAndClips) {
  cf::test::TempDir dir;
  // The prefab and the animator are written to their own folders beside meshes, not under --out.
  // The target therefore sits in a whole Assets tree of its own, laid out like the shipped one.
  const AppResult r = runApp({"import", kModel.string(), "--out", (dir / "Assets/meshes/blender/hippo").string()});
  ASSERT_TRUE(r.cleanExit()) << r.err;
  ASSERT_EQ(r.exitCode, 0) << r.err;

  std::vector<fs::path> made;
  // Paths relative to Assets name the same file in the fresh tree and in the shipped one.
  for (const auto& e : fs::recursive_directory_iterator(dir / "Assets"))
    if (e.is_regular_file()) made.push_back(e.path().lexically_relative(dir / "Assets"));
  ASSERT_EQ(made.size(), 10u) << "8 meshes, the prefab and the animator";
  // The comparison is wrapped in EXPECT_TRUE so that a mismatch prints the short advice below and
  // not two whole files.
  for (const auto& rel : made)
    EXPECT_TRUE(readFile(dir / "Assets" / rel) == readFile(shippedAssets() / rel))
        << "Assets/" << rel.generic_string() << " differs from what the import makes: run "
        << "critter-fusion import tools/blender/hippo.glb --out Assets/meshes/blender/hippo";

  const json prefab = json::parse(readFile(dir / "Assets/prefabs/blender/hippo.json"));
  EXPECT_EQ(prefab["components"][0]["controller"], "animator:blender/hippo");
  const json& model = prefab["children"][0];
  ASSERT_EQ(model["name"], "Model");
  // The chain is Model, Body, Head, the same path the animation track uses further down. A
  // flattened hierarchy would fail here.
  const json& head = model["children"][0]["children"][0];
  ASSERT_EQ(head["name"], "Head");
  EXPECT_EQ(head["components"][0]["type"], "SkinnedMeshRenderer") << "the head has a blend shape";
  EXPECT_EQ(head["children"].size(), 4u);

  const json mesh = json::parse(readFile(dir / "Assets/meshes/blender/hippo/Head.json"));
  EXPECT_EQ(mesh["blendShapes"][0]["name"], "Open");
  // Normals and colours go with the vertices one to one, so the lists must be equally long.
  EXPECT_EQ(mesh["normals"].size(), mesh["positions"].size());
  EXPECT_EQ(mesh["colours"].size(), mesh["positions"].size());

  // The head nods 8 degrees about x at half a second: a quaternion key become our Euler angles.
  const json clip = json::parse(readFile(dir / "Assets/animators/blender/hippo.json"))["clips"].begin().value();
  bool nod = false;
  for (const auto& t : clip["tracks"])
    if (t["path"] == "Model/Body/Head")
      for (const auto& k : t["rotation"]) nod = nod || (std::abs(k[1][0].get<double>() - 8.0) < 0.01 && k[1][1] == 0.0);
  EXPECT_TRUE(nod) << clip.dump();
}

TEST(ImportCommandTest, BrokenModelIsRefusedAndWritesNothing) {
  cf::test::TempDir dir;
  const std::string bytes = readFile(kModel);
  // A GLB header states the length of the whole file, which half of the bytes can no longer match.
  std::ofstream(dir / "cut.glb", std::ios::binary) << bytes.substr(0, bytes.size() / 2);
  const AppResult r = runApp({"import", (dir / "cut.glb").string(), "--out", (dir / "Assets/meshes/cut").string()});
  ASSERT_TRUE(r.cleanExit()) << r.err;
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("cut.glb"), std::string::npos) << r.err;
  // Checks the whole Assets folder and not just the --out path, because a prefab or an animator
  // would land beside it.
  EXPECT_FALSE(fs::exists(dir / "Assets"));
}

}  // namespace
}  // namespace apptest
