// The shipped game booted in-process on a temporary data folder and played
// through real pointer input: the saved balance, the start gate, reload.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "app/Bot.h"
#include "app/GameSession.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Scene.h"
#include "engine/io/Log.h"
#include "engine/io/Paths.h"
#include "engine/io/SettingsStore.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/ui/Ui.h"
#include "game/flow/GameManager.h"
#include "game/flow/Level.h"
#include "game/flow/LevelManager.h"
#include "game/fusion/MergeButton.h"
#include "game/fusion/PropSlider.h"
#include "game/fusion/PropTable.h"
#include "game/fusion/SelectObj.h"
#include "game/fusion/SelectProp.h"
#include "game/ui/LosePanel.h"
#include "game/ui/MainPanel.h"
#include "game/ui/UIManager.h"
#include "tests/app/AppProcess.h"
#include "tests/engine/io/TempDir.h"

namespace apptest {
namespace {

// 7200 frames, two minutes of play at 60 frames a second. It bounds play(), so a bot that gets
// stuck fails its test instead of hanging it.
constexpr int kMaxFrames = 120 * 60;

// The constructor does not boot the game, because a test may first have to store values for it to
// find. The usual order is store(), boot(), then input through tap(), drag() or a bot, with
// stored() reading back what reached the disk.
class GameSessionTest : public ::testing::Test {
 protected:
  GameSessionTest() { cf::log::setMinLevel(cf::log::Level::Warn); }
  ~GameSessionTest() override {
    // data_ is declared after session_, so by member order the folder would be destroyed first.
    // Resetting here ends the game while its settings folder still exists.
    session_.reset();
    cf::Paths::clearDataPath();
    cf::log::setMinLevel(cf::log::Level::Info);
  }

  std::filesystem::path settingsFile() const { return cf::Paths::settingsFile(data_.path()); }
  // The connection is a temporary that goes at the end of the statement. Call this before boot()
  // when the game should start from the value.
  void store(const std::string& key, int value) { cf::SettingsStore::open(settingsFile())->setInt(key, value); }
  /// Read from the file by a second connection, as the next launch would.
  int stored(const std::string& key) const { return cf::SettingsStore::open(settingsFile())->getInt(key); }

  /// Boots the shipped game on the temporary data folder and lets it load its first level.
  void boot(const std::filesystem::path& assets = shippedAssets()) {
    app::Options o;
    o.assets = assets;
    o.dataDir = data_.path();
    session_ = std::make_unique<app::GameSession>(o, false);
    std::string error;
    ASSERT_TRUE(session_->boot(error)) << error;
    frames(3);
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) session_->step();
  }
  // The bot acts before the step, so its input is there for that same frame. Stage Done covers a
  // win as well as a loss; callers check outcome() for which one it was.
  void play(app::Bot& bot) {
    for (int i = 0; i < kMaxFrames && !bot.finished(); ++i) {
      bot.tick();
      session_->step();
    }
    ASSERT_EQ(bot.stage(), app::Bot::Stage::Done) << bot.failure();
  }
  // Press and release both arrive before the next step, so the game must notice a tap that begins
  // and ends between two frames.
  void tap(cf::Vec2 at) {
    input().press(at);
    input().release(at);
    frames(3);
  }
  /// One pointer step a frame, as a finger moves.
  void drag(cf::Vec2 from, float dx) {
    // The way is cut into six equal moves: a dx of -270 gives -45 pixels a frame, the last one
    // landing on the point of release. A single jump would not resemble a finger.
    input().press(from);
    frames(1);
    for (int i = 1; i <= 6; ++i) {
      input().move(from + cf::Vec2(dx * float(i) / 6, 0));
      frames(1);
    }
    input().release(from + cf::Vec2(dx, 0));
    frames(3);
  }

  cf::Input& input() { return session_->runtime().input(); }
  cf::Scene& scene() { return session_->runtime().scene(); }
  GameManager& game() { return *scene().findFirst<GameManager>(); }
  LevelManager& levels() { return *scene().findFirst<LevelManager>(); }
  UIManager& ui() { return *scene().findFirst<UIManager>(); }
  Level& level() { return *levels().CurrentLevel(); }

