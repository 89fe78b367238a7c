/*
 * Registers the hero's hit points, limited to 1 through 1000000.
 */
#include "game/challenges/PlayerData.h"

CF_RECORD(PlayerData) { t.field("playerHP", &PlayerData::playerHP).range(1, 1000000); }
