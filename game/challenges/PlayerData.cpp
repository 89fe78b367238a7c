#include "game/challenges/PlayerData.h"

CF_RECORD(PlayerData) { t.field("playerHP", &PlayerData::playerHP); }
