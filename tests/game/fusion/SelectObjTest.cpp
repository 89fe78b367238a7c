/*
 * Checks how a tap on a row model becomes a pick: the kind goes to the first free table, the row
 * model is deactivated, the pick's hide list is applied, and the merge button comes on only if the
 * tables give a form. A tap that fails a condition must leave tables, row, button and log as they
 * were. The spin of the row models is measured here too. Tests that pick build the scene and then
 * start the game, because taps before the start are ignored.
 */
#include "engine/core/GameObject.h"
#include "game/fusion/SelectObj.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "game/flow/GameManager.h"
#include "game/fusion/MergeButton.h"
#include "game/fusion/PropTable.h"
#include "game/fusion/SelectProp.h"
#include "tests/game/fusion/FusionScene.h"

namespace {

using fusiontest::isHidden;
using K = MaterialType;

class SelectObjTest : public fusiontest::FusionFixture {
 protected:
  void pick(K kind) { f.row(kind).onTap(); }
  // A pick deactivates the row model while hiding leaves it active, so the active state tells a
  // picked model from a hidden one.
  bool picked(K kind) { return !f.row(kind).gameObject().activeSelf(); }
};

// The angle from glm carries no direction, so the sign comes from comparing the rotation's own
// axis with the expected one. A turn of -40 degrees about y comes back as 40 degrees about -y; the
// dot product is negative and the result is -40.
float turnedDegrees(const cf::Quat& from, const cf::Quat& to, const cf::Vec3& axis) {
  const cf::Quat d = glm::inverse(from) * to;
  return glm::degrees(glm::angle(d)) * (glm::dot(glm::axis(d), axis) < 0 ? -1.f : 1.f);
}

TEST_F(SelectObjTest, RowModelsSpinFortyDegreesASecondShownOrHidden) {
  build();
  f.row(K::Hippo).isY = false;
  const std::vector<K> hippo{K::Hippo};
  // Two models cover both variants: Orangutan is shown and turns about y, Hippo is hidden and,
  // with isY false, turns about z.
  f.selectProp->HideOrShowWithList(&hippo, false);
  stepFrames(1);  // first-frame steps
  const cf::Quat y0 = f.row(K::Orangutan).transform().localRotation;
  const cf::Quat z0 = f.row(K::Hippo).transform().localRotation;
  stepFrames(60);
  // Sixty frames make one second, so the expected turn equals the speed in degrees per second.
  EXPECT_NEAR(turnedDegrees(y0, f.row(K::Orangutan).transform().localRotation, {0, 1, 0}), 40, 0.05);
  EXPECT_NEAR(turnedDegrees(z0, f.row(K::Hippo).transform().localRotation, {0, 0, 1}), 40, 0.05);
}

TEST_F(SelectObjTest, PickPutsTheKindOnTheFirstFreeTableAndTakesTheModelOutOfTheRow) {
  build();
  startGame();
  pick(K::Fire);
  EXPECT_EQ(f.table1->currentProp.get(), &f.tableModel(1, K::Fire));
  EXPECT_TRUE(f.tableModel(1, K::Fire).activeSelf());
  EXPECT_EQ(f.table1->currentSelectMaterial(), K::Fire);
  EXPECT_TRUE(picked(K::Fire));
  EXPECT_EQ(f.table2->currentProp.get(), nullptr);

  pick(K::Spider);
  EXPECT_EQ(f.table2->currentProp.get(), &f.tableModel(2, K::Spider));
  EXPECT_EQ(f.table2->currentSelectMaterial(), K::Spider);
  EXPECT_TRUE(picked(K::Spider));
}

TEST_F(SelectObjTest, AThirdPickChangesNothing) {
  fusiontest::FusionOptions o;
  // Empty lists keep Hippo selectable, so the two full tables are what refuses the third tap.
  for (K k : fusiontest::kAllKinds) o.hideLists[k] = {};
  build(o);
  startGame();
  pick(K::Orangutan);
  pick(K::Spider);
  log().clear();
  pick(K::Hippo);
  EXPECT_FALSE(picked(K::Hippo));
  EXPECT_EQ(f.table1->currentSelectMaterial(), K::Orangutan);
  EXPECT_EQ(f.table2->currentSelectMaterial(), K::Spider);
  EXPECT_TRUE(log().texts().empty());
}

TEST_F(SelectObjTest, TapsThatDoNotQualifyAreIgnored) {
  struct Case {
    const char* name;
    void (*prepare)(fusiontest::FusionLevel&);
  };
  const Case cases[] = {
      {"not started", [](fusiontest::FusionLevel&) { GameManager::Instance().isStart = false; }},
      {"hidden", [](fusiontest::FusionLevel& f) { f.row(K::Orangutan).isCanSelect = false; }},
      {"merged", [](fusiontest::FusionLevel& f) { f.selectProp->isMerge = true; }},
      {"sliding", [](fusiontest::FusionLevel& f) { f.selectProp->isSlider = true; }},
  };
  build();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    startGame();
    // Each case spoils one condition, so the others are put back first, and startGame is repeated
    // because the first case clears isStart. The log is not cleared between cases, so a message
    // from one of them also fails those after it.
    f.selectProp->isMerge = f.selectProp->isSlider = false;
    f.row(K::Orangutan).isCanSelect = true;
    c.prepare(f);
    pick(K::Orangutan);
    EXPECT_FALSE(picked(K::Orangutan));
    EXPECT_EQ(f.table1->currentProp.get(), nullptr);
    EXPECT_FALSE(f.button->isCanClick);
    EXPECT_TRUE(log().texts().empty());
  }
}

