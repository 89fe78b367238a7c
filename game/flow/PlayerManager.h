#pragma once
// Holds a hero form; nothing in play reads it (the live form is Level.playerType).
#include "game/flow/MonoSingleton.h"
#include "game/fusion/FusionTypes.h"

class PlayerManager : public MonoSingleton<PlayerManager> {
 public:
  PlayerType playerType = PlayerType::None;

  void SetPlayerType(PlayerType type);
};
