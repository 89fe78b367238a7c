/*
 * Holds the coin balance in memory, reads it from the stored settings on awake and writes it back
 * on a credit, a pause or a quit. Changes made here go through AddCoins, which keeps the balance
 * in range.
 */
#include "game/flow/GameManager.h"

#include <algorithm>
#include <vector>

#include "engine/core/Reflect.h"
#include "engine/io/Log.h"
#include "engine/io/Settings.h"
#include "game/flow/Data.h"

CF_COMPONENT(GameManager) {
  t.field("money", &GameManager::money);
  t.field("isStart", &GameManager::isStart);
}

void GameManager::awake() {
  const int stored = cf::Settings::get().getInt(Data::MONEY);
  // Adding 0 only clamps: a stored -5 reads as 0.
  money = AddCoins(stored, 0);
  if (money != stored) cf::log::alertf(cf::log::Level::Warn, "stored coin balance {} is out of range; reading {}", stored, money);
  isStart = false;
}

int32_t GameManager::AddCoins(int64_t balance, int64_t count) {
  // The sum is taken in 64 bits, so 2147483647 + 10 is clamped to 2147483647 instead of
  // overflowing.
  return static_cast<int32_t>(std::clamp<int64_t>(balance + count, 0, INT32_MAX));
}

void GameManager::Credit(int count, std::initializer_list<cf::SettingsStore::Setting> alongside) {
  money = AddCoins(money, count);
  std::vector<cf::SettingsStore::Setting> values{{Data::MONEY, money}};
  values.insert(values.end(), alongside.begin(), alongside.end());
  cf::Settings::get().store().commit(values);
}

void GameManager::onApplicationQuit() { StoreMoney(); }

void GameManager::onApplicationPause() { StoreMoney(); }

void GameManager::StoreMoney() const { cf::Settings::get().setInt(Data::MONEY, money); }
