#include "engine/audio/AudioClip.h"

#include <cstring>
#include <stdexcept>

#include <SDL.h>

#include "engine/assets/AssetKinds.h"
#include "engine/audio/Mixer.h"

namespace cf {

double AudioClip::seconds() const { return double(frames()) / double(kMixRate); }

std::shared_ptr<AudioClip> makeClip(std::string name, std::vector<float> samples, int channels) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = std::move(name);
  clip->channels = channels;
  clip->samples = std::move(samples);
  return clip;
}

std::shared_ptr<AudioClip> loadWavClip(const std::filesystem::path& file, const std::string& name) {
  SDL_AudioSpec wav{};
  Uint8* raw = nullptr;
  Uint32 length = 0;
  if (!SDL_LoadWAV(file.string().c_str(), &wav, &raw, &length))
    throw std::runtime_error(std::string("not a WAV file SDL can read: ") + SDL_GetError());
  const int channels = wav.channels >= 2 ? 2 : 1;
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, wav.format, wav.channels, wav.freq, AUDIO_F32SYS, Uint8(channels), kMixRate) < 0) {
    SDL_FreeWAV(raw);
    throw std::runtime_error(std::string("cannot convert the samples: ") + SDL_GetError());
  }
  std::vector<Uint8> buffer(size_t(length) * size_t(cvt.len_mult > 0 ? cvt.len_mult : 1) + 16);
  std::memcpy(buffer.data(), raw, length);
  SDL_FreeWAV(raw);
  cvt.buf = buffer.data();
  cvt.len = int(length);
  if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) throw std::runtime_error(std::string("cannot convert the samples: ") + SDL_GetError());
  const size_t bytes = cvt.needed ? size_t(cvt.len_cvt) : size_t(length);
  std::vector<float> samples(bytes / sizeof(float));
  std::memcpy(samples.data(), buffer.data(), samples.size() * sizeof(float));
  if (samples.empty()) throw std::runtime_error("the file holds no samples");
  return makeClip(name, std::move(samples), channels);
}

namespace {

[[maybe_unused]] const bool registered = [] {
  AssetKindInfo info;
  info.kind = "sound";
  info.folder = "audio";
  info.extension = ".wav";
  info.loadFile = [](const std::filesystem::path& file, const std::string& name, const AssetReport& report) -> std::shared_ptr<void> {
    try {
      return loadWavClip(file, name);
    } catch (const std::exception& e) {
      report("", "", e.what());
      return nullptr;
    }
  };
  return registerAssetKind(std::move(info));
}();

}  // namespace
}  // namespace cf
