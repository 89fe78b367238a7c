/*
 * Checks the rules that tie picks together: which hero form the two tables give, and which row
 * models are hidden while a pick is in place. Each catalogue entry in selectMaterials links a kind
 * to its row model and its hide list; a pick hides that list, and a cancel shows it again, less
 * whatever the remaining pick still hides. Some tests drive this through taps, others call
 * SelectProp or fill a table directly to reach states that taps would not give, such as duplicate
 * entries.
 */
#include "engine/core/GameObject.h"
#include "game/fusion/SelectProp.h"

#include <optional>

#include <gtest/gtest.h>

#include "game/fusion/PropObj.h"
#include "game/fusion/PropTable.h"
#include "game/fusion/SelectObj.h"
#include "tests/game/fusion/FusionScene.h"

namespace {

using fusiontest::isHidden;
using fusiontest::isShown;
using K = MaterialType;
using P = PlayerType;

class SelectPropTest : public fusiontest::FusionFixture {
 protected:
  void pick(K kind) { f.row(kind).onTap(); }
  // Goes through the table's current model, so the table must hold a pick when this is called.
  void cancel(PropTable& table) { table.currentProp->getComponent<PropObj>()->onTap(); }
  SelectProp& sp() { return *f.selectProp; }
};

// ---- the hero form of the picks -------------------------------------------------

struct MixCase {
  const char* name;
  // An empty value leaves that table without a pick, which is how the cases express a single pick
  // on either side.
  std::optional<K> first, second;
  P expected;
  K staleFirst = K::Orangutan;  // kind an emptied first table still remembers
};

class MixTest : public SelectPropTest, public ::testing::WithParamInterface<MixCase> {};

TEST_P(MixTest, FormOfThePicks) {
  const MixCase& c = GetParam();
  build();
  // Recipes: the earlier of two Hippo entries wins; Giraffe and Fire have none.
  sp().syntheticsList.clear();
  for (auto [kind, form] : {std::pair{K::Orangutan, P::Giant}, {K::Spider, P::SpiderMan}, {K::Hippo, P::BigBaby},
                            {K::Hippo, P::StripMan}, {K::Butterfly, P::Spirit}}) {
    Synthetic s;
    s.materialType = kind;
    s.mixPlayerType = form;
    sp().syntheticsList.push_back(s);
  }
  // The remembered kind is set before the picks, so a pick on table 1 replaces it and it survives
  // only on an empty table. In SingleOnSecondAfterCancel, table 1 still remembers Orangutan, whose
  // recipe gives Giant; the expected Spirit shows that the form comes from the model on table 2.
  f.table1->SetCurrentSelectMaterial(c.staleFirst);
  // The tables are filled directly, so neither a started game nor the hide lists have a say in
  // which pairs can be tried.
  if (c.first) f.table1->SetSelectPropObj(*c.first);
  if (c.second) f.table2->SetSelectPropObj(*c.second);
  EXPECT_EQ(sp().GetMixPlayType(), c.expected);
}

// In the pairs here the recipes play no part: the kind on table 1 decides, or the one on table 2
// if table 1 holds Fire. Orangutan as the deciding kind gives FireGiant, the others FireSpider. So
// Spider then Orangutan gives FireSpider, and Fire then Orangutan gives FireGiant. A single pick
// takes the form of its recipe, or None without one.
INSTANTIATE_TEST_SUITE_P(
    Picks, MixTest,
    ::testing::Values(
        MixCase{"FireThenOrangutan", K::Fire, K::Orangutan, P::FireGiant},
        MixCase{"OrangutanThenFire", K::Orangutan, K::Fire, P::FireGiant},
        MixCase{"FireThenSpider", K::Fire, K::Spider, P::FireSpider},
        MixCase{"SpiderThenFire", K::Spider, K::Fire, P::FireSpider},
        MixCase{"FireThenHippo", K::Fire, K::Hippo, P::FireSpider},
        MixCase{"HippoThenFire", K::Hippo, K::Fire, P::FireSpider},
        MixCase{"FireThenButterfly", K::Fire, K::Butterfly, P::FireSpider},
        MixCase{"ButterflyThenFire", K::Butterfly, K::Fire, P::FireSpider},
        MixCase{"FireThenGiraffe", K::Fire, K::Giraffe, P::FireSpider},
        MixCase{"GiraffeThenFire", K::Giraffe, K::Fire, P::FireSpider},
        MixCase{"TwoNonFireOrangutanFirst", K::Orangutan, K::Spider, P::FireGiant},
        MixCase{"TwoNonFireSpiderFirst", K::Spider, K::Orangutan, P::FireSpider},
        MixCase{"TwoNonFireHippoFirst", K::Hippo, K::Giraffe, P::FireSpider},
        MixCase{"SingleOnFirst", K::Orangutan, std::nullopt, P::Giant},
        MixCase{"SingleSpiderOnFirst", K::Spider, std::nullopt, P::SpiderMan},
        MixCase{"SingleOnSecondAfterCancel", std::nullopt, K::Butterfly, P::Spirit, K::Orangutan},
        MixCase{"SingleWithoutRecipe", K::Giraffe, std::nullopt, P::None},
        MixCase{"FireAloneHasNoRecipe", K::Fire, std::nullopt, P::None},
        MixCase{"EarlierOfTwoRecipesWins", K::Hippo, std::nullopt, P::BigBaby}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- hide lists through picks and cancels ------------------------------------------

TEST_F(SelectPropTest, SharedHideListEntryStaysHiddenUntilBothPicksAreCancelled) {
  fusiontest::FusionOptions o;
  // Giraffe is on both lists, so a cancel cannot simply show its whole list again: what the other
  // pick hides has to stay hidden.
  o.hideLists = {{K::Orangutan, {K::Hippo, K::Giraffe}}, {K::Fire, {K::Giraffe, K::Butterfly}}};
  build(o);
  startGame();
  pick(K::Orangutan);
  EXPECT_TRUE(isHidden(f, K::Hippo));
  EXPECT_TRUE(isHidden(f, K::Giraffe));
  EXPECT_TRUE(isShown(f, K::Butterfly));
  pick(K::Fire);
  EXPECT_TRUE(isHidden(f, K::Butterfly));

  cancel(*f.table1);  // Orangutan
  EXPECT_TRUE(isShown(f, K::Hippo));
  EXPECT_TRUE(isHidden(f, K::Giraffe)) << "still on the Fire pick's list";
  EXPECT_TRUE(isHidden(f, K::Butterfly));

  cancel(*f.table2);  // Fire
  for (K kind : {K::Hippo, K::Giraffe, K::Butterfly, K::Spider}) EXPECT_TRUE(isShown(f, kind)) << cf::enumName(kind);
  // Cancelling the last pick leaves no remaining list to apply, and this must not end in the
  // warning for a null list.
  EXPECT_TRUE(log().texts(cf::log::Level::Warn).empty());
}

TEST_F(SelectPropTest, HidingAndShowingSwapsBothRenderersAndTheOutline) {
  build();
  const std::vector<K> spider{K::Spider};  // the Spider model has a second renderer
  // The second argument is the wanted state: false hides the listed kinds, true shows them. The
  // list is passed by pointer because a kind without a catalogue entry has none.
  sp().HideOrShowWithList(&spider, false);
  EXPECT_TRUE(isHidden(f, K::Spider));
  EXPECT_EQ(f.row(K::Spider).secondRender->material, f.hideMaterial);
  EXPECT_TRUE(f.row(K::Spider).gameObject().activeSelf()) << "hidden, not removed";
  sp().HideOrShowWithList(&spider, true);
  EXPECT_TRUE(isShown(f, K::Spider));
  EXPECT_EQ(f.row(K::Spider).secondRender->material, f.secondMaterials.at(K::Spider));
}

TEST_F(SelectPropTest, AKindTwiceOrAlreadyHiddenStaysHiddenQuietly) {
  build();
  log().clear();
  const std::vector<K> twice{K::Hippo, K::Hippo};
  sp().HideOrShowWithList(&twice, false);
  // Hippo is hidden four times in all. The later calls must neither toggle it back nor lose the
  // material that showing it has to restore.
  sp().HideOrShowWithList(&twice, false);
  EXPECT_TRUE(isHidden(f, K::Hippo));
  EXPECT_TRUE(isShown(f, K::Giraffe));
  // Asking for Debug also returns messages of higher levels, such as Warn, so an empty result
  // means that nothing from Debug upward was logged.
  EXPECT_TRUE(log().texts(cf::log::Level::Debug).empty());
}

TEST_F(SelectPropTest, AKindAbsentFromTheCatalogueIsSkippedQuietly) {
  fusiontest::FusionOptions o;
  o.kinds = {K::Orangutan, K::Hippo, K::Fire};
  build(o);
  log().clear();
  // The absent kind comes first, so the check on Hippo fails if the loop stops at Butterfly
  // instead of moving on.
  const std::vector<K> list{K::Butterfly, K::Hippo};
  sp().HideOrShowWithList(&list, false);
  EXPECT_TRUE(isHidden(f, K::Hippo));
  EXPECT_TRUE(isShown(f, K::Orangutan));
  EXPECT_TRUE(log().texts(cf::log::Level::Debug).empty());
}

TEST_F(SelectPropTest, AnAbsentListWarnsAndChangesNothing) {
  build();
  log().clear();
  sp().HideOrShowWithList(nullptr, false);
  EXPECT_EQ(log().texts(cf::log::Level::Debug), std::vector<std::string>{"List<MaterialType> is null"});
  EXPECT_EQ(log().lines().at(0).level, cf::log::Level::Warn);
  for (K kind : fusiontest::kAllKinds) EXPECT_TRUE(isShown(f, kind));
}

TEST_F(SelectPropTest, RemainingPickWithoutCatalogueEntryWarnsOnCancel) {
  fusiontest::FusionOptions o;
  o.kinds = {K::Orangutan, K::Spider, K::Fire};
  o.hideLists = {{K::Orangutan, {}}, {K::Spider, {}}, {K::Fire, {}}};
  build(o);
  startGame();
  // Giraffe takes table 1, which sends the Orangutan pick to table 2. Cancelling table 2 then
  // leaves Giraffe as the remaining pick, and its list lookup gives null.
  f.table1->SetSelectPropObj(K::Giraffe);  // a table model of a kind the row does not offer
  pick(K::Orangutan);
  // Cleared just before the cancel, so the single warning counted below comes from the cancel
  // alone.
  log().clear();
  cancel(*f.table2);
  EXPECT_EQ(log().count("List<MaterialType> is null"), 1u);
}

TEST_F(SelectPropTest, LookupsOnDuplicateEntriesTakeLastModelAndFirstList) {
  build();
  SelectMaterial extra;
  extra.materialType = K::Orangutan;
  extra.hideMaterialList = {K::Fire};
  // The added entry borrows Spider's model, so the two Orangutan entries can be told apart:
  // getting Spider's model means the last entry was used, getting the list at index 0 means the
  // first was.
  extra.go = f.row(K::Spider).gameObject();
  sp().selectMaterials.push_back(extra);
  EXPECT_EQ(sp().GetModelWithMaterialType(K::Orangutan), &f.row(K::Spider).gameObject());
  EXPECT_EQ(*sp().GetHideListWithMaterialType(K::Orangutan), sp().selectMaterials[0].hideMaterialList);
  EXPECT_EQ(sp().GetModelWithMaterialType(K::Fire), &f.row(K::Fire).gameObject());
  sp().selectMaterials.pop_back();
  sp().selectMaterials.erase(sp().selectMaterials.begin());  // no Orangutan entry left
  EXPECT_EQ(sp().GetModelWithMaterialType(K::Orangutan), nullptr);
  EXPECT_EQ(sp().GetHideListWithMaterialType(K::Orangutan), nullptr);
}

TEST_F(SelectPropTest, PickHidesOnlyTheFirstEntrysList) {
  build();
  SelectMaterial extra;
  extra.materialType = K::Fire;
  extra.hideMaterialList = {K::Giraffe};
  // This entry sits behind the built one for Fire, so Giraffe would be hidden only if the search
  // went past the first match.
  sp().selectMaterials.push_back(extra);
  sp().SetUncanSyntheticToSpecifyMaterial(K::Fire);  // the first Fire entry hides nothing
  EXPECT_TRUE(isShown(f, K::Giraffe));
  sp().SetUncanSyntheticToSpecifyMaterial(K::Orangutan);
  for (K kind : {K::Spider, K::Hippo, K::Butterfly, K::Giraffe}) EXPECT_TRUE(isHidden(f, kind));
  EXPECT_TRUE(isShown(f, K::Fire));
}

TEST_F(SelectPropTest, CancelShowsEveryDuplicateEntryOnlyWhileAPickRemains) {
  fusiontest::FusionOptions o;
  o.hideLists = {{K::Orangutan, {K::Hippo}}, {K::Fire, {}}};
  build(o);
  SelectMaterial extra;
  extra.materialType = K::Orangutan;
  extra.hideMaterialList = {K::Giraffe};
  extra.go = f.row(K::Orangutan).gameObject();
  sp().selectMaterials.push_back(extra);
  const std::vector<K> both{K::Hippo, K::Giraffe};

  // Both kinds are hidden by hand, without a pick, so that each one shown afterwards is the work
  // of the cancel step alone.
  sp().HideOrShowWithList(&both, false);
  sp().SetCanSyntheticToSpecifyMaterial(K::Orangutan);  // no pick remains: first entry only
  EXPECT_TRUE(isShown(f, K::Hippo));
  EXPECT_TRUE(isHidden(f, K::Giraffe));

  sp().HideOrShowWithList(&both, false);
  // Fire now counts as the remaining pick. Its own list is empty, so it hides nothing again, and
  // the lists of both Orangutan entries are shown: Hippo from the first, Giraffe from the second.
  f.table2->SetSelectPropObj(K::Fire);
  sp().SetCanSyntheticToSpecifyMaterial(K::Orangutan);
  EXPECT_TRUE(isShown(f, K::Hippo));
  EXPECT_TRUE(isShown(f, K::Giraffe));
}

}  // namespace
