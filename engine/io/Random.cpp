#include "engine/io/Random.h"

#include <algorithm>
#include <array>

namespace cf {

// The mappings from raw draws to values are our own rather than the standard
// distributions, whose results differ between standard libraries.

namespace {

std::mt19937_64& entropy() {
  thread_local std::mt19937_64 engine = [] {
    std::random_device device;
    std::seed_seq seq{device(), device(), device(), device(), device(), device(), device(), device()};
    return std::mt19937_64(seq);
  }();
  return engine;
}

std::string formatGuid(const std::array<uint8_t, 16>& bytes) {
  static constexpr char hex[] = "0123456789abcdef";
  std::string out;
  out.reserve(36);
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
    out += hex[bytes[i] >> 4];
    out += hex[bytes[i] & 0x0f];
  }
  return out;
}

}  // namespace

Random::Random(uint32_t seed) : engine_(seed) {}

void Random::reseed(uint32_t seed) { engine_.seed(seed); }

uint32_t Random::below(uint32_t n) {
  // Reject the low 2^32 mod n raw values so every result is equally likely.
  const uint32_t threshold = (0u - n) % n;
  uint32_t raw = 0;
  do raw = static_cast<uint32_t>(engine_());
  while (raw < threshold);
  return raw % n;
}

int Random::range(int a, int b) {
  if (a == b) return a;
  const int64_t lo = a < b ? a : int64_t{b} + 1;
  const int64_t hi = a < b ? int64_t{b} - 1 : a;
  const auto width = static_cast<uint32_t>(hi - lo + 1);  // at most 2^32 - 1
  return static_cast<int>(lo + below(width));
}

float Random::value() {
  return static_cast<float>(static_cast<uint32_t>(engine_()) / 4294967295.0);
}

float Random::range(float a, float b) {
  const double t = value();
  const double v = a + (static_cast<double>(b) - a) * t;
  // Rounding to float may step just outside the bounds; they are part of the range.
  return std::clamp(static_cast<float>(v), std::min(a, b), std::max(a, b));
}

Random& Random::global() {
  static Random instance;
  return instance;
}

void Random::seed(uint32_t seed) { global().reseed(seed); }

std::string Random::guid() {
  std::array<uint8_t, 16> bytes{};
  for (size_t i = 0; i < bytes.size(); i += 8) {
    const uint64_t word = entropy()();
    for (size_t k = 0; k < 8; ++k) bytes[i + k] = static_cast<uint8_t>(word >> (8 * k));
  }
  bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0f) | 0x40);  // version 4
  bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3f) | 0x80);  // RFC 4122 variant
  return formatGuid(bytes);
}

}  // namespace cf
