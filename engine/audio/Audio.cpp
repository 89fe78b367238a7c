#include "engine/audio/Audio.h"

#include <algorithm>
#include <cmath>

#include <SDL.h>

#include "engine/assets/AssetStore.h"
#include "engine/audio/AudioClip.h"
#include "engine/io/Log.h"

namespace cf {

Audio::Audio(Runtime& rt) : rt_(rt), scratch_(size_t(kDeviceFrames) * 2) {
  // Room for every clip the game has: a first play of one while nobody hears
  // (it waits here undecoded) allocates nothing.
  streaming_.reserve(64);
  // The first phase of a frame: what was sent before it belongs to this frame's share.
  rt_.onPhase(Phase::Clicks, [this] { frameMark_ = mixer_.mark(); });
  rt_.onPhase(Phase::EndOfFrame, [this] { endOfFrame(); });
}

Audio::~Audio() {
  closeDevice();
  drainCapture();
  capture_.close();
}

bool Audio::openDevice(std::string& why) {
  awaitingDevice_ = false;  // with no card, the null device takes over from where the mix held
  if (device_) return true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    why = SDL_GetError();
    return false;
  }
  SDL_AudioSpec want{};
  want.freq = kMixRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = Uint16(kDeviceFrames);
  want.callback = &Audio::callback;
  want.userdata = this;
  SDL_AudioSpec have{};
  // No changes allowed: SDL converts to whatever the card wants.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (!device_) {
    why = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  log::debugf("audio: {} at {} Hz, {} frames a buffer", SDL_GetCurrentAudioDriver(), have.freq, have.samples);
  if (!paused_) SDL_PauseAudioDevice(device_, 0);
  return true;
}

