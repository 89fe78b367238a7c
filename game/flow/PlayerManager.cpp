/*
 * Exposes one hero form as a field and lets callers overwrite it.
 */
#include "game/flow/PlayerManager.h"

CF_COMPONENT(PlayerManager) { t.field("playerType", &PlayerManager::playerType); }

void PlayerManager::SetPlayerType(PlayerType type) { playerType = type; }
