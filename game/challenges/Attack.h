#pragma once
// Per-hero attack settings kept as level data; the challenges fix range,
// damage and eating pace themselves, so nothing here is read.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Reflect.h"

/// Kinds of harm; kept for the level data, unused by the rules.
enum class PlayerHarmType : int32_t {
  Normal = 0,
  Fire = 1,
  Bloom = 2,
  Eat = 3,
  High = 4,
  Viscouse = 5,
};

CF_ENUM(PlayerHarmType,
        {"Normal", PlayerHarmType::Normal},
        {"Fire", PlayerHarmType::Fire},
        {"Bloom", PlayerHarmType::Bloom},
        {"Eat", PlayerHarmType::Eat},
        {"High", PlayerHarmType::High},
        {"Viscouse", PlayerHarmType::Viscouse});

struct AttackData : cf::Record {
  int32_t attackDistance = 0;
  int32_t attackDamage = 0;
  float eatSpeed = 0;
};

class Attack : public cf::Component {
 public:
  /// Physics layers the hero's attacks would target (bit per layer).
  unsigned attackLayer = 0;
  AttackData attackData;

  /// Per-challenge hooks; each does nothing.
  virtual void AttackEnemy();
  virtual void GetCoconut();
  virtual void EatFood();
};
