#pragma once
// The kind of challenge a level plays.
#include <cstdint>

#include "engine/core/Reflect.h"

enum class LevelType : int32_t {
  Attack = 0,
  GetCoconut = 1,
  EatFood = 2,
};

CF_ENUM(LevelType,
        {"Attack", LevelType::Attack},
        {"GetCoconut", LevelType::GetCoconut},
        {"EatFood", LevelType::EatFood});
