/*
 * Checks references to level templates: loading a scene that lists them checks their files but
 * builds nothing, and the first use of an entry builds that level. The tests write small JSON
 * levels into a temporary folder, load a scene whose FixtureShelf lists them as "template:"
 * strings, and then read the entries through get() or the arrow operator. Failures are read back
 * from the problem lists of the store and of the single reference. Level files must be written
 * before the scene is loaded, since loading already looks for them.
 */
#include "engine/assets/TemplateRef.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/assets/AssetStore.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "tests/engine/assets/AssetTestTypes.h"

class FixtureShelf : public cf::Component {
 public:
  std::vector<cf::TemplateRef<FixtureLevel>> levels;
};
// The tests' JSON fills the list by this field name, so "levels" here and in their scene text must
// stay the same.
CF_COMPONENT(FixtureShelf) { t.field("levels", &FixtureShelf::levels); }

namespace cf {
namespace {

namespace fs = std::filesystem;

class TemplateRefTest : public ::testing::Test {
 protected:
  // The process id in the folder name keeps test processes that run side by side out of each
  // other's files.
  TemplateRefTest() : dir_(fs::temp_directory_path() / ("cf-template-ref-" + std::to_string(::getpid()))) {
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "levels");
  }
  ~TemplateRefTest() override { fs::remove_all(dir_); }

  // The stream is a temporary, so the file is closed by the end of the statement and complete when
  // a store reads it. An existing file is replaced.
  void write(const std::string& rel, const std::string& text) { std::ofstream(dir_ / rel) << text; }
  void writeLevel(int i, int number) {
    write(level(i), R"({"name": "L", "components": [{"type": "FixtureLevel", "number": )" + std::to_string(number) + "}]}");
  }
  static std::string level(int i) { return "levels/l" + std::to_string(i) + ".json"; }
  // A scene whose shelf lists levels 0..n-1.
  FixtureShelf* loadShelf(int n) {
    std::string list;
    // For n = 2 the list becomes "template:levels/l0.json", "template:levels/l1.json".
    for (int i = 0; i < n; ++i) list += (i ? ", " : "") + std::string("\"template:") + level(i) + "\"";
    write("scene.json", R"({"name": "Scene", "components": [{"type": "FixtureShelf", "levels": [)" + list + "]}]}");
    store_.load(dir_);
    GameObject* root = store_.loadTemplate("scene.json");
    return root ? root->getComponent<FixtureShelf>() : nullptr;
  }
  std::string problems() const {
    std::string out;
    for (const auto& p : store_.problems()) out += p + "\n";
    return out;
  }