  static cf::Vec2 onScreen(const cf::Vec3& world) {
    const cf::Vec3 p = cf::Camera::main()->worldToScreenPoint(world);
    return {p.x, p.y};
  }
  // screenRect gives x, y, width and height, so half the size is added to the corner: (100, 40,
  // 200, 60) has its centre at (200, 70).
  static cf::Vec2 centreOf(const cf::Button& b) {
    const cf::Vec4 r = b.getComponent<cf::RectTransform>()->screenRect();
    return {r.x + r.z * 0.5f, r.y + r.w * 0.5f};
  }
  /// The row model of `kind` in the live level.
  SelectObj& rowModel(MaterialType kind) {
    std::vector<SelectObj*> objs;
    level().gameObject().getComponentsInChildren<SelectObj>(objs, true);
    for (SelectObj* o : objs)
      if (o->materialType == kind) return *o;
    // A reference has to be returned, so a missing ingredient throws, which GoogleTest reports as
    // a failure of the running test.
    throw std::runtime_error("the level offers no such ingredient");
  }
  /// A point on the slider strip at the height of `y`.
  cf::Vec2 onStrip(float y) {
    // Tries the middle of the screen first, then points further out on both sides: on a width of
    // 1000 these are 500, 300, 700, 150 and 850. The first whose ray hits the Texture layer within
    // a distance of 10 is used.
    const float w = float(session_->runtime().screen().width);
    for (float fx : {0.5f, 0.3f, 0.7f, 0.15f, 0.85f}) {
      const cf::Vec2 p{w * fx, y};
      if (cf::Physics::get().raycast(cf::Camera::main()->screenPointToRay(p), 10, cf::layers::mask({"Texture"}))) return p;
    }
    throw std::runtime_error("no strip under the row");
  }

  std::unique_ptr<app::GameSession> session_;

