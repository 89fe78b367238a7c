#pragma once
// The ingredient kinds and hero forms shared by the whole game.
#include <cstdint>

#include "engine/core/Reflect.h"

/// Ingredient kind of a creature in the selection row.
enum class MaterialType : int32_t {
  Orangutan = 0,
  Spider = 1,
  Hippo = 2,
  Butterfly = 3,
  Giraffe = 4,
  Fire = 5,
};

CF_ENUM(MaterialType,
        {"Orangutan", MaterialType::Orangutan},
        {"Spider", MaterialType::Spider},
        {"Hippo", MaterialType::Hippo},
        {"Butterfly", MaterialType::Butterfly},
        {"Giraffe", MaterialType::Giraffe},
        {"Fire", MaterialType::Fire});

/// Hero form; `None` before the merge and for a pick without a recipe.
enum class PlayerType : int32_t {
  None = 0,
  Giant = 1,
  FireGiant = 2,
  SpiderMan = 3,
  FireSpider = 4,
  BigBaby = 5,
  Spirit = 6,
  StripMan = 7,
};

CF_ENUM(PlayerType,
        {"None", PlayerType::None},
        {"Giant", PlayerType::Giant},
        {"FireGiant", PlayerType::FireGiant},
        {"SpiderMan", PlayerType::SpiderMan},
        {"FireSpider", PlayerType::FireSpider},
        {"BigBaby", PlayerType::BigBaby},
        {"Spirit", PlayerType::Spirit},
        {"StripMan", PlayerType::StripMan});
