/*
 * Builds the texts of the result cards from plain values, holding no state. LoseMessage joins a
 * cause, picked by level type and hero form, with a fixed second line.
 */
#include "game/ui/Outcome.h"

#include <algorithm>
#include <cmath>

namespace outcome {

namespace {

bool isFire(PlayerType f) { return f == PlayerType::FireGiant || f == PlayerType::FireSpider; }

std::string whatHappened(LevelType type, PlayerType form) {
  // Checked before the level type, because without a hero the kind of challenge does not matter.
  if (form == PlayerType::None) return "That mix made no hero!";
  switch (type) {
    case LevelType::Attack:
      return "The giant won the duel!";
    case LevelType::GetCoconut:
      if (isFire(form)) return "The coconut burned!";
      return "The coconut fell on your head!";
    case LevelType::EatFood:
      if (isFire(form)) return "The food burned, and the eater finished first!";
      return "The eater finished first!";
  }
  return "Not this hero...";
}

}  // namespace

std::string LoseMessage(LevelType type, PlayerType form) { return whatHappened(type, form) + "\nTry another mix!"; }

std::string RewardText(int reward, double shownFor, double countSeconds) {
  // A count time of zero or less shows the full reward and avoids the division. Reward 50 after
  // 0.3 of 0.6 seconds gives "+25".
  const double share = countSeconds > 0 ? std::clamp(shownFor / countSeconds, 0.0, 1.0) : 1.0;
  return "+" + std::to_string(int(std::lround(share * reward)));
}

}  // namespace outcome
