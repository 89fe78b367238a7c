/*
 * Follows the level manager through loading, advancing, wrapping and reloading, and compares what
 * a load has to keep in step: the index in memory, the stored index, the title, the sky and the
 * live copy of the template. After buildGame the first level is already live, and later loads are
 * asked for directly. A replaced copy is only marked at first and goes when the frame ends, so
 * tests that expect a single copy step a frame before counting.
 */
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "game/flow/LevelManager.h"

#include <gtest/gtest.h>

#include "engine/io/Settings.h"
#include "engine/render/RenderSettings.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Ui.h"
#include "game/ui/MainPanel.h"
#include "tests/support/GameFixture.h"

namespace {

class LevelManagerTest : public cftest::GameFixture {
 protected:
  LevelManager& manager() { return LevelManager::Instance(); }
  std::string title() { return ui.mainPanel->titleTxt->text; }
  int storedIndex() { return cf::Settings::get().getInt("CurrentLevel"); }
  std::shared_ptr<cf::Material> sky() { return cf::RenderSettings::get().sky; }
  // Counts root objects that carry a Level. Copies already marked for destruction are included,
  // which lets a test see old and new overlap.
  size_t liveCopies() {
    size_t n = 0;
    for (const auto& r : scene().roots())
      if (r->getComponent<Level>()) ++n;
    return n;
  }

