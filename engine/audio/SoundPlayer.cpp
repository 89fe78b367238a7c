/*
 * Turns a component's settings into calls on the audio service. On awake a player hooks itself to
 * its trigger: a listener on a Button, an entry in the runtime's SoundCues list, or an immediate
 * Play. soundCue walks that list and calls Play on the usable entries with a matching event. A
 * non-music loop keeps its voice id, so that disabling or destroying the player can stop it.
 */
#include "engine/audio/SoundPlayer.h"

#include <algorithm>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Ui.h"

namespace cf {

CF_COMPONENT(SoundPlayer) {
  t.field("clip", &SoundPlayer::clip).required();
  t.field("playOn", &SoundPlayer::playOn);
  t.field("event", &SoundPlayer::event);
  t.field("gain", &SoundPlayer::gain).range(0, 4);
  t.field("pitch", &SoundPlayer::pitch).above(0).atMost(8);
  t.field("pitchJitter", &SoundPlayer::pitchJitter).range(0, 0.5);
  t.field("pan", &SoundPlayer::pan).range(-1, 1);
  t.field("loop", &SoundPlayer::loop);
  t.field("music", &SoundPlayer::music);
  t.field("stinger", &SoundPlayer::stinger);
  t.field("priority", &SoundPlayer::priority);
}

namespace {

// The live Trigger players of a runtime.
class SoundCues : public Service {
 public:
  explicit SoundCues(Runtime&) {}
  std::vector<Ref<SoundPlayer>> players;
};

// Its own sequence: jitter must not move the game's random draws.
float jitter(float amount) {
  static uint32_t state = 0x9e3779b9u;
  state = state * 1664525u + 1013904223u;
  const float unit = float(state >> 8) / float(1u << 24);  // 0..1
  // Maps 0..1 to a factor around 1: with amount 0.1, a unit of 0.75 gives 1 + 0.1 * 0.5 = 1.05.
  return 1.0f + amount * (2.0f * unit - 1.0f);
}

}  // namespace

void SoundPlayer::awake() {
  if (playOn == SoundOn::Click) {
    if (auto* button = getComponent<Button>()) {
      // The listener holds a Ref, not the bare pointer, so a click after the player is gone does
      // nothing.
      Ref<SoundPlayer> self(this);
      button->addListener([self] {
        if (SoundPlayer* p = self.get()) p->Play();
      });
    }
  } else if (playOn == SoundOn::Trigger) {
    auto& list = Runtime::current().service<SoundCues>().players;
    // Dead entries are dropped at each registration, which keeps the list from growing as levels
    // come and go.
    std::erase_if(list, [](const Ref<SoundPlayer>& r) { return !r.get(); });
    list.emplace_back(this);
  } else if (playOn == SoundOn::Awake) {
    Play();
  }
}

void SoundPlayer::Play(const CueParams& cue) {
  if (!clip) return;
  Audio& audio = Audio::get();
  VoiceParams p;
  p.gain = gain * cue.gain;
  p.pitch = pitch * cue.pitch * (pitchJitter > 0 ? jitter(pitchJitter) : 1.0f);
  p.pan = pan;
  p.loop = loop;
  p.priority = priority;
  // Music returns before voice_ is touched, so stopLoop has no id to stop.
  if (music) {
    audio.playMusic(clip, p.gain);
    return;
  }
  // The earlier loop must be stopped before voice_ is overwritten, or its id would be lost and it
  // would play on.
  if (loop) stopLoop();
  const VoiceId id = stinger ? audio.playStinger(clip, p) : audio.play(clip, p);
  if (loop) voice_ = id;
}

void SoundPlayer::stopLoop() {
  // During teardown there may be no current runtime left to ask.
  if (!voice_ || !Runtime::hasCurrent()) return;
  if (auto* audio = Runtime::current().findService<Audio>()) audio->mixer().stop(voice_, 0.1f);
  voice_ = 0;
}

// A looping effect ends with its object; music goes on into the next level.
void SoundPlayer::onDestroy() { stopLoop(); }
void SoundPlayer::onDisable() { stopLoop(); }

int soundCue(std::string_view name, const CueParams& cue) {
  if (!Runtime::hasCurrent()) return 0;
  auto* cues = Runtime::current().findService<SoundCues>();
  if (!cues) return 0;
  int played = 0;
  for (size_t i = 0; i < cues->players.size(); ++i) {
    SoundPlayer* p = cues->players[i].get();
    if (!p || p->isMarked() || !p->isActiveAndEnabled() || p->event != name) continue;
    p->Play(cue);
    ++played;
  }
  return played;
}

}  // namespace cf
