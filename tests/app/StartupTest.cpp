// The start of play: the data loads on a worker while the window opens, and
// the wait for it does work the first frame needs, but never past the data.
#include <gtest/gtest.h>

#include "app/GameSession.h"
#include "app/Startup.h"
#include "engine/core/Scene.h"
#include "engine/io/Log.h"
#include "engine/io/Paths.h"
#include "game/flow/LevelManager.h"
#include "tests/app/AppProcess.h"

namespace apptest {
namespace {

struct Waiting {
  const char* name;
  bool more;  // what the work done while the data loads answers
  int mostCalls;
};

class StartupTest : public ::testing::TestWithParam<Waiting> {
 protected:
  StartupTest() { cf::log::setMinLevel(cf::log::Level::Warn); }
  ~StartupTest() override {
    cf::Paths::clearDataPath();
    cf::log::setMinLevel(cf::log::Level::Info);
  }
};

TEST_P(StartupTest, WorkWhileTheDataLoadsStopsWhenDoneOrWhenTheDataIs) {
  app::Options o;
  o.assets = shippedAssets();
  app::GameSession session(o, false);
  int calls = 0;
  std::string error;
  const bool ok = app::bootWhileOpening(
      session, [] { return glm::ivec2(90, 160); }, error,
      [&] {
        ++calls;
        return GetParam().more;
      });
  ASSERT_TRUE(ok) << error;
  EXPECT_LE(calls, GetParam().mostCalls);
  EXPECT_EQ(session.runtime().screen().width, 90);
  session.step();
  EXPECT_NE(session.runtime().scene().findFirst<LevelManager>(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Waits, StartupTest,
                         ::testing::Values(Waiting{"NothingLeft", false, 1},
                                           // Always more to do: the data still ends the wait.
                                           Waiting{"AlwaysMore", true, 1 << 30}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace apptest
