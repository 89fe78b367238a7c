// The watch loop's reload, headless: a broken edit keeps the running game and
// names the problem; the fix brings the edited data in, on the same level, with
// the same coins.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/AssetWatcher.h"
#include "app/DataReload.h"
#include "app/GameSession.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/io/Log.h"
#include "engine/io/Paths.h"
#include "game/flow/GameManager.h"
#include "game/flow/Level.h"
#include "game/flow/LevelManager.h"
#include "tests/app/AppProcess.h"
#include "tests/engine/io/TempDir.h"

namespace apptest {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, which replaceIn then reports as text not
// found.
std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Changes the first match only. If `from` is missing, the ASSERT leaves this helper before the
// file is opened for writing, so the file stays as it was; the calling test carries on with the
// failure recorded.
void replaceIn(const fs::path& p, const std::string& from, const std::string& to) {
  std::string text = readFile(p);
  const auto at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from;
  text.replace(at, from.size(), to);
  std::ofstream(p, std::ios::binary) << text;
}

class DataReloadTest : public ::testing::Test {
 protected:
  DataReloadTest() {
    cf::log::setMinLevel(cf::log::Level::Error);
    // The tests edit level files, so each one works on its own copy of the assets. The copy must
    // be complete before the session boots from it.
    fs::copy(shippedAssets(), assets(), fs::copy_options::recursive);
    app::Options o;
    o.assets = assets();
    o.dataDir = dir_ / "data";
    session_ = std::make_unique<app::GameSession>(o, false);
    std::string error;
    EXPECT_TRUE(session_->boot(error)) << error;
    frames(3);
  }
  ~DataReloadTest() override {
    // The session goes first, while its data path is still set. The path and the log level are
    // process-wide and are put back for the tests that follow in the same binary.
    session_.reset();
    cf::Paths::clearDataPath();
    cf::log::setMinLevel(cf::log::Level::Info);
  }
  fs::path assets() const { return dir_ / "Assets"; }
  void frames(int n) {
    for (int i = 0; i < n; ++i) session_->step();
  }
  // Looked up at each call because a successful reload builds the scene and level anew; a
  // reference kept across it would point at the old ones.
  LevelManager& levels() { return *session_->runtime().scene().findFirst<LevelManager>(); }
  Level& level() { return *levels().CurrentLevel().get(); }

  cf::test::TempDir dir_;
  std::unique_ptr<app::GameSession> session_;
};

TEST_F(DataReloadTest, BadEditKeepsTheGameAndTheFixReloadsKeepingLevelAndCoins) {
  // Moves from index 0 to index 1, which makes level02.json, the file edited below, the level
  // being played.
  levels().LoadNextLevel();
  frames(2);
  // Set in memory on the running game, so the reload has to carry the balance over from there.
  session_->runtime().scene().findFirst<GameManager>()->money = 250;
  Level* before = &level();
  app::DataReload reload(*session_);
  const fs::path file = assets() / "levels/level02.json";

  replaceIn(file, "\"levelType\"", "\"levelTyp\"");
  EXPECT_FALSE(reload.reload());
  ASSERT_EQ(reload.problems().size(), 1u) << ::testing::PrintToString(reload.problems());
  // rfind with position 0 returns 0 only if the text starts with the pattern. File, object,
  // component and field are pinned down, while the rest of the message may change.
  EXPECT_EQ(reload.problems()[0].rfind("levels/level02.json: Level02: components[Level].levelTyp: unknown field", 0), 0u)
      << reload.problems()[0];
  frames(2);
  EXPECT_EQ(&level(), before) << "the running level is kept";

  // The fix, with a change the designer wants to see: its type reads EatFood.
  replaceIn(file, "\"levelTyp\": \"GetCoconut\"", "\"levelType\": \"EatFood\"");
  EXPECT_TRUE(reload.reload()) << ::testing::PrintToString(reload.problems());
  EXPECT_TRUE(reload.problems().empty());
  frames(2);
  EXPECT_EQ(levels().CurrentLevelIndex(), 1);
  EXPECT_EQ(level().levelType, LevelType::EatFood);
  EXPECT_EQ(session_->runtime().scene().findFirst<GameManager>()->money, 250);
  // One scene and one level: the old copies and their templates are gone.
  int levelsLive = 0;
  // Adds 1 for each root that carries a Level. A reload that left the old level in the scene would
  // give 2.
  for (const auto& root : session_->runtime().scene().roots()) levelsLive += root->getComponent<Level>() != nullptr;
  EXPECT_EQ(levelsLive, 1);
}

// The test hands the clock readings to poll(), so the interval is checked without sleeping. With
// 250 ms between looks, 100 ms is too early, and 300, 600 and 900 ms are each 300 ms after the
// look before.
TEST_F(DataReloadTest, ReloadsOnlyWhenAFileChangesAndNotBeforeTheInterval) {
  app::AssetWatcher watcher(assets(), std::chrono::milliseconds(250));
  const auto t0 = app::AssetWatcher::Clock::now();
  // What is on disk at the start is the baseline and not a change.
  EXPECT_TRUE(watcher.poll(t0).empty());
  std::ofstream(assets() / "levels/level07.json") << "{}";
  EXPECT_TRUE(watcher.poll(t0 + std::chrono::milliseconds(100)).empty()) << "too soon";
  EXPECT_EQ(watcher.poll(t0 + std::chrono::milliseconds(300)), std::vector<std::string>{"levels/level07.json"});
  // A removed file is reported by name just like a new one. The scratch file appears before the
  // same poll, so the exact one-element list also shows that it is passed over.
  fs::remove(assets() / "levels/level07.json");
  std::ofstream(assets() / "levels/.level07.json.swp") << "x";  // an editor's scratch file
  EXPECT_EQ(watcher.poll(t0 + std::chrono::milliseconds(600)), std::vector<std::string>{"levels/level07.json"});
  EXPECT_TRUE(watcher.poll(t0 + std::chrono::milliseconds(900)).empty());
}

}  // namespace
}  // namespace apptest
