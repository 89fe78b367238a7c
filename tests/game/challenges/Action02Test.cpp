/*
 * Covers the coconut challenge up to the Get animation, and the two burns that can follow it.
 * FinishChallenge moves the camera for about a second, then the hero's form decides: spider forms
 * start Get on the spot, the other forms walk to an anchor first, and None does nothing more. A
 * burn lights one fire, lights the rest a second later, and after another second swaps in the
 * burnt look and calls its continuation. The loops build a new scene for each form or burn.
 */
#include "engine/core/GameObject.h"
#include "game/challenges/Action02.h"

#include <gtest/gtest.h>

#include "game/flow/Level.h"
#include "game/flow/TargetPoint.h"
#include "tests/game/challenges/CoconutScene.h"

namespace {

using chaltest::CoconutFixture;
using chaltest::CoconutParts;

class Action02Test : public CoconutFixture {};

TEST_F(Action02Test, SpidersGetAtOnceWhenTheCameraArrives) {
  for (PlayerType form : {PlayerType::SpiderMan, PlayerType::FireSpider}) {
    SCOPED_TRACE(std::string(cf::enumName(form)));
    CoconutParts c = buildCoconut(form);
    const cf::Vec3 hero = c.hero->transform().position();
    c.camera->setParent(c.hero, true);
    c.action->FinishChallenge();
    EXPECT_EQ(c.camera->parent(), c.root);
    // Get must start with the camera's arrival at about 1 s, so it is still off at 0.9 s and on at
    // 1.05 s.
    stepSeconds(0.9);
    EXPECT_FALSE(c.heroAnimator->getBool("Get"));
    stepSeconds(0.15);
    EXPECT_TRUE(c.heroAnimator->getBool("Get"));
    // Get plays on layer 1, which shows nothing at weight 0, so the weight has to rise together
    // with the flag.
    EXPECT_FLOAT_EQ(c.heroAnimator->getLayerWeight(1), 1);
    EXPECT_EQ(c.hero->transform().position(), hero);
    const cf::Transform& view = c.anchor(&TargetPoint::PKCameraPoint);
    EXPECT_GT(std::abs(glm::dot(c.camera->transform().rotation(), view.rotation())), 0.9999f);
    EXPECT_TRUE(wholeInView(*c.hero));
    // Switches this round's scene off so that it does not go on running beside the next one.
    c.root->setActive(false);
  }
}

TEST_F(Action02Test, WalkingFormsWalkToTheTreeThenGet) {
  struct Row {
    PlayerType form;
    // A pointer to member lets each row name its own walk target, which is looked up in the scene
    // built for that row.
    cf::Ref<cf::Transform> TargetPoint::*goal;
    double seconds;
  };
  for (const Row& r : {Row{PlayerType::Giant, &TargetPoint::secondMoveTrs, 1}, Row{PlayerType::FireGiant, &TargetPoint::secondMoveTrs, 1},
                       Row{PlayerType::BigBaby, &TargetPoint::secondMoveTrs, 1}, Row{PlayerType::StripMan, &TargetPoint::secondMoveTrs, 1},
                       Row{PlayerType::Spirit, &TargetPoint::flyTargetTrs, 2}}) {
    SCOPED_TRACE(std::string(cf::enumName(r.form)));
    CoconutParts c = buildCoconut(r.form);
    const cf::Vec3 goal = c.anchor(r.goal).position();
    c.action->FinishChallenge();
    stepSeconds(1.05);
    EXPECT_FLOAT_EQ(c.heroAnimator->getFloat("Speed"), 0.9f);
    EXPECT_FALSE(c.heroAnimator->getBool("Get"));
    // For a walk of 1 s the checks fall at 1.05, 1.9 and 2.1 s after FinishChallenge, which pins
    // the arrival to about 2 s. For Spirit's 2 s they fall at 1.05, 2.9 and 3.1 s.
    stepSeconds(r.seconds - 0.15);
    EXPECT_GT(glm::distance(c.hero->transform().position(), goal), 1e-3f);
    EXPECT_FALSE(c.heroAnimator->getBool("Get"));
    stepSeconds(0.2);
    EXPECT_LT(glm::distance(c.hero->transform().position(), goal), 1e-3f);
    EXPECT_FLOAT_EQ(c.heroAnimator->getFloat("Speed"), 0);
    EXPECT_FLOAT_EQ(c.heroAnimator->getLayerWeight(1), 1);
    EXPECT_TRUE(c.heroAnimator->getBool("Get"));
    c.root->setActive(false);
  }
}

TEST_F(Action02Test, NoFormStopsAfterTheCameraMove) {
  CoconutParts c = buildCoconut(PlayerType::None);
  const cf::Vec3 hero = c.hero->transform().position();
  c.action->FinishChallenge();
  // Longer than the camera move and the slowest walk together, so a walk started by mistake would
  // show.
  stepSeconds(5);
  EXPECT_EQ(c.hero->transform().position(), hero);
  EXPECT_FALSE(c.heroAnimator->getBool("Get"));
  EXPECT_TRUE(wholeInView(*c.hero));
  EXPECT_FALSE(winShown());
  EXPECT_FALSE(loseShown());
}

TEST_F(Action02Test, BurnsLightTheirFirstFireThenAllThenTurnBurnt) {
  struct Row {
    bool tree;
    std::vector<std::string> order;
  };
  // The tree burn starts at Fire0 and the coconut burn at Fire2. The second wave goes through the
  // list in index order, and the fire that already burns is not noted again.
  for (const Row& r : {Row{true, {"Fire0", "Fire1", "Fire2", "Fire3"}}, Row{false, {"Fire2", "Fire0", "Fire1", "Fire3"}}}) {
    SCOPED_TRACE(r.tree ? "tree" : "coconut");
    fireNotes.clear();
    CoconutParts c = buildCoconut(PlayerType::FireGiant);
    int done = 0;
    // Clears earlier lines so that the count of one below belongs to this burn alone.
    log().clear();
    if (r.tree) c.action->SetCoconutTreeMaterial([&] { ++done; });
    else c.action->SetCoconutMaterial([&] { ++done; });
    EXPECT_EQ(fireNotes, std::vector<std::string>{r.order[0]});
    stepSeconds(0.95);
    EXPECT_EQ(fireNotes.size(), 1u);
    stepSeconds(0.1);
    EXPECT_EQ(fireNotes, r.order);
    EXPECT_FALSE(burntAll(c));
    // This brings the clock to 1.95 s, just before the burn ends at about 2 s. The continuation
    // must not run early, and afterwards it must have run exactly once.
    stepSeconds(0.9);
    EXPECT_EQ(done, 0);
    stepSeconds(0.1);
    EXPECT_TRUE(burntAll(c));
    EXPECT_EQ(done, 1);
    EXPECT_EQ(log().count("树烧焦"), 1u);
    for (cf::GameObject* fire : c.fires) EXPECT_TRUE(fire->activeSelf());
    c.root->setActive(false);
  }
}

TEST_F(Action02Test, BurnWithoutContinuationOrWithShortListStillEnds) {
  // With two fires the list ends at index 1, while the coconut burn wants to start at index 2. The
  // burn must log that as an error and still reach its burnt end, with no continuation to call.
  CoconutParts c = buildCoconut(PlayerType::FireSpider, 2);
  c.action->SetCoconutMaterial({});
  stepSeconds(2.1);
  EXPECT_TRUE(burntAll(c));
  EXPECT_EQ(log().count("树烧焦"), 1u);
  bool reported = false;
  for (const auto& line : log().lines())
    reported |= line.level == cf::log::Level::Error && line.text.find("effect[2]") != std::string::npos;
  EXPECT_TRUE(reported);
}

}  // namespace
