#pragma once
// A sound asset: audio/<name>.ogg (Ogg Vorbis), as float samples at the
// mixer's rate, mono or stereo. Referenced from templates as "sound:name".
//
// A clip of the data at the mixer's rate is not decoded at load: its length is
// known at once (from the Ogg headers), and it decodes a little each frame (the game's start does not
// wait for every sound) and ahead of any voice that plays it. The mixer plays
// only the frames decoded so far.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Reflect.h"

namespace cf {

struct ClipDecoder;
struct AudioClip;

/// Opens an Ogg Vorbis file as a clip: one at the mixer's rate decodes later
/// (decodeClipAhead, decodePendingClips), any other rate is converted at once.
/// Throws std::runtime_error with the reason when it cannot.
std::shared_ptr<AudioClip> loadOggClip(const std::filesystem::path& file, const std::string& name);
/// Decodes a WAV file (any format SDL reads) into a clip at the mixer's rate;
/// throws std::runtime_error with the reason when it cannot.
std::shared_ptr<AudioClip> loadWavClip(const std::filesystem::path& file, const std::string& name);
/// A clip from samples already at the mixer's rate (tests, generated sounds).
std::shared_ptr<AudioClip> makeClip(std::string name, std::vector<float> samples, int channels = 1);

/// Game thread: decodes up to `frames` more of a clip still decoding; returns how many.
size_t decodeClipAhead(const AudioClip& clip, size_t frames);
/// Game thread: decodes up to `frames` of the clips still decoding, oldest first; returns how many.
size_t decodePendingClips(size_t frames);
/// Game thread: finishes every clip still decoding (tools and tests that read samples).
void finishPendingClips();
/// Game thread: the clips whose decoder could not be set up (they play silent), by
/// name, with the reason. A clip's decoder is set up at its first decoded frame.
std::vector<std::pair<std::string, std::string>> undecodableClips();

/// Makes a vector's new elements without clearing them: a clip's samples are each
/// written by its decoder before they count as ready, and clearing megabytes of
/// them first (the memory's first touch) was a good part of the start in a browser.
template <class T, class A = std::allocator<T>>
struct UnclearedAllocator : A {
  template <class U> struct rebind {
    using other = UnclearedAllocator<U, typename std::allocator_traits<A>::template rebind_alloc<U>>;
  };
  using A::A;
  template <class U> void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>) {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... Args> void construct(U* p, Args&&... args) {
    std::allocator_traits<A>::construct(static_cast<A&>(*this), p, std::forward<Args>(args)...);
  }
};

struct AudioClip {
  AudioClip();
  ~AudioClip();
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  std::string name;
  int channels = 1;            ///< 1 or 2
  /// Interleaved, at kMixRate; the whole clip's size from the start, and only the
  /// frames readyFrames() counts hold their sound yet (the rest is not even cleared).
  std::vector<float, UnclearedAllocator<float>> samples;

  size_t frames() const { return channels > 0 ? samples.size() / size_t(channels) : 0; }
  double seconds() const;
  /// Frames from the start that hold their sound (any thread).
  size_t readyFrames() const { return std::min(ready_.load(std::memory_order_acquire), frames()); }
  bool complete() const { return readyFrames() >= frames(); }

 private:
  friend struct ClipDecoder;
  friend std::shared_ptr<AudioClip> makeClip(std::string, std::vector<float>, int);
  friend std::shared_ptr<AudioClip> loadOggClip(const std::filesystem::path&, const std::string&);
  std::atomic<size_t> ready_{SIZE_MAX};  // all, but while a decoder fills the samples
  std::unique_ptr<ClipDecoder> decoder_;  // until complete
};

template <> struct AssetKind<AudioClip> {
  static constexpr const char* kind = "sound";
};

}  // namespace cf
