/*
 * Checks the two kinds of guidance the coach gives: a standing hint that follows the player's
 * progress, and a short answer when a tap or a press is refused. A fusion level is built along
 * with a coach object, taps go straight to the rows and the button, and the texts are read back
 * from the coach.
 */
#include "engine/core/GameObject.h"
#include "game/fusion/Coach.h"

#include <gtest/gtest.h>

#include "game/flow/Level.h"
#include "game/fusion/MergeButton.h"
#include "game/fusion/PropTable.h"
#include "game/fusion/SelectObj.h"
#include "game/fusion/SelectProp.h"
#include "tests/game/fusion/FusionScene.h"

namespace {

using K = MaterialType;

class CoachTest : public fusiontest::FusionFixture {
 protected:
  void SetUp() override {
    build();
    // The children exist before Coach is added, because hintTxt and answerTxt are not assigned
    // here and the coach has to find them itself.
    cf::GameObject& go = scene().createObject("Coach");
    scene().createObject("Hint", &go).addComponent<cf::Text>();
    scene().createObject("Hand", &go).addComponent<cf::RectTransform>();
    scene().createObject("Text", &scene().createObject("Answer", &go)).addComponent<cf::Text>();
    coach = &go.addComponent<Coach>();
    stepFrames(1);
  }
  // Steps a frame first, so the text reflects the latest tap.
  std::string hint() {
    stepFrames(1);
    return coach->hintTxt->text;
  }
  // Reads as empty while the parent object is off, since the text itself may still hold the last
  // message.
  std::string answer() { return coach->answerTxt->gameObject().parent()->activeSelf() ? coach->answerTxt->text : ""; }

  Coach* coach = nullptr;
};

// The hint leads one step at a time: nothing before Start (its own line shows),
// then the creature, then the partner or the button, then nothing once merged.
TEST_F(CoachTest, HintsFollowThePlayersSteps) {
  EXPECT_EQ(hint(), "");
  startGame();
  EXPECT_EQ(hint(), "Tap a creature");
  f.row(K::Orangutan).onTap();
  EXPECT_EQ(hint(), "Tap another or press the button");
  f.row(K::Fire).onTap();
  EXPECT_EQ(hint(), "Press the button!");
  // Both tables are emptied so that Fire can be picked first this time, which leads to a different
  // hint than the orangutan did.
  f.table1->CancelSelect();
  f.table2->CancelSelect();
  EXPECT_EQ(hint(), "Tap a creature");
  f.row(K::Fire).onTap();
  EXPECT_EQ(hint(), "Fire needs a partner: tap another");
  f.row(K::Spider).onTap();
  EXPECT_EQ(hint(), "Press the button!");
  f.button->onTap();
  EXPECT_EQ(hint(), "");
}

TEST_F(CoachTest, RefusedTapsSayWhy) {
  f.button->onTap();
  EXPECT_EQ(answer(), "Press START first");
  startGame();
  f.button->onTap();
  EXPECT_EQ(answer(), "Tap a creature first");
  f.row(K::Fire).onTap();
  f.button->onTap();
  EXPECT_EQ(answer(), "Fire needs a partner");
  EXPECT_FALSE(f.button->isClick);

  f.table1->CancelSelect();
  f.row(K::Orangutan).onTap();
  f.row(K::Spider).onTap();  // greyed by the orangutan's list
  EXPECT_EQ(answer(), "Spider can't mix with Orangutan");
  EXPECT_TRUE(f.row(K::Spider).gameObject().activeSelf()) << "not picked";
  stepSeconds(2);
  EXPECT_EQ(answer(), "") << "the answer goes after a moment";
}

}  // namespace
