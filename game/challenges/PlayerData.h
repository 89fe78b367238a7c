#pragma once
// The hero's duel record, held by PlayerMove::data and filled by the level template.
#include <cstdint>

#include "engine/core/Reflect.h"

struct PlayerData : cf::Record {
  /// The hero's hit points in a duel; 0 or less means dead.
  int32_t playerHP = 0;
};
