/*
 * Keeps one mute flag in step across the stored settings, the audio service and the two icons.
 * awake loads the flag and both volumes from the settings; a click or the key then goes through
 * Toggle, which stores, applies and shows the new state.
 */
#include "game/ui/SoundButton.h"

#include <algorithm>

#include "engine/audio/Audio.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/io/Settings.h"
#include "engine/ui/Ui.h"
#include "game/flow/ChildLookup.h"

CF_COMPONENT(SoundButton) {
  t.field("onIcon", &SoundButton::onIcon);
  t.field("offIcon", &SoundButton::offIcon);
}

namespace {

// A missing key counts as 100 and stored values are clamped: 250 gives 1.0, 40 gives 0.4, -5 gives
// 0.
float percent(const char* key) { return float(std::clamp(cf::Settings::get().getInt(key, 100), 0, 100)) / 100.0f; }

}  // namespace

void SoundButton::awake() {
  // An icon that is already set is kept; the child is only the fallback.
  if (!onIcon.get()) onIcon = lookup::child(gameObject(), "On");
  if (!offIcon.get()) offIcon = lookup::child(gameObject(), "Off");
  cf::Audio& audio = cf::Audio::get();
  muted_ = cf::Settings::get().getInt(SOUNDMUTED) != 0;
  audio.setMuted(muted_);
  audio.setMusicVolume(percent(MUSICVOLUME));
  audio.setEffectsVolume(percent(EFFECTSVOLUME));
  if (auto* button = getComponent<cf::Button>()) {
    cf::Ref<SoundButton> self(this);
    button->addListener([self] {
      if (SoundButton* b = self.get()) b->Toggle();
    });
  }
  ShowState();
}

void SoundButton::update() {
  if (cf::Runtime::current().input().keyPressed(kMuteKey)) Toggle();
}

void SoundButton::Toggle() {
  muted_ = !muted_;
  cf::Settings::get().setInt(SOUNDMUTED, muted_ ? 1 : 0);
  cf::Audio::get().setMuted(muted_);
  ShowState();
}

void SoundButton::ShowState() {
  if (cf::GameObject* on = onIcon.get()) on->setActive(!muted_);
  if (cf::GameObject* off = offIcon.get()) off->setActive(muted_);
}
