/*
 * Checks the lose card's message and the counting reward text as plain function calls, with no
 * scene or fixture. The message is chosen by challenge and hero form together, so one challenge
 * appears with several forms.
 */
#include "game/ui/Outcome.h"

#include <gtest/gtest.h>

namespace {

TEST(OutcomeTest, LoseCardSaysWhatHappenedInThisChallenge) {
  struct Row {
    LevelType type;
    PlayerType form;
    const char* first;
  };
  const Row rows[] = {
      {LevelType::Attack, PlayerType::SpiderMan, "The giant won the duel!"},
      {LevelType::GetCoconut, PlayerType::FireGiant, "The coconut burned!"},
      {LevelType::GetCoconut, PlayerType::BigBaby, "The coconut fell on your head!"},
      {LevelType::EatFood, PlayerType::Giant, "The eater finished first!"},
      {LevelType::EatFood, PlayerType::FireSpider, "The food burned, and the eater finished first!"},
      {LevelType::EatFood, PlayerType::None, "That mix made no hero!"},
  };
  for (const Row& r : rows)
    EXPECT_EQ(outcome::LoseMessage(r.type, r.form), std::string(r.first) + "\nTry another mix!");
}

TEST(OutcomeTest, RewardCountsUpToTheWholeAmountAndStops) {
  EXPECT_EQ(outcome::RewardText(100, 0, 0.6), "+0");
  // Half of the time gives half of the amount: 100 * 0.3 / 0.6 = 50.
  EXPECT_EQ(outcome::RewardText(100, 0.3, 0.6), "+50");
  EXPECT_EQ(outcome::RewardText(100, 0.6, 0.6), "+100");
  // Time past the end is capped, otherwise 9 / 0.6 would show +1500.
  EXPECT_EQ(outcome::RewardText(100, 9, 0.6), "+100");
}

}  // namespace
