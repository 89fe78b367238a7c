#include "engine/audio/AudioClip.h"

#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <utility>

#include <SDL.h>

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

#include "engine/assets/AssetKinds.h"
#include "engine/audio/Mixer.h"
#include "engine/io/Files.h"
#include "engine/io/Log.h"

namespace cf {

namespace {

// Decoders that could not be set up, by clip name. Game thread only.
std::vector<std::pair<std::string, std::string>>& undecodable() {
  static std::vector<std::pair<std::string, std::string>> list;
  return list;
}

}  // namespace

// The encoded file and stb_vorbis's state, from the load to the last frame.
// The decoder is set up at the first frame decoded, not at the load: its
// setup (the codebooks) costs more than all the rest of loading a clip, and
// the game's start would wait for every sound's.
struct ClipDecoder {
  std::vector<unsigned char> bytes;
  stb_vorbis* vorbis = nullptr;
  bool broken = false;

  ~ClipDecoder() {
    if (vorbis) stb_vorbis_close(vorbis);
  }

  bool open(const AudioClip& clip) {
    if (vorbis || broken) return vorbis != nullptr;
    int error = 0;
    vorbis = stb_vorbis_open_memory(bytes.data(), int(bytes.size()), &error, nullptr);
    if (vorbis) return true;
    broken = true;
    const std::string why = "not an Ogg Vorbis file (stb_vorbis error " + std::to_string(error) + ")";
    log::warnf("sound '{}' plays silent: {}", clip.name, why);
    undecodable().emplace_back(clip.name, why);
    return false;
  }

  // Up to `frames` more frames into the clip's samples; the rest of the clip
  // is silence when the stream ends early or breaks.
  static size_t step(AudioClip& clip, size_t frames) {
    ClipDecoder* d = clip.decoder_.get();
    if (!d) return 0;
    const size_t total = clip.frames();
    const size_t from = clip.ready_.load(std::memory_order_relaxed);
    size_t at = from;
    const size_t until = std::min(total, from + frames);
    const auto ch = size_t(clip.channels);
    if (at < until && !d->open(clip)) {
      std::fill(clip.samples.begin() + std::ptrdiff_t(at * ch), clip.samples.end(), 0.0f);
      at = total;
    }
    while (at < until) {
      const int want = int(std::min<size_t>(until - at, 4096));
      const int got = stb_vorbis_get_samples_float_interleaved(d->vorbis, clip.channels, clip.samples.data() + at * ch,
                                                               want * clip.channels);
      if (got <= 0) {
        std::fill(clip.samples.begin() + std::ptrdiff_t(at * ch), clip.samples.end(), 0.0f);
        at = total;
        break;
      }
      at += size_t(got);
      clip.ready_.store(at, std::memory_order_release);
    }
    if (at >= total) {
      clip.ready_.store(SIZE_MAX, std::memory_order_release);
      clip.decoder_.reset();
    }
    return at - from;
  }
};

namespace {

// Clips still decoding, in load order. The thread that loads the data appends to it
// (play's start uses a worker); the game thread decodes only once that load is done.
std::vector<std::weak_ptr<AudioClip>>& pending() {
  static std::vector<std::weak_ptr<AudioClip>> list;
  return list;
}

std::vector<unsigned char> readBytes(const std::filesystem::path& file) {
  const auto bytes = Files::read(file);
  if (!bytes) throw std::runtime_error("cannot be read");
  return {bytes->begin(), bytes->end()};
}

// Samples of any format SDL converts, at any rate, as floats at the mixer's rate.
std::vector<float> toMixRate(const Uint8* raw, Uint32 length, SDL_AudioFormat format, int fileChannels, int rate, int channels) {
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, format, Uint8(fileChannels), rate, AUDIO_F32SYS, Uint8(channels), kMixRate) < 0)
    throw std::runtime_error(std::string("cannot convert the samples: ") + SDL_GetError());
  std::vector<Uint8> buffer(size_t(length) * size_t(cvt.len_mult > 0 ? cvt.len_mult : 1) + 16);
  std::memcpy(buffer.data(), raw, length);
  cvt.buf = buffer.data();
  cvt.len = int(length);
  if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) throw std::runtime_error(std::string("cannot convert the samples: ") + SDL_GetError());
  const size_t bytes = cvt.needed ? size_t(cvt.len_cvt) : size_t(length);
  std::vector<float> samples(bytes / sizeof(float));
  std::memcpy(samples.data(), buffer.data(), samples.size() * sizeof(float));
  if (samples.empty()) throw std::runtime_error("the file holds no samples");
  return samples;
}

// Where the last Ogg page starts; npos when none is found near the end.
size_t lastPage(const std::vector<unsigned char>& bytes) {
  const size_t n = bytes.size();
  for (size_t at = n >= 27 ? n - 27 : 0, seen = 0; seen < 70000 && n >= 27; --at, ++seen) {
    if (std::memcmp(bytes.data() + at, "OggS", 4) == 0) return at;
    if (at == 0) break;
  }
  return std::string::npos;
}

// An Ogg stream's last page carries the end-of-stream flag; a file without it was cut short.
bool endsItsStream(const std::vector<unsigned char>& bytes) {
  const size_t at = lastPage(bytes);
  return at != std::string::npos && (bytes[at + 5] & 0x04) != 0;
}