  fs::path dir_;
  Scene scene_;
  // Declared after scene_, which it is constructed with, so the scene exists first and is
  // destroyed last.
  AssetStore store_{scene_};
};

TEST_F(TemplateRefTest, LevelsAreCheckedWhenTheListLoadsAndBuiltWhenFirstUsed) {
  for (int i = 0; i < 3; ++i) writeLevel(i, i + 1);
  FixtureShelf* shelf = loadShelf(3);
  ASSERT_NE(shelf, nullptr);
  EXPECT_EQ(problems(), "");
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(store_.isTemplateBuilt(level(i))) << i;
  EXPECT_EQ(shelf->levels[1]->number, 2);
  EXPECT_TRUE(shelf->levels[1]->gameObject().isPrototype());
  EXPECT_TRUE(store_.isTemplateBuilt(level(1)));
  EXPECT_FALSE(store_.isTemplateBuilt(level(0)));
  EXPECT_EQ(shelf->levels[1].get(), shelf->levels[1].get());  // built once
}

// A bad level 1 and the problem it must give.
struct BadLevel {
  const char* text;  // level 1's file, or nullptr for none
  const char* problem;
};
// A problem reads as file, object name, field and message; here the level parses, but its number
// is a string.
const BadLevel kWrongType{R"({"name": "L", "components": [{"type": "FixtureLevel", "number": "two"}]})",
                          "levels/l1.json: L: components[FixtureLevel].number: expects an integer"};
// Text that does not parse has no object or field to name, so dashes take their places.
const BadLevel kNotJson{"{ not json", "levels/l1.json: -: -: invalid JSON"};

TEST_F(TemplateRefTest, ABadLevelFileIsReportedWhenTheListLoads) {
  // A wrong type or invalid JSON is listed under the level's own file, a missing component or file
  // under the scene's entry that names it.
  const BadLevel cases[] = {
      kWrongType,
      {R"({"name": "L"})", "scene.json: Scene: components[FixtureShelf].levels[1]: no FixtureLevel on the root of levels/l1.json"},
      kNotJson,
      {nullptr, "scene.json: Scene: components[FixtureShelf].levels[1]: no template file levels/l1.json"},
  };
  for (const BadLevel& c : cases) {
    Scene scene;
    AssetStore store(scene);
    writeLevel(0, 1);
    // Without this the last case, which writes no file, would find the level left by the case
    // before it.
    fs::remove(dir_ / level(1));
    if (c.text) write(level(1), c.text);
    write("scene.json", R"({"name": "Scene", "components": [{"type": "FixtureShelf", "levels": ["template:levels/l0.json", "template:levels/l1.json"]}]})");
    store.load(dir_);
    store.loadTemplate("scene.json");
    std::string all;
    for (const auto& p : store.problems()) all += p + "\n";
    EXPECT_NE(all.find(c.problem), std::string::npos) << all;
  }
}

// A store that does not check named templates on load finds a bad level when it is
// first used: get() gives nothing and problems() says why, each time it is asked.
TEST_F(TemplateRefTest, UncheckedOnLoadABadLevelIsRefusedWhenUsed) {
  // With the list unchecked, a missing component is listed under the level's file, not the scene's
  // entry. The last case is good in itself but nests a bad child, and the child's problem is the
  // one given.
  const BadLevel cases[] = {
      kWrongType,
      {R"({"name": "L"})", "levels/l1.json: -: -: no FixtureLevel on the root"},
      kNotJson,
      {R"({"name": "L", "components": [{"type": "FixtureLevel", "number": 2}], "children": [{"template": "bad.json"}]})",
       "bad.json: B: components[FixtureLevel].number: expects an integer"},
  };
  write("bad.json", R"({"name": "B", "components": [{"type": "FixtureLevel", "number": "x"}]})");
  for (const BadLevel& c : cases) {
    SCOPED_TRACE(c.problem);
    Scene scene;
    AssetStore store(scene);
    store.checkNamedTemplatesOnLoad(false);
    writeLevel(0, 1);
    write(level(1), c.text);
    write(level(2), R"({"name": "L", "components": [{"type": "FixtureLevel", "number": 3}], "children": [{"template": "bad.json"}]})");
    write("scene.json", R"({"name": "Scene", "components": [{"type": "FixtureShelf", "levels": ["template:levels/l0.json", "template:levels/l1.json", "template:levels/l2.json"]}]})");
    store.load(dir_);
    GameObject* root = store.loadTemplate("scene.json");
    ASSERT_NE(root, nullptr);
    // front() is evaluated only when the check fails, and then the list is not empty.
    EXPECT_TRUE(store.problems().empty()) << store.problems().front();
    FixtureShelf& shelf = *root->getComponent<FixtureShelf>();
    EXPECT_FALSE(store.isTemplateBuilt(level(1)));
    EXPECT_EQ(shelf.levels[0]->number, 1);
    EXPECT_TRUE(shelf.levels[0].problems().empty());
    // The second round shows that a refusal lasts and that asking again does not add a second copy
    // of the problem.
    for (int again = 0; again < 2; ++again) {
      EXPECT_EQ(shelf.levels[1].get(), nullptr);
      const std::vector<std::string> why = shelf.levels[1].problems();
      ASSERT_EQ(why.size(), 1u);
      // rfind() from position 0 can match only at the start, so this tests for a prefix.
      EXPECT_EQ(why[0].rfind(c.problem, 0), 0u) << why[0];
    }
    // Nesting a template already found bad makes the nesting one bad too.
    EXPECT_EQ(shelf.levels[2].get(), nullptr);
    EXPECT_FALSE(shelf.levels[2].problems().empty());
  }
  Scene scene;
  AssetStore store(scene);
  store.checkNamedTemplatesOnLoad(false);
  // scene.json is still the one from the last round above. Even with the check off, a listed file
  // that does not exist is reported on load, while the bad child nested in level 2 is not.
  fs::remove(dir_ / level(1));
  store.load(dir_);
  store.loadTemplate("scene.json");
  ASSERT_EQ(store.problems().size(), 1u);
  EXPECT_EQ(store.problems()[0], "scene.json: Scene: components[FixtureShelf].levels[1]: no template file levels/l1.json");
}

// Read ahead on a worker, a level builds as one read on use would, bad text included.
TEST_F(TemplateRefTest, APrefetchedLevelBuildsAsAReadOneWould) {
  writeLevel(0, 1);
  write(level(1), "{ not json");
  FixtureShelf* shelf = loadShelf(2);
  ASSERT_NE(shelf, nullptr);
  shelf->levels[0].prefetch();
  shelf->levels[1].prefetch();
  EXPECT_FALSE(store_.isTemplateBuilt(level(0)));
  EXPECT_EQ(shelf->levels[0]->number, 1);
  EXPECT_EQ(shelf->levels[1].get(), nullptr);
  EXPECT_NE(problems().find("levels/l1.json: -: -: invalid JSON"), std::string::npos) << problems();
  // Released after the file changed: a read begun before is not used.
  shelf->levels[0].release();
  // This read races with the write below and may have picked up the number 1; the second release()
  // drops it, so 7 is certain.
  shelf->levels[0].prefetch();
  writeLevel(0, 7);
  shelf->levels[0].release();
  EXPECT_EQ(shelf->levels[0]->number, 7);
}

TEST_F(TemplateRefTest, OnlyTheLastFewLevelsUsedStayBuilt) {
  // Four more than the store keeps, so using them all in order must push out levels 0 to 3.
  const int n = int(AssetStore::kLoosePrototypes) + 4;
  for (int i = 0; i < n; ++i) writeLevel(i, i);
  FixtureShelf* shelf = loadShelf(n);
  ASSERT_NE(shelf, nullptr);
  for (int i = 0; i < n; ++i) EXPECT_EQ(shelf->levels[size_t(i)]->number, i);
  int built = 0;
  for (int i = 0; i < n; ++i) built += store_.isTemplateBuilt(level(i));
  EXPECT_EQ(built, int(AssetStore::kLoosePrototypes));
  EXPECT_FALSE(store_.isTemplateBuilt(level(0)));
  EXPECT_EQ(shelf->levels[0]->number, 0);  // built again on use
}

TEST_F(TemplateRefTest, AReleasedLevelIsReadAgainFromItsFile) {
  writeLevel(0, 1);
  FixtureShelf* shelf = loadShelf(1);
  ASSERT_NE(shelf, nullptr);
  EXPECT_EQ(shelf->levels[0]->number, 1);
  writeLevel(0, 5);
  // The changed file goes unnoticed while the built level is kept; only release() makes the next
  // use read it.
  EXPECT_EQ(shelf->levels[0]->number, 1);
  shelf->levels[0].release();
  EXPECT_EQ(shelf->levels[0]->number, 5);
  TemplateRef<FixtureLevel> unset;
  EXPECT_FALSE(unset);
  EXPECT_THROW(*unset, MissingReference);
}

}  // namespace
}  // namespace cf
