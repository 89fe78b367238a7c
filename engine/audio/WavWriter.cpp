/*
 * Streams float samples to disk between two writes of the same header. The length is unknown at
 * open, so the first header holds zero sizes; write appends samples and counts frames, and close
 * rewinds to put the real sizes in place.
 */
#include "engine/audio/WavWriter.h"

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "engine/audio/Mixer.h"

namespace cf {
namespace {

// Shifts emit the low byte first whatever the machine's byte order: 18 becomes 12 00 00 00 in hex.
void put32(std::FILE* f, uint32_t v) {
  const unsigned char b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
  std::fwrite(b, 1, 4, f);
}
void put16(std::FILE* f, uint16_t v) {
  const unsigned char b[2] = {uint8_t(v), uint8_t(v >> 8)};
  std::fwrite(b, 1, 2, f);
}

}  // namespace

bool WavWriter::open(const std::filesystem::path& file, std::string& error) {
  // Finishes a file that is still open, so reopening neither leaks the handle nor leaves zero
  // sizes behind.
  close();
  file_ = std::fopen(file.string().c_str(), "wb");
  if (!file_) {
    error = "cannot write " + file.string() + ": " + std::strerror(errno);
    return false;
  }
  frames_ = 0;
  writeHeader();
  return true;
}

// RIFF, fmt (format 3: float), fact, data: 58 bytes before the samples.
void WavWriter::writeHeader() {
  const uint32_t data = uint32_t(frames_ * 2 * sizeof(float));
  std::fwrite("RIFF", 1, 4, file_);
  // The RIFF size leaves out its own 8-byte chunk head, so 58 becomes 50. For 480 frames, data is
  // 480 * 2 * 4 = 3840 and this is 3890.
  put32(file_, 50 + data);
  std::fwrite("WAVEfmt ", 1, 8, file_);
  put32(file_, 18);
  put16(file_, 3);
  put16(file_, 2);
  put32(file_, uint32_t(kMixRate));
  put32(file_, uint32_t(kMixRate) * 2 * sizeof(float));
  put16(file_, 2 * sizeof(float));
  put16(file_, 32);
  put16(file_, 0);
  std::fwrite("fact", 1, 4, file_);
  put32(file_, 4);
  put32(file_, uint32_t(frames_));
  std::fwrite("data", 1, 4, file_);
  put32(file_, data);
}

void WavWriter::write(const float* stereo, size_t frames) {
  if (!file_ || frames == 0) return;
  // WAV is little-endian, like every machine this runs on.
  std::fwrite(stereo, sizeof(float), frames * 2, file_);
  frames_ += frames;
}

void WavWriter::close() {
  if (!file_) return;
  std::fseek(file_, 0, SEEK_SET);
  writeHeader();
  std::fclose(file_);
  file_ = nullptr;
}

}  // namespace cf
