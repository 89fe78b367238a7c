#pragma once
// The coin balance and the start flag; the balance lives in the stored settings.
#include <cstdint>
#include <initializer_list>

#include "engine/io/SettingsStore.h"
#include "game/flow/MonoSingleton.h"

class GameManager : public MonoSingleton<GameManager> {
 public:
  /// The coin balance, read from "Money" on creation.
  int32_t money = 0;
  /// Set once by the start button; ingredient taps and drags wait for it.
  bool isStart = false;

  void awake() override;
  /// Adds `count` coins and stores the balance, with `alongside`, in one
  /// committed write: a crash keeps all of it or none.
  void Credit(int count, std::initializer_list<cf::SettingsStore::Setting> alongside = {});
  /// `balance` + `count`, kept within 0 and the largest 32-bit value.
  static int32_t AddCoins(int64_t balance, int64_t count);
  void onApplicationQuit() override;
  /// The OS may kill a backgrounded app without a quit: store the balance here too.
  void onApplicationPause() override;

 private:
  void StoreMoney() const;
};