std::uint32_t little32(const unsigned char* p) {
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

// What the first page's identification header says; false when it is not Vorbis's.
bool readIdentification(const std::vector<unsigned char>& bytes, int& channels, int& rate) {
  if (bytes.size() < 27 || (bytes[5] & 0x02) == 0) return false;  // the stream's first page
  const size_t segments = bytes[26];
  const size_t packet = 27 + segments;
  if (segments == 0 || bytes[27] != 30 || bytes.size() < packet + 30) return false;
  const unsigned char* id = bytes.data() + packet;
  if (id[0] != 1 || std::memcmp(id + 1, "vorbis", 6) != 0 || little32(id + 7) != 0 || (id[29] & 1) == 0) return false;
  channels = id[11];
  rate = int(little32(id + 12));
  return channels > 0 && rate > 0;
}

// Frames in the stream: the last page's granule position (as stb_vorbis reads it).
unsigned streamFrames(const std::vector<unsigned char>& bytes) {
  const size_t at = lastPage(bytes);
  const std::uint32_t lo = little32(bytes.data() + at + 6), hi = little32(bytes.data() + at + 10);
  if (lo == 0xffffffffu && hi == 0xffffffffu) return 0;
  return hi != 0 ? 0xfffffffeu : lo;
}

}  // namespace

AudioClip::AudioClip() = default;
AudioClip::~AudioClip() = default;

double AudioClip::seconds() const { return double(frames()) / double(kMixRate); }

std::shared_ptr<AudioClip> makeClip(std::string name, std::vector<float> samples, int channels) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = std::move(name);
  clip->channels = channels;
  clip->samples.assign(samples.begin(), samples.end());
  return clip;
}

std::shared_ptr<AudioClip> loadOggClip(const std::filesystem::path& file, const std::string& name) {
  auto decoder = std::make_unique<ClipDecoder>();
  decoder->bytes = readBytes(file);
  if (decoder->bytes.size() < 27 || std::memcmp(decoder->bytes.data(), "OggS", 4) != 0)
    throw std::runtime_error("not an Ogg Vorbis file");
  if (!endsItsStream(decoder->bytes)) throw std::runtime_error("the Ogg file is cut short (its stream has no end)");
  int fileChannels = 0, fileRate = 0;
  if (!readIdentification(decoder->bytes, fileChannels, fileRate)) throw std::runtime_error("not an Ogg Vorbis file");
  const int channels = fileChannels >= 2 ? 2 : 1;
  if (fileRate != kMixRate) {
    // Not the mixer's rate: decoded and converted whole, now.
    int rate = 0;
    short* pcm = nullptr;
    const int frames = stb_vorbis_decode_memory(decoder->bytes.data(), int(decoder->bytes.size()), &fileChannels, &rate, &pcm);
    if (frames <= 0 || !pcm) throw std::runtime_error("the file holds no samples");
    std::vector<float> samples;
    try {
      samples = toMixRate(reinterpret_cast<const Uint8*>(pcm), Uint32(size_t(frames) * size_t(fileChannels) * sizeof(short)),
                          AUDIO_S16SYS, fileChannels, rate, channels);
    } catch (...) {
      std::free(pcm);
      throw;
    }
    std::free(pcm);
    return makeClip(name, std::move(samples), channels);
  }
  const unsigned frames = streamFrames(decoder->bytes);
  if (frames == 0) throw std::runtime_error("the file holds no samples");
  auto clip = std::make_shared<AudioClip>();
  clip->name = name;
  clip->channels = channels;
  clip->samples.resize(size_t(frames) * size_t(channels));  // written as it decodes
  clip->ready_.store(0, std::memory_order_relaxed);
  clip->decoder_ = std::move(decoder);
  std::erase_if(pending(), [](const std::weak_ptr<AudioClip>& c) { return c.expired(); });
  pending().push_back(clip);
  return clip;
}

size_t decodeClipAhead(const AudioClip& clip, size_t frames) {
  if (clip.complete()) return 0;
  for (const auto& weak : pending())
    if (auto c = weak.lock(); c.get() == &clip) return ClipDecoder::step(*c, frames);
  return 0;
}

size_t decodePendingClips(size_t frames) {
  size_t done = 0;
  auto& list = pending();
  while (done < frames && !list.empty()) {
    auto clip = list.front().lock();
    if (clip) done += ClipDecoder::step(*clip, frames - done);
    if (!clip || clip->complete()) list.erase(list.begin());
  }
  return done;
}

void finishPendingClips() {
  while (decodePendingClips(SIZE_MAX) > 0) {
  }
}

std::vector<std::pair<std::string, std::string>> undecodableClips() { return undecodable(); }

std::shared_ptr<AudioClip> loadWavClip(const std::filesystem::path& file, const std::string& name) {
  SDL_AudioSpec wav{};
  Uint8* raw = nullptr;
  Uint32 length = 0;
  if (!SDL_LoadWAV(file.string().c_str(), &wav, &raw, &length))
    throw std::runtime_error(std::string("not a WAV file SDL can read: ") + SDL_GetError());
  const int channels = wav.channels >= 2 ? 2 : 1;
  std::vector<float> samples;
  try {
    samples = toMixRate(raw, length, wav.format, wav.channels, wav.freq, channels);
  } catch (...) {
    SDL_FreeWAV(raw);
    throw;
  }
  SDL_FreeWAV(raw);
  return makeClip(name, std::move(samples), channels);
}

namespace {

[[maybe_unused]] const bool soundKindRegistered = [] {
  AssetKindInfo info;
  info.kind = "sound";
  info.folder = "audio";
  info.extension = ".ogg";
  info.loadFile = [](const std::filesystem::path& file, const std::string& name, const AssetReport& report) -> std::shared_ptr<void> {
    try {
      return loadOggClip(file, name);
    } catch (const std::exception& e) {
      report("", "", e.what());
      return nullptr;
    }
  };
  return registerAssetKind(std::move(info));
}();

}  // namespace
}  // namespace cf
