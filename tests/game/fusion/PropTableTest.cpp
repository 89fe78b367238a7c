/*
 * Checks what a tap on a table's model does: the table gives up its pick, the matching row model
 * returns, and the pick that is left decides whether that model is shown or hidden. Picks go
 * through the row model's onTap and cancels through the PropObj on the table model. The scene must
 * be built before either, and a pick also needs startGame first.
 */
#include "engine/core/GameObject.h"
#include "game/fusion/PropTable.h"

#include <gtest/gtest.h>

#include "game/flow/GameManager.h"
#include "game/fusion/MergeButton.h"
#include "game/fusion/PropObj.h"
#include "game/fusion/SelectObj.h"
#include "game/fusion/SelectProp.h"
#include "tests/game/fusion/FusionScene.h"

namespace {

using fusiontest::isHidden;
using fusiontest::isShown;
using K = MaterialType;

class PropTableTest : public fusiontest::FusionFixture {
 protected:
  void pick(K kind) { f.row(kind).onTap(); }
  void cancel(int table, K kind) { f.tableModel(table, kind).getComponent<PropObj>()->onTap(); }
};

TEST_F(PropTableTest, CancelReturnsTheRowModelWhereItWasAndKeepsTheKind) {
  build();
  startGame();
  SelectObj& row = f.row(K::Hippo);
  const cf::Vec3 at = row.transform().localPosition;
  pick(K::Hippo);
  cancel(1, K::Hippo);
  EXPECT_EQ(f.table1->currentProp.get(), nullptr);
  EXPECT_FALSE(f.tableModel(1, K::Hippo).activeSelf());
  EXPECT_EQ(f.table1->currentSelectMaterial(), K::Hippo) << "keeps the cancelled kind";
  EXPECT_TRUE(row.gameObject().activeSelf());
  EXPECT_EQ(row.transform().localPosition, at);
  const cf::Quat before = row.transform().localRotation;
  stepFrames(2);
  EXPECT_NE(row.transform().localRotation, before) << "spinning again";
  for (K kind : fusiontest::kAllKinds) EXPECT_TRUE(isShown(f, kind)) << cf::enumName(kind);
}

TEST_F(PropTableTest, ReturningModelIsHiddenWhenOnTheRemainingPicksList) {
  fusiontest::FusionOptions o;
  // Orangutan's list names Spider, so the row model that leaves table 1 becomes active again yet
  // stays hidden because of the pick still on table 2.
  o.hideLists = {{K::Spider, {}}, {K::Orangutan, {K::Spider}}};
  build(o);
  startGame();
  pick(K::Spider);
  pick(K::Orangutan);
  cancel(1, K::Spider);
  EXPECT_TRUE(f.row(K::Spider).gameObject().activeSelf());
  EXPECT_TRUE(isHidden(f, K::Spider));
}

TEST_F(PropTableTest, NextPickAfterCancellingTheFirstTableFillsItAgain) {
  build();
  startGame();
  pick(K::Orangutan);
  pick(K::Fire);
  cancel(1, K::Orangutan);
  EXPECT_FALSE(f.button->isCanClick);
  // Fire stays on table 2, so this pick lands on the first empty table. It also relies on the
  // cancel having lifted Orangutan's hiding of Spider, since a hidden model ignores taps.
  pick(K::Spider);
  EXPECT_EQ(f.table1->currentProp.get(), &f.tableModel(1, K::Spider));
  EXPECT_EQ(f.table2->currentSelectMaterial(), K::Fire);
  EXPECT_TRUE(f.button->isCanClick);
}

TEST_F(PropTableTest, NoCancelAfterTheMerge) {
  build();
  startGame();
  pick(K::Orangutan);
  f.selectProp->isMerge = true;
  cancel(1, K::Orangutan);
  EXPECT_EQ(f.table1->currentProp.get(), &f.tableModel(1, K::Orangutan));
  EXPECT_FALSE(f.row(K::Orangutan).gameObject().activeSelf());
}

TEST_F(PropTableTest, CancelNeedsNoStartOrStillPointer) {
  build();
  startGame();
  pick(K::Orangutan);
  GameManager::Instance().isStart = false;
  // Either of these two values would block a pick, but a cancel goes through with both set.
  f.selectProp->isSlider = true;
  cancel(1, K::Orangutan);
  EXPECT_EQ(f.table1->currentProp.get(), nullptr);
}

}  // namespace