TEST_F(SelectObjTest, HiddenIngredientCannotBePicked) {
  build();
  startGame();
  pick(K::Orangutan);  // hides every other non-fire kind
  ASSERT_TRUE(isHidden(f, K::Spider));
  pick(K::Spider);
  EXPECT_FALSE(picked(K::Spider));
  EXPECT_EQ(f.table2->currentProp.get(), nullptr);
}

// Nothing to merge: the button stays off, so the merge cannot make a form from a stale kind.
TEST_F(SelectObjTest, PickOfAKindTheTableLacksStillRunsTheRestButCannotMerge) {
  build();
  startGame();
  f.table1->selectPropMaterials.erase(f.table1->selectPropMaterials.begin());  // its Orangutan model
  pick(K::Orangutan);
  EXPECT_EQ(f.table1->currentProp.get(), nullptr);
  // The missing table model does not stop the pick: the row model still goes and Orangutan's list
  // is still applied. The button stays off because the table holds nothing.
  EXPECT_TRUE(picked(K::Orangutan));
  EXPECT_TRUE(isHidden(f, K::Spider));
  EXPECT_FALSE(f.button->isCanClick);
  EXPECT_EQ(log().count("激活合成按钮"), 0u);
}

TEST_F(SelectObjTest, APickWithoutARecipeDoesNotSwitchTheMergeButtonOn) {
  build();
  startGame();
  auto& recipes = f.selectProp->syntheticsList;
  recipes.erase(std::remove_if(recipes.begin(), recipes.end(), [](const Synthetic& s) { return s.materialType == K::Hippo; }),
                recipes.end());
  // Being placed on a table is not enough: a single pick needs an entry in syntheticsList to give
  // a form, and Hippo's was just removed.
  pick(K::Hippo);
  EXPECT_EQ(f.table1->currentProp.get(), &f.tableModel(1, K::Hippo));
  EXPECT_FALSE(f.button->isCanClick);
  EXPECT_EQ(log().count("激活合成按钮"), 0u);
  // With Fire beside it, the pair has its recipe; without Fire again it has none.
  pick(K::Fire);
  EXPECT_TRUE(f.button->isCanClick);
  f.table2->CancelSelect();
  EXPECT_FALSE(f.button->isCanClick);
}

}  // namespace
