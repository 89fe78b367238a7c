#pragma once
// Writes stereo float frames to a WAV file (32-bit IEEE float, kMixRate), the
// exact samples the mixer made. The header's sizes are fixed up on close.
#include <cstdio>
#include <filesystem>
#include <string>

namespace cf {

class WavWriter {
 public:
  WavWriter() = default;
  ~WavWriter() { close(); }
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;

  /// Creates (or replaces) the file; false with the reason in `error`.
  bool open(const std::filesystem::path& file, std::string& error);
  void write(const float* stereo, size_t frames);
  /// Finishes the header; safe to call twice.
  void close();
  bool isOpen() const { return file_ != nullptr; }
  size_t frames() const { return frames_; }

 private:
  void writeHeader();
  std::FILE* file_ = nullptr;
  size_t frames_ = 0;
};

}  // namespace cf