 private:
  cf::test::TempDir data_;
};

// The stored 250 must be read at boot and become 350 after the win. The level index is saved along
// with it, already pointing at the next level.
TEST_F(GameSessionTest, WinPaysAHundredCoinsIntoTheSettingsFileAtOnce) {
  store("Money", 250);
  boot();
  EXPECT_EQ(game().money, 250);
  app::Bot bot(session_->runtime(), 1, {MaterialType::Orangutan});
  play(bot);
  ASSERT_EQ(bot.outcome(), "win");
  EXPECT_EQ(game().money, 350);
  // Read while the game still runs: the coins are on disk without a quit.
  EXPECT_EQ(stored("Money"), 350);
  EXPECT_EQ(stored("CurrentLevel"), 1);
}

// The same tap and the same drag are made twice, before and after Start. The second round proves
// that the points were well aimed, so the first round cannot pass by simply missing.
TEST_F(GameSessionTest, RowTakesNoTapOrDragBeforeStart) {
  boot();
  SelectObj& orangutan = rowModel(MaterialType::Orangutan);
  const cf::Vec2 at = onScreen(orangutan.transform().position());
  PropSlider& strip = *scene().findFirst<PropSlider>();
  // Points and the strip's position are taken before any input, while the row is still where the
  // level put it.
  const cf::Vec2 stripAt = onStrip(at.y);
  const float stripX = strip.transform().position().x;
  SelectProp& fusion = *level().selectProp;

  tap(at);
  drag(stripAt, -270);
  EXPECT_TRUE(orangutan.gameObject().activeInHierarchy()) << "picked before Start";
  EXPECT_FALSE(fusion.firstPropTable->currentProp);
  EXPECT_FALSE(level().mergeButton->isCanClick);
  // Compared exactly, since before Start nothing should have moved the strip even a little.
  EXPECT_EQ(strip.transform().position().x, stripX) << "the row slid before Start";

  MainPanel& main = *ui().mainPanel();
  ASSERT_TRUE(main.startBtn->gameObject().activeInHierarchy());
  tap(centreOf(*main.startBtn));
  EXPECT_TRUE(game().isStart);
  EXPECT_FALSE(main.startBtn->gameObject().activeInHierarchy());

  tap(at);
  EXPECT_FALSE(orangutan.gameObject().activeInHierarchy());
  ASSERT_TRUE(fusion.firstPropTable->currentProp);
  EXPECT_EQ(fusion.firstPropTable->currentSelectMaterial(), MaterialType::Orangutan);
  EXPECT_TRUE(level().mergeButton->isCanClick);
  drag(stripAt, -270);
  EXPECT_NE(strip.transform().position().x, stripX) << "the same drag after Start did not slide the row";
}

TEST_F(GameSessionTest, ReloadAfterALossKeepsCoinsAndLevel) {
  // Different from the default and from a reward's result, so a balance that was reset or paid out
  // by mistake would show at the end.
  store("Money", 40);
  boot();
  app::Bot bot(session_->runtime(), 2, {MaterialType::Hippo});  // BigBaby cannot get the coconut
  play(bot);
  ASSERT_EQ(bot.outcome(), "lose");
  ASSERT_EQ(levels().CurrentLevelIndex(), 1);
  // The Ref turns false once its level is destroyed, which lets the test ask about the old level
  // after the reload. A plain pointer would dangle there.
  const cf::Ref<Level> lost = levels().CurrentLevel();
  // Confirms that the lost level really was in its merged state; otherwise the check for false
  // after the reload would prove nothing.
  ASSERT_TRUE(lost->selectProp->isMerge);

  LosePanel& panel = *ui().losePanel();
  tap(centreOf(*panel.reloadBtn));
  EXPECT_FALSE(panel.gameObject().activeInHierarchy());
  EXPECT_FALSE(lost) << "the lost level is still live";
  EXPECT_EQ(levels().CurrentLevelIndex(), 1);
  // The index stays the same but the level is a new copy: no player chosen, nothing merged and the
  // merge button not yet used.
  EXPECT_EQ(level().playerType, PlayerType::None);
  EXPECT_FALSE(level().selectProp->isMerge);
  EXPECT_FALSE(level().mergeButton->isClick);
  EXPECT_EQ(ui().mainPanel()->titleTxt->text, "Level2");
  EXPECT_TRUE(game().isStart) << "Start is asked for once per run";
  EXPECT_EQ(game().money, 40);
  EXPECT_EQ(stored("Money"), 40);
  EXPECT_EQ(stored("CurrentLevel"), 1);
}

// Counts error lines that contain `part`, each line once however often the text occurs in it.
size_t linesWith(const cf::log::Capture& log, const std::string& part) {
  size_t n = 0;
  for (const std::string& line : log.texts(cf::log::Level::Error)) n += line.find(part) != std::string::npos;
  return n;
}

// Only the first level is checked at start; a bad later one is refused when its turn comes.
TEST_F(GameSessionTest, ABadLaterLevelIsPassedOverWithItsProblemNamed) {
  cf::test::TempDir copy;
  const std::filesystem::path assets = copy / "Assets";
  // The level file is damaged in a private copy, so the shipped assets stay as they are for the
  // other tests.
  std::filesystem::copy(shippedAssets(), assets, std::filesystem::copy_options::recursive);
  const std::filesystem::path bad = assets / "levels/level02.json";
  std::ifstream in(bad);
  std::stringstream text;
  text << in.rdbuf();
  const std::string broken = std::regex_replace(text.str(), std::regex(R"("material:GroundSand")"), R"("material:NoSuchSand")",
                                                std::regex_constants::format_first_only);
  // Guards the setup: if the material were renamed in the shipped level, the replacement would do
  // nothing and the test would run on a good file.
  ASSERT_NE(broken, text.str());
  std::ofstream(bad) << broken;

  boot(assets);
  // The boot succeeds despite the broken second level, and the game stands on the first.
  ASSERT_EQ(levels().CurrentLevelIndex(), 0);
  // Capturing starts only now, so the counts below hold just what the later level loads report.
  cf::log::Capture log;
  levels().LoadNextLevel();
  frames(2);
  // One call goes from index 0 past the broken index 1 to index 2. Title and saved level follow
  // the level that was really loaded; titles count from one, hence Level3.
  EXPECT_EQ(levels().CurrentLevelIndex(), 2);
  EXPECT_EQ(ui().mainPanel()->titleTxt->text, "Level3");
  EXPECT_EQ(stored("CurrentLevel"), 2);
  EXPECT_EQ(linesWith(log, "levels/level02.json: Level02/Ground: components[MeshRenderer].material: "), 1u);
  EXPECT_EQ(linesWith(log, "level template levels/level02.json has problems; it is not loaded"), 1u);
  // Its turn comes again after the last level: passed over again, never half built.
  for (int i = 0; i < 5; ++i) levels().LoadNextLevel();
  frames(2);
  // With six levels the five calls load 3, 4, 5, 0 and then 2, since 1 is passed over again. That
  // is one more refusal, so each message now stands at two.
  EXPECT_EQ(levels().CurrentLevelIndex(), 2);
  EXPECT_EQ(linesWith(log, "level template levels/level02.json has problems; it is not loaded"), 2u);
  EXPECT_EQ(linesWith(log, "levels/level02.json: Level02/Ground: components[MeshRenderer].material: "), 2u);
}

}  // namespace
}  // namespace apptest
