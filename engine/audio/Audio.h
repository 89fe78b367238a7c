#pragma once
// The audio service: the mixer, the device that pulls it (SDL's sound card, or
// the null device that mixes each frame's share of time on the game thread),
// the music loop, stingers with the music ducked, mute, volumes, pause, and a
// WAV capture of exactly what the mixer made.
//
//   auto& audio = cf::Audio::get();
//   audio.play("click");                      // a clip of Assets/audio by name
//   audio.playMusic(clip);                    // crossfades from the loop before
#include <atomic>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/Mixer.h"
#include "engine/audio/WavWriter.h"
#include "engine/core/Runtime.h"

namespace cf {

class AssetStore;
struct AudioClip;

class Audio : public Service {
 public:
  /// Frames the sound card asks for at a time: 512 at 48 kHz is 10.7 ms, so a
  /// play call reaches the speaker within two buffers (about 21 ms) plus the system's own.
  static constexpr int kDeviceFrames = 512;

  explicit Audio(Runtime& rt);
  ~Audio() override;
  static Audio& get() { return Runtime::current().service<Audio>(); }

  /// Opens the sound card; false with the reason, staying on the null device, when none opens.
  bool openDevice(std::string& why);
  /// The sound card opens later (play opens it once the first frame is shown):
  /// until openDevice is called the mix holds still instead of running on the
  /// null device, so the first sounds (the music started at load) start from
  /// their beginning on the card rather than partly lost.
  void awaitDevice() { awaitingDevice_ = true; }
  bool hasDevice() const { return device_ != 0; }
  /// From now on writes every mixed frame to `file` (float WAV); false with the reason.
  bool captureTo(const std::filesystem::path& file, std::string& error);
  /// Ends the capture, finishing the file.
  void stopCapture();

  /// Where clips are found by name.
  void useAssets(AssetStore* store) { assets_ = store; }
  std::shared_ptr<AudioClip> clip(std::string_view name) const;

  /// Starts a clip on a voice; 0 when it could not start.
  VoiceId play(const std::shared_ptr<const AudioClip>& clip, const VoiceParams& params = {});
  /// A clip of the data by name ("click"); 0 (with a warning) when there is no such clip.
  VoiceId play(std::string_view name, const VoiceParams& params = {});
  /// Loops a clip on the music bus; a different clip crossfades from the one
  /// before over `fade` seconds, the same clip simply goes on.
  void playMusic(const std::shared_ptr<const AudioClip>& clip, float gain = 1, float fade = 0.8f);
  void stopMusic(float fade = 0.8f);
  /// Silences every voice (a restarted game).
  void stopAll();
  /// A win or lose sting on the effects bus, the music ducked while it sounds.
  VoiceId playStinger(const std::shared_ptr<const AudioClip>& clip, const VoiceParams& params = {});

  void setMuted(bool muted);
  bool muted() const { return muted_; }
  /// Bus volumes, 0..1.
  void setMusicVolume(float volume);
  void setEffectsVolume(float volume);
  float musicVolume() const { return musicVolume_; }
  float effectsVolume() const { return effectsVolume_; }
  /// Focus lost or sent to the background: sound stops where it is and goes on after.
  void setPaused(bool paused);
  bool paused() const { return paused_; }
  /// A browser starts audio only after a user gesture: the first tap calls this
  /// to start (or resume) the device. Harmless anywhere else.
  void unlock();

  /// Called with the clip's name for every sound started (simulate's trace).
  using Listener = std::function<void(const std::string& name)>;
  void setListener(Listener listener) { listener_ = std::move(listener); }

  Mixer& mixer() { return mixer_; }
  /// Mixes `frames` on the game thread as the null device does (tests).
  void pull(size_t frames) { pullUpTo(frames, std::numeric_limits<size_t>::max()); }

 private:
  static void callback(void* self, unsigned char* stream, int bytes);
  void endOfFrame();
  void decodeClips();
  /// A sound card (or one about to open) or a capture takes the mix; else samples are never read.
  bool heard() const { return device_ != 0 || awaitingDevice_ || capture_.isOpen(); }
  void closeDevice();
  void pullUpTo(size_t frames, size_t mark);
  void drainCapture();

  Runtime& rt_;
  Mixer mixer_;
  AssetStore* assets_ = nullptr;
  uint32_t device_ = 0;
  bool muted_ = false, paused_ = false;
  bool awaitingDevice_ = false;  // awaitDevice until openDevice
  float musicVolume_ = 1, effectsVolume_ = 1;
  VoiceId music_ = 0;
  const AudioClip* musicClip_ = nullptr;
  double owed_ = 0;  // null device: frames of time not mixed yet
  size_t frameMark_ = 0;  // commands sent before this frame began
  // Frames of a clip decoded at a time: 8192 is 0.17 s, more than a 60 Hz frame plays even at pitch 8.
  static constexpr size_t kDecodeStep = 8192;
  std::vector<std::shared_ptr<const AudioClip>> streaming_;  // playing while still decoding
  std::vector<float> scratch_;
  WavWriter capture_;
  // Sound card + capture: the callback copies its frames here, the game thread writes them out.
  std::vector<float> ring_;
  std::atomic<size_t> ringHead_{0}, ringTail_{0};
  std::atomic<bool> ringOn_{false};
  std::atomic<uint64_t> ringLost_{0};
  Listener listener_;
};

}  // namespace cf
