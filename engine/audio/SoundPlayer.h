#pragma once
// Plays a clip of the data when something happens to its object, so sounds are
// attached and tuned in the templates:
//
//   { "type": "SoundPlayer", "clip": "sound:click", "playOn": "Click", "gain": 0.8 }
//
// Awake: when the object is made (effects). Click: the object's Button is
// clicked. AnimationEvent: the animator on the object fires `event`. Trigger:
// the game calls cf::soundCue(`event`). Manual: only Play().
#include <memory>
#include <string>
#include <string_view>

#include "engine/audio/Mixer.h"
#include "engine/core/Component.h"
#include "engine/core/Reflect.h"

namespace cf {

struct AudioClip;

enum class SoundOn { Awake, Click, AnimationEvent, Trigger, Manual };

/// Changes a cue makes to the players it starts.
struct CueParams {
  float pitch = 1;  ///< multiplies the player's pitch (rising coin ticks)
  float gain = 1;
};

class SoundPlayer : public Component {
 public:
  std::shared_ptr<AudioClip> clip;
  SoundOn playOn = SoundOn::Manual;
  /// The animation event or trigger name.
  std::string event;
  float gain = 1;
  float pitch = 1;
  /// Each play picks a pitch within pitch * (1 +- pitchJitter), so repeats do not sound copied.
  float pitchJitter = 0;
  float pan = 0;
  bool loop = false;
  /// Music: loops on the music bus, crossfading from the loop before.
  bool music = false;
  /// Win and lose stings: the music ducks under them.
  bool stinger = false;
  int priority = 0;

  void awake() override;
  void onDestroy() override;
  void onDisable() override;

  /// Plays the clip now.
  void Play(const CueParams& cue = {});
  /// Whether an animation event of this name plays it.
  bool listensTo(std::string_view animationEvent) const {
    return playOn == SoundOn::AnimationEvent && event == animationEvent;
  }

 private:
  void stopLoop();
  VoiceId voice_ = 0;
};

/// Plays every live Trigger SoundPlayer whose event is `name`; how many played.
int soundCue(std::string_view name, const CueParams& cue = {});

}  // namespace cf

CF_ENUM(cf::SoundOn, {"Awake", cf::SoundOn::Awake}, {"Click", cf::SoundOn::Click},
        {"AnimationEvent", cf::SoundOn::AnimationEvent}, {"Trigger", cf::SoundOn::Trigger},
        {"Manual", cf::SoundOn::Manual});
