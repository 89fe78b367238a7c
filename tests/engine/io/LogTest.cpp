#include "engine/io/Log.h"

#include <gtest/gtest.h>

namespace cf::log {
namespace {

// A problem the user must see reaches standard error whatever the console mode
// (--json silences the console), exactly once, and the log keeps it too.
TEST(LogTest, AlertAlwaysReachesStandardErrorOnce) {
  struct Case {
    const char* name;
    Console console;
    Level minLevel;
  };
  for (const Case& c : {Case{"quiet", Console::Quiet, Level::Info}, Case{"stdout", Console::Stdout, Level::Info},
                        Case{"stderr", Console::Stderr, Level::Info}, Case{"errors only", Console::Stderr, Level::Error}}) {
    SCOPED_TRACE(c.name);
    setConsole(c.console);
    setMinLevel(c.minLevel);
    Capture capture;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    alert(Level::Warn, "settings file x is a directory");
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(out, "");
    const size_t at = err.find("settings file x is a directory");
    ASSERT_NE(at, std::string::npos) << err;
    EXPECT_EQ(err.find("settings file x is a directory", at + 1), std::string::npos) << err;
    EXPECT_EQ(capture.count("settings file x is a directory"), 1u);
  }
  setConsole(Console::Stderr);
  setMinLevel(Level::Info);
}

}  // namespace
}  // namespace cf::log
