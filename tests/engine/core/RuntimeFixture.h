#pragma once
// A runtime stepped by hand at a fixed 1/60 s, with the log captured.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/io/Log.h"

namespace cf::test {

inline constexpr double kDt = 1.0 / 60;

class RuntimeFixture : public ::testing::Test {
 protected:
  Runtime rt;
  log::Capture log;

  Scene& world() { return rt.scene(); }
  void step(int frames = 1) {
    for (int i = 0; i < frames; ++i) rt.step(kDt);
  }
  /// Steps until `done` holds (at most `limit` frames); returns the frame it held in, or 0.
  template <class F>
  uint64_t stepUntil(F done, int limit = 2000) {
    for (int i = 0; i < limit; ++i) {
      rt.step(kDt);
      if (done()) return rt.frame();
    }
    return 0;
  }
  size_t errorLines() const {
    const auto& lines = log.lines();
    return size_t(std::count_if(lines.begin(), lines.end(), [](const log::Line& l) { return l.level == log::Level::Error; }));
  }
  std::string lastError() const {
    for (auto it = log.lines().rbegin(); it != log.lines().rend(); ++it)
      if (it->level == log::Level::Error) return it->text;
    return {};
  }
};

}  // namespace cf::test
