/*
 * Binds the attack settings to named fields, with AttackData nested inside Attack, and leaves the
 * three virtual hooks empty.
 */
#include "game/challenges/Attack.h"

CF_RECORD(AttackData) {
  t.field("attackDistance", &AttackData::attackDistance);
  t.field("attackDamage", &AttackData::attackDamage);
  t.field("eatSpeed", &AttackData::eatSpeed);
}

CF_COMPONENT(Attack) {
  t.field("attackLayer", &Attack::attackLayer);
  t.field("attackData", &Attack::attackData);
}

void Attack::AttackEnemy() {}
void Attack::GetCoconut() {}
void Attack::EatFood() {}
