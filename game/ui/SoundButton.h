#pragma once
// The speaker button on the main panel: toggles all sound, shows its state,
// and keeps the player's sound settings. `M` toggles it on a desktop.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class SoundButton : public cf::Component {
 public:
  /// Settings keys, next to the coins: 1 when the player turned sound off; the
  /// bus volumes in percent (100 when absent).
  static constexpr const char* SOUNDMUTED = "SoundMuted";
  static constexpr const char* MUSICVOLUME = "MusicVolume";
  static constexpr const char* EFFECTSVOLUME = "EffectsVolume";
  static constexpr int kMuteKey = 'm';

  /// Shown while sound is on / off (children "On" and "Off" when not set).
  cf::Ref<cf::GameObject> onIcon;
  cf::Ref<cf::GameObject> offIcon;

  /// Applies the stored settings to the audio service.
  void awake() override;
  void update() override;

  void Toggle();
  bool IsMuted() const { return muted_; }

 private:
  void ShowState();
  bool muted_ = false;
};