void Audio::closeDevice() {
  if (!device_) return;
  // Closing waits for a running callback to finish, so after this line no other thread touches the
  // mixer or the ring.
  SDL_CloseAudioDevice(device_);
  device_ = 0;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void Audio::callback(void* self, unsigned char* stream, int bytes) {
  auto& a = *static_cast<Audio*>(self);
  const size_t frames = size_t(bytes) / (2 * sizeof(float));
  auto* out = reinterpret_cast<float*>(stream);
  a.mixer_.render(out, frames);
  // Acquire pairs with the release store in captureTo, so once this reads true, ring_ has its full
  // size.
  if (!a.ringOn_.load(std::memory_order_acquire)) return;
  const size_t size = a.ring_.size();
  const size_t head = a.ringHead_.load(std::memory_order_relaxed);
  // Head and tail only grow and are reduced modulo the size when indexing, so their difference is
  // the number of floats waiting. In a ring of 192000, head 192100 and tail 1100 leave 1000 free.
  // What does not fit is counted as lost, because the audio thread must not wait.
  const size_t free = size - (head - a.ringTail_.load(std::memory_order_acquire));
  const size_t n = std::min(free, frames * 2);
  for (size_t i = 0; i < n; ++i) a.ring_[(head + i) % size] = out[i];
  a.ringHead_.store(head + n, std::memory_order_release);
  if (n < frames * 2) a.ringLost_.fetch_add(frames * 2 - n, std::memory_order_relaxed);
}

bool Audio::captureTo(const std::filesystem::path& file, std::string& error) {
  if (!capture_.open(file, error)) return false;
  // Sized once and kept for later captures: the callback may still be using it, so it must not be
  // reallocated.
  if (ring_.empty()) ring_.assign(size_t(kMixRate) * 2 * 2, 0.0f);  // two seconds
  ringOn_.store(true, std::memory_order_release);
  return true;
}

void Audio::stopCapture() {
  drainCapture();
  ringOn_.store(false, std::memory_order_release);
  capture_.close();
}

void Audio::drainCapture() {
  if (!device_ || ring_.empty()) return;
  const size_t size = ring_.size();
  const size_t head = ringHead_.load(std::memory_order_acquire);
  size_t tail = ringTail_.load(std::memory_order_relaxed);
  while (tail != head) {
    const size_t at = tail % size;
    // One contiguous run up to the ring's end, in whole stereo frames. With size 192000, tail
    // 191000 and head 193000, the first pass writes 500 frames and the second takes 500 from index
    // 0.
    const size_t n = std::min(head - tail, size - at) & ~size_t(1);
    if (n == 0) break;
    capture_.write(&ring_[at], n / 2);
    tail += n;
  }
  ringTail_.store(tail, std::memory_order_release);
  if (const uint64_t lost = ringLost_.exchange(0)) log::warnf("audio capture: {} samples lost (the game stalled)", lost);
}

void Audio::pullUpTo(size_t frames, size_t mark) {
  while (frames > 0) {
    const size_t n = std::min(frames, size_t(kDeviceFrames));
    mixer_.render(scratch_.data(), n, mark);
    capture_.write(scratch_.data(), n);
    frames -= n;
  }
}

// The null device mixes the frame's share of real time (wall time: the game's
// time scale does not slow sound down), so a capture lasts exactly as the run.
// Sounds started during the frame begin where it ends, at the time the game
// saw them start: only the commands sent before the frame go into its share.
void Audio::endOfFrame() {
  decodeClips();
  if (device_) {
    drainCapture();
    return;
  }
  const size_t mark = frameMark_;
  if (paused_ || awaitingDevice_) return;
  owed_ += rt_.clock().unscaledDeltaTime() * double(kMixRate);
  const double whole = std::floor(owed_);
  owed_ -= whole;
  if (capture_.isOpen()) pullUpTo(size_t(whole), mark);
  else mixer_.advance(size_t(whole), mark);
}

std::shared_ptr<AudioClip> Audio::clip(std::string_view name) const {
  return assets_ ? assets_->get<AudioClip>(name) : nullptr;
}

// Clips that play while still decoding go ahead of their voices by a step a
// frame (more than a frame's worth at any pitch); the rest, a step a frame in
// the background. Steps are counted in frames, not time, so a run is repeatable.
// Nothing decodes while nobody hears the mix (a headless run without a capture):
// the null device only counts frames, and clip lengths come from the headers.
void Audio::decodeClips() {
  if (!heard()) return;
  std::erase_if(streaming_, [](const std::shared_ptr<const AudioClip>& c) { return decodeClipAhead(*c, kDecodeStep), c->complete(); });
  decodePendingClips(kDecodeStep);
}

VoiceId Audio::play(const std::shared_ptr<const AudioClip>& clip, const VoiceParams& params) {
  if (!clip) return 0;
  if (!clip->complete()) {
    if (heard()) decodeClipAhead(*clip, kDecodeStep);
    if (!clip->complete() && std::find(streaming_.begin(), streaming_.end(), clip) == streaming_.end()) streaming_.push_back(clip);
  }
  const VoiceId id = mixer_.play(clip, params);
  if (listener_) listener_(clip->name);
  return id;
}

VoiceId Audio::play(std::string_view name, const VoiceParams& params) {
  auto c = clip(name);
  if (!c) {
    log::warnf("audio: no sound \"{}\" in the data", name);
    return 0;
  }
  return play(c, params);
}

void Audio::playMusic(const std::shared_ptr<const AudioClip>& clip, float gain, float fade) {
  if (!clip || clip.get() == musicClip_) return;
  if (music_) mixer_.stop(music_, fade);
  VoiceParams p;
  p.gain = gain;
  p.loop = true;
  p.bus = Bus::Music;
  p.priority = 100;  // the loop is never taken for an effect
  p.fadeIn = fade;
  music_ = play(clip, p);
  musicClip_ = clip.get();
}

void Audio::stopMusic(float fade) {
  if (music_) mixer_.stop(music_, fade);
  music_ = 0;
  musicClip_ = nullptr;
}

void Audio::stopAll() {
  stopMusic(0);
  mixer_.stopBus(Bus::Effects);
}

VoiceId Audio::playStinger(const std::shared_ptr<const AudioClip>& clip, const VoiceParams& params) {
  if (!clip) return 0;
  // Pitch stretches the playing time, and the floor of 0.05 keeps the divisor above zero. A 2 s
  // clip at pitch 1 gives a hold of 1.6 s after the 0.08 s attack, so the music starts to rise
  // 0.32 s before the sting ends.
  const float length = float(clip->seconds() / std::max(0.05f, params.pitch));
  mixer_.duckMusic(0.2f, 0.08f, std::max(0.0f, length - 0.4f), 1.0f);
  return play(clip, params);
}

void Audio::setMuted(bool muted) {
  muted_ = muted;
  mixer_.setMasterVolume(muted ? 0.0f : 1.0f);
}

void Audio::setMusicVolume(float volume) {
  musicVolume_ = std::clamp(volume, 0.0f, 1.0f);
  mixer_.setBusVolume(Bus::Music, musicVolume_, 0.05f);
}

void Audio::setEffectsVolume(float volume) {
  effectsVolume_ = std::clamp(volume, 0.0f, 1.0f);
  mixer_.setBusVolume(Bus::Effects, effectsVolume_, 0.05f);
}

void Audio::setPaused(bool paused) {
  if (paused_ == paused) return;
  paused_ = paused;
  if (device_) SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

void Audio::unlock() {
  if (device_ && !paused_) SDL_PauseAudioDevice(device_, 0);
}

}  // namespace cf
