#pragma once
// The mixer: a fixed pool of voices summed into stereo float frames on two
// buses (effects, music). The game thread sends commands through a fixed ring;
// render() -- the audio callback -- applies them and mixes without allocating
// and without a lock.
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

namespace cf {

struct AudioClip;

/// Frames per second of the mix, of every decoded clip and of captures.
constexpr int kMixRate = 48000;

enum class Bus : uint8_t { Effects, Music };

/// How one voice plays its clip.
struct VoiceParams {
  float gain = 1;
  float pitch = 1;     ///< playback speed: 2 is an octave up
  float pan = 0;       ///< -1 left .. 1 right
  bool loop = false;
  Bus bus = Bus::Effects;
  int priority = 0;    ///< when the pool is full, a sound takes the voice of a lower (or equal, older) one
  float fadeIn = 0;    ///< seconds
};

/// A playing voice, as the game thread knows it; 0 is none.
using VoiceId = uint32_t;

class Mixer {
 public:
  static constexpr size_t kDefaultVoices = 32;
  explicit Mixer(size_t voices = kDefaultVoices);
  ~Mixer();
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;

  // ---- game thread ----
  /// Starts a clip; 0 when the command ring is full. The clip is kept alive by the mixer.
  VoiceId play(std::shared_ptr<const AudioClip> clip, const VoiceParams& params = {});
  /// Stops a voice, fading it out over `fadeSeconds`.
  void stop(VoiceId id, float fadeSeconds = 0);
  /// Moves a voice's gain to `gain` over `seconds`.
  void setGain(VoiceId id, float gain, float seconds = 0);
  void setPitch(VoiceId id, float pitch);
  void setPan(VoiceId id, float pan);
  /// Moves a bus's volume (0..1) over `seconds`.
  void setBusVolume(Bus bus, float volume, float seconds = 0);
  /// Moves the output volume (mute is 0) over `seconds`.
  void setMasterVolume(float volume, float seconds = 0.03f);
  /// Lowers the music bus to `level` within `attack` seconds, keeps it there for
  /// `hold`, then brings it back within `release`.
  void duckMusic(float level, float attack, float hold, float release);
  /// Stops every voice of a bus.
  void stopBus(Bus bus, float fadeSeconds = 0);

  // ---- audio thread ----
  /// Applies the pending commands, then mixes `frames` stereo frames into `out`
  /// (overwritten; 2 floats a frame), clamped to [-1, 1].
  /// `upTo` (a mark()) leaves later commands for the next call.
  void render(float* out, size_t frames, size_t upTo = std::numeric_limits<size_t>::max());
  /// Lets `frames` pass as render() would, without summing any sound: voices
  /// end, loops wrap and fades finish on time (a null device nobody listens to).
  void advance(size_t frames, size_t upTo = std::numeric_limits<size_t>::max());
  /// Game thread: the position of the next command, for render's `upTo`.
  size_t mark() const { return head_.load(std::memory_order_relaxed); }

  // ---- any thread ----
  int playingVoices() const { return playing_.load(std::memory_order_relaxed); }
  size_t voiceCount() const { return voices_.size(); }
  /// Samples that reached the clamp since the start.
  uint64_t clippedSamples() const { return clipped_.load(std::memory_order_relaxed); }
  /// Plays refused: the ring was full, or every voice held a higher priority.
  uint64_t droppedPlays() const { return dropped_.load(std::memory_order_relaxed); }
  uint64_t framesRendered() const { return rendered_.load(std::memory_order_relaxed); }

 private:
  struct Ramp {
    float value = 1, target = 1, step = 0;
    void set(float to, float seconds);
    void jump(float to) { value = target = to, step = 0; }
    void skip(size_t frames);
    float next();
    bool moving() const { return value != target; }
  };
  struct Voice {
    bool active = false;
    bool stopping = false;
    VoiceId id = 0;
    const AudioClip* clip = nullptr;
    double frames = 0;  // the clip's length, kept here so that advance() never reads the clip
    double pos = 0;
    float pitch = 1, panL = 1, panR = 1;
    bool loop = false;
    Bus bus = Bus::Effects;
    int priority = 0;
    uint64_t order = 0;
    Ramp gain, fade;
  };
  enum class Op : uint8_t { Play, Stop, Gain, Pitch, Pan, BusVolume, Master, Duck, StopBus };
  struct Command {
    Op op = Op::Play;
    VoiceId id = 0;
    const AudioClip* clip = nullptr;
    VoiceParams params;
    float a = 0, b = 0, c = 0, d = 0;
  };
  struct Duck {
    float level = 1, attack = 0, release = 0;
    int64_t holdFrames = 0;
    bool active = false;
    Ramp gain;
  };
  static constexpr size_t kRing = 512;
  static constexpr size_t kBlock = 256;

  bool push(const Command& c);
  void send(Op op, VoiceId id, float a = 0, float b = 0, float c = 0, float d = 0);
  void applyPending(size_t upTo);
  void apply(const Command& c);
  void start(const Command& c);
  Voice* find(VoiceId id);
  void busGains(size_t frames);
  void mixVoice(Voice& v, float* out, size_t frames);
  static void panGains(float pan, float& left, float& right);

  std::vector<Voice> voices_;
  std::array<Command, kRing> ring_{};
  std::atomic<size_t> head_{0}, tail_{0};  // head_ written by the game thread, tail_ by the audio thread
  VoiceId nextId_ = 1;
  uint64_t order_ = 0;
  Ramp bus_[2], master_;
  Duck duck_;
  std::array<float, kBlock> gains_[2]{};  // per-frame bus gains of the current block
  std::vector<std::shared_ptr<const AudioClip>> retained_;  // clips the audio thread may read
  std::atomic<int> playing_{0};
  std::atomic<uint64_t> clipped_{0}, dropped_{0}, rendered_{0};
};

}  // namespace cf
