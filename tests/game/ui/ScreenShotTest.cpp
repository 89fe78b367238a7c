/*
 * Checks where screenshots are stored, how they are named and counted, and how a key press takes
 * one. The folder rules are tested as pure path functions; the other tests capture into a
 * temporary data folder through a hook that writes a small file and records its path. The expected
 * log lines are rebuilt from those recorded paths, because part of each file name is not known in
 * advance.
 */
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "game/ui/ScreenShot.h"

#include <fstream>

#include <gtest/gtest.h>

#include "engine/io/Paths.h"
#include "tests/engine/io/TempDir.h"
#include "tests/support/GameFixture.h"

namespace {

namespace fs = std::filesystem;

TEST(ScreenShotFolder, SizeText) { EXPECT_EQ(ScreenShot::SizeText(1080, 1920), "1080x1920"); }

TEST(ScreenShotFolder, AssetsBecomesASiblingFolderPerSize) {
  EXPECT_EQ(ScreenShot::FolderFor("/game/Assets", "1080x1920"), fs::path("/game/CritterFusion_Screenshot/1080x1920"));
  // Each Assets component is replaced, not just the last, and each replacement gets its own size
  // folder.
  EXPECT_EQ(ScreenShot::FolderFor("/a/Assets/b/Assets", "9x16"),
            fs::path("/a/CritterFusion_Screenshot/9x16/b/CritterFusion_Screenshot/9x16"));
}

TEST(ScreenShotFolder, WithoutAssetsTheFolderGoesBesideTheDataFolder) {
  EXPECT_EQ(ScreenShot::FolderFor("/opt/cf/data", "540x960"), fs::path("/opt/cf/CritterFusion_Screenshot/540x960"));
  // A trailing slash must not count as an empty last component, or the result would land inside
  // data instead of beside it.
  EXPECT_EQ(ScreenShot::FolderFor("/opt/cf/data/", "540x960"), fs::path("/opt/cf/CritterFusion_Screenshot/540x960"));
}

class ScreenShotTest : public cftest::GameFixture {
 protected:
  // The data folder has to be called Assets: FolderFor then gives the sibling folder inside dir
  // that folder() expects.
  ScreenShotTest() {
    fs::create_directories(dir / "Assets");
    cf::Paths::setDataPath(dir / "Assets");
    // Stands in for the renderer: writes the file at once.
    ScreenShot::captureHook = [this](const fs::path& file) {
      std::ofstream(file) << "png";
      shots.push_back(file);
    };
  }
  // The hook and the data path outlive the fixture, and the hook captures this, so both are reset
  // before dir and shots are destroyed.
  ~ScreenShotTest() override {
    ScreenShot::captureHook = nullptr;
    cf::Paths::clearDataPath();
  }
  fs::path folder(const std::string& size) { return dir / "CritterFusion_Screenshot" / size; }
  // Uses at(), so asking for a shot that was not taken throws instead of reading past the vector.
  std::string lineFor(size_t shot, int count) {
    const fs::path& file = shots.at(shot);
    return "***截图成功:" + file.filename().string() + "  |***存放路径" + file.parent_path().string() +
           "  |***该尺寸数量" + std::to_string(count);
  }

  cf::test::TempDir dir;
  std::vector<fs::path> shots;
};

TEST_F(ScreenShotTest, CountsShotsPerSizeFolder) {
  setScreen(1080, 1920);
  ScreenShot::Capture();
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_TRUE(fs::is_directory(folder("1080x1920")));
  EXPECT_EQ(shots[0].parent_path(), folder("1080x1920"));
  const std::string name = shots[0].filename().string();
  // Only the prefix and the length are fixed: 10 + 36 + 4 = 50 characters.
  EXPECT_EQ(name.size(), std::string("1080x1920_").size() + 36 + 4);
  EXPECT_EQ(name.rfind("1080x1920_", 0), 0u);
  EXPECT_EQ(log().count(lineFor(0, 1)), 1u);

  ScreenShot::Capture();
  EXPECT_EQ(log().count(lineFor(1, 2)), 1u);

  // A new size has its own folder, so its count starts again at 1.
  setScreen(1080, 2400);
  ScreenShot::Capture();
  EXPECT_EQ(shots[2].parent_path(), folder("1080x2400"));
  EXPECT_EQ(log().count(lineFor(2, 1)), 1u);
}

TEST_F(ScreenShotTest, OtherFilesInTheFolderCount) {
  setScreen(540, 960);
  // With the shot the folder holds four entries, the subfolder among them, yet the expected count
  // is 3: it is neither the number of all entries nor the number of shots.
  fs::create_directories(folder("540x960") / "sub");
  std::ofstream(folder("540x960") / "notes.txt") << "x";
  std::ofstream(folder("540x960") / ".hidden") << "x";
  ScreenShot::Capture();
  EXPECT_EQ(log().count(lineFor(0, 3)), 1u);
}

// The frame of the shot stands still; play goes on once it is written, at the
// time scale the game had (it used to stay frozen for good).
TEST_F(ScreenShotTest, PressOfPShootsOncePerPressAndPlayGoesOn) {
  scene().createObject("Dev").addComponent<ScreenShot>();
  // A scale other than 1 shows that the shot restores the earlier value instead of resetting it.
  runtime().clock().setTimeScale(0.5);
  stepFrames(1);
  runtime().input().keyDown('p');
  stepFrames(1);
  EXPECT_EQ(shots.size(), 1u);
  double before = runtime().clock().time();
  stepFrames(1);
  EXPECT_EQ(runtime().clock().time(), before) << "the frame after the shot stands still";
  stepFrames(4);  // held
  EXPECT_EQ(shots.size(), 1u);
  EXPECT_EQ(runtime().clock().timeScale(), 0.5);
  EXPECT_GT(runtime().clock().time(), before);
  runtime().input().keyUp('p');
  stepFrames(1);
  runtime().input().keyDown('p');
  stepFrames(1);
  EXPECT_EQ(shots.size(), 2u);
  before = runtime().clock().time();
  stepFrames(3);
  // The first of the three frames is the still one after the shot, so only two advance the clock,
  // each by half a frame's time.
  EXPECT_NEAR(runtime().clock().time() - before, 2 * cftest::kFrame * 0.5, 1e-9);
}

TEST_F(ScreenShotTest, FolderThatCannotBeMadeIsOneErrorAndNoShot) {
  setScreen(540, 960);
  // A plain file under the folder's name makes creating the directory fail.
  std::ofstream(dir / "CritterFusion_Screenshot") << "a file in the way";
  ScreenShot::Capture();
  EXPECT_TRUE(shots.empty());
  size_t errors = 0;
  for (const auto& line : log().lines())
    if (line.level == cf::log::Level::Error) ++errors;
  EXPECT_EQ(errors, 1u);
  // The error is the only line, so no success message was logged either.
  EXPECT_TRUE(log().texts().size() == 1);
}

TEST_F(ScreenShotTest, WithoutCaptureHookOnlyTheLineIsWritten) {
  ScreenShot::captureHook = nullptr;
  setScreen(540, 960);
  ScreenShot::Capture();
  ScreenShot::Capture();
  // Nothing was written, so the count stays at 1.
  EXPECT_EQ(log().count("  |***该尺寸数量1"), 0u);
  // No log text equals the bare fragment, since each line also holds a file name and folder; the
  // two lines have to be found by substring.
  size_t shotsLogged = 0;
  for (const auto& text : log().texts())
    if (text.find("  |***该尺寸数量1") != std::string::npos) ++shotsLogged;
  EXPECT_EQ(shotsLogged, 2u);
}

}  // namespace
