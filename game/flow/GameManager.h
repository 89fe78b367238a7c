#pragma once
// The coin balance and the start flag; the balance lives in the stored settings.
#include <cstdint>

#include "game/flow/MonoSingleton.h"

class GameManager : public MonoSingleton<GameManager> {
 public:
  /// The coin balance, read from "Money" on creation.
  int32_t money = 0;
  /// Set once by the start button; ingredient taps and drags wait for it.
  bool isStart = false;

  void awake() override;
  void onApplicationQuit() override;
  /// The OS may kill a backgrounded app without a quit: store the balance here too.
  void onApplicationPause() override;

 private:
  void StoreMoney() const;
};
