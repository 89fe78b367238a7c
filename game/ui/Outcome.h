#pragma once
// What the win and lose cards say about the challenge just played.
#include <string>

#include "game/flow/LevelType.h"
#include "game/fusion/FusionTypes.h"

namespace outcome {

/// What went wrong for `form` in a challenge of kind `type`, and a nudge to try again.
std::string LoseMessage(LevelType type, PlayerType form);

/// The reward line while it counts up: "+0" .. "+reward" over `countSeconds`.
std::string RewardText(int reward, double shownFor, double countSeconds);

}  // namespace outcome
