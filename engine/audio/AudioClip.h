#pragma once
// A sound asset: audio/<name>.wav, decoded once into float samples at the
// mixer's rate, mono or stereo. Referenced from templates as "sound:name".
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Reflect.h"

namespace cf {

struct AudioClip {
  std::string name;
  int channels = 1;            ///< 1 or 2
  std::vector<float> samples;  ///< interleaved, at kMixRate

  size_t frames() const { return channels > 0 ? samples.size() / size_t(channels) : 0; }
  double seconds() const;
};

template <> struct AssetKind<AudioClip> {
  static constexpr const char* kind = "sound";
};

/// Decodes a WAV file (any format SDL reads) into a clip at the mixer's rate;
/// throws std::runtime_error with the reason when it cannot.
std::shared_ptr<AudioClip> loadWavClip(const std::filesystem::path& file, const std::string& name);
/// A clip from samples already at the mixer's rate (tests, generated sounds).
std::shared_ptr<AudioClip> makeClip(std::string name, std::vector<float> samples, int channels = 1);

}  // namespace cf
