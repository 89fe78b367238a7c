#include "game/flow/GameManager.h"

#include "engine/core/Reflect.h"
#include "engine/io/Settings.h"
#include "game/flow/Data.h"

CF_COMPONENT(GameManager) {
  t.field("money", &GameManager::money);
  t.field("isStart", &GameManager::isStart);
}

void GameManager::awake() {
  money = cf::Settings::get().getInt(Data::MONEY);
  isStart = false;
}

void GameManager::onApplicationQuit() { StoreMoney(); }

void GameManager::onApplicationPause() { StoreMoney(); }

void GameManager::StoreMoney() const { cf::Settings::get().setInt(Data::MONEY, money); }