  cftest::UiParts ui;
};

TEST_F(LevelManagerTest, FirstFrameLoadsLevelZero) {
  ui = buildGame(3);
  ASSERT_NE(liveLevel(), nullptr);
  EXPECT_EQ(liveLevel()->gameObject().name, "Level01");
  EXPECT_EQ(manager().CurrentLevelIndex(), 0);
  EXPECT_EQ(title(), "Level1");
  EXPECT_EQ(storedIndex(), 0);
  EXPECT_EQ(sky(), skies[0]);
  EXPECT_FALSE(liveLevel()->gameObject().isPrototype());
}

TEST_F(LevelManagerTest, StartIgnoresTheStoredIndex) {
  // The stored 2 is not just ignored: the first load overwrites it with 0.
  cf::Settings::get().setInt("CurrentLevel", 2);
  ui = buildGame(3);
  EXPECT_EQ(manager().CurrentLevelIndex(), 0);
  EXPECT_EQ(storedIndex(), 0);
}

TEST_F(LevelManagerTest, AdvancingTwiceStoresTwo) {
  ui = buildGame(3);
  manager().LoadNextLevel();
  manager().LoadNextLevel();
  EXPECT_EQ(manager().CurrentLevelIndex(), 2);
  EXPECT_EQ(storedIndex(), 2);
  EXPECT_EQ(title(), "Level3");
  EXPECT_EQ(sky(), skies[2]);
  EXPECT_EQ(liveLevel()->gameObject().name, "Level03");
}

TEST_F(LevelManagerTest, AdvancingFromTheLastWrapsToTheFirst) {
  ui = buildGame(2);
  // With two levels the index goes from 0 to 1 and then back to 0.
  manager().LoadNextLevel();
  manager().LoadNextLevel();
  EXPECT_EQ(manager().CurrentLevelIndex(), 0);
  EXPECT_EQ(title(), "Level1");
  EXPECT_EQ(storedIndex(), 0);
  EXPECT_EQ(sky(), skies[0]);
}

TEST_F(LevelManagerTest, SingleLevelAdvancesOntoItself) {
  ui = buildGame(1);
  manager().LoadNextLevel();
  EXPECT_EQ(manager().CurrentLevelIndex(), 0);
  // The level is replaced by a fresh copy of itself, and the old one needs this frame to go away.
  stepFrames(1);
  EXPECT_EQ(liveCopies(), 1u);
}

TEST_F(LevelManagerTest, ReloadKeepsIndexAndStartsTheLevelAfresh) {
  ui = buildGame(3);
  manager().LoadNextLevel();
  Level* before = liveLevel();
  // State is spoiled on purpose, so the checks below pass only if the reload sets it again. The
  // stored 7 must become 1, the index in memory, which shows that a reload does not take its index
  // from the settings.
  before->GameOver = true;
  before->playerType = PlayerType::FireGiant;
  ui.mainPanel->titleTxt->text = "stale";
  cf::Settings::get().setInt("CurrentLevel", 7);
  cf::RenderSettings::get().sky = nullptr;

  manager().ReloadLevel();
  Level* after = liveLevel();
  ASSERT_NE(after, nullptr);
  // The old copy is still allocated at this point, so the new one cannot have reused its address.
  EXPECT_NE(after, before);
  EXPECT_EQ(manager().CurrentLevelIndex(), 1);
  EXPECT_FALSE(after->GameOver);
  EXPECT_EQ(after->playerType, PlayerType::None);
  EXPECT_FALSE(after->t);
  EXPECT_EQ(title(), "Level2");
  EXPECT_EQ(storedIndex(), 1);
  EXPECT_EQ(sky(), skies[1]);
}

TEST_F(LevelManagerTest, OldCopyGoesAtTheEndOfTheLoadingFrame) {
  ui = buildGame(2);
  // A Ref turns empty when its object is destroyed, so it can still be tested afterwards, where a
  // plain pointer would dangle.
  cf::Ref<cf::GameObject> old = liveLevel()->gameObject();
  manager().LoadNextLevel();
  ASSERT_TRUE(old);
  EXPECT_TRUE(old->isMarked());
  EXPECT_EQ(liveCopies(), 2u);
  stepFrames(1);
  EXPECT_FALSE(old);
  EXPECT_EQ(liveCopies(), 1u);
}

TEST_F(LevelManagerTest, LoadingKillsTheTweensOfT) {
  ui = buildGame(2);
  // The coconut's endless spin may target an object outside the level.
  cf::GameObject& coconut = scene().createObject("Coconut");
  cf::GameObject& other = scene().createObject("Other");
  cf::tween::rotateFull(coconut.transform(), cf::Vec3(0, 360, 0), 1).loops(-1);
  cf::Tween keeps = cf::tween::move(other.transform(), cf::Vec3(5, 0, 0), 10);
  liveLevel()->t = coconut.transform();
  manager().LoadNextLevel();
  // A result of 0 means no tween was left to end here, so the load had already ended the spin.
  EXPECT_EQ(cf::tween::kill(coconut.transform()), 0);
  EXPECT_TRUE(keeps.isActive());
}

TEST_F(LevelManagerTest, LevelWithoutTLeavesOtherTweensAlone) {
  ui = buildGame(2);
  cf::GameObject& other = scene().createObject("Other");
  cf::Tween keeps = cf::tween::move(other.transform(), cf::Vec3(5, 0, 0), 10);
  manager().LoadNextLevel();
  stepFrames(1);
  EXPECT_TRUE(keeps.isActive());
}

TEST_F(LevelManagerTest, CopyKeepsTheTemplatePose) {
  addUi();
  cf::GameObject& tpl = makeLevelTemplate("Level01");
  // The pose lies away from the origin, since a default pose would match even if nothing were
  // copied.
  tpl.transform().localPosition = cf::Vec3(3, 1, -2);
  templates.push_back(&tpl);
  addLevels(templates);
  stepFrames(1);
  ASSERT_NE(liveLevel(), nullptr);
  EXPECT_EQ(liveLevel()->transform().position(), cf::Vec3(3, 1, -2));
  EXPECT_EQ(liveLevel()->transform().parent(), nullptr);
}

TEST_F(LevelManagerTest, EmptyLevelListLoadsNothingAndDoesNotCrash) {
  ui = addUi();
  addLevels({});
  // Two frames run but one message is expected, so the failed first load is not tried again in the
  // second frame.
  stepFrames(2);
  EXPECT_EQ(liveLevel(), nullptr);
  EXPECT_EQ(log().count("LevelManager: LevelManager.levelList has no level template at index 0 (0 entries)"), 1u);
  manager().LoadNextLevel();
  manager().ReloadLevel();
  EXPECT_EQ(liveLevel(), nullptr);
  EXPECT_EQ(storedIndex(), 0);
  EXPECT_EQ(title(), "");
}

TEST_F(LevelManagerTest, LevelWithoutSkyLoadsAndKeepsTheLastSky) {
  addUi();
  templates = {&makeLevelTemplate("A"), &makeLevelTemplate("B"), &makeLevelTemplate("C")};
  // Three levels share two skies: indexes 0 and 1 have one, index 2 does not, so the last load
  // logs the gap and leaves skies[1] in place.
  addLevels(templates, 2);
  stepFrames(1);
  manager().LoadNextLevel();
  manager().LoadNextLevel();
  EXPECT_EQ(manager().CurrentLevelIndex(), 2);
  EXPECT_EQ(sky(), skies[1]);
  EXPECT_EQ(log().count("ChangeSkyBox: ChangeSkyBox.textures has no sky material for level index 2 (2 entries)"), 1u);
}

}  // namespace
