#include "app/Startup.h"

#include <chrono>
#include <future>

#include "app/MainLoop.h"
#include "engine/async/Background.h"

namespace app {

bool bootWhileOpening(GameSession& session, const std::function<glm::ivec2()>& openWindow, std::string& error,
                      const std::function<bool()>& whileLoading) {
  std::string loadError;
  auto loading = std::async(cf::kBackgroundLaunch, [&session, &loadError] {
    cf::yieldToMainThread();
    return session.loadData(loadError);
  });
  glm::ivec2 size{0};
  try {
    size = openWindow();
    markStartup("cf-window-open");
  } catch (...) {
    loading.wait();
    throw;
  }
  // Only while a worker really loads (where there are no threads the load is deferred to get()).
  if (whileLoading)
    while (loading.wait_for(std::chrono::seconds(0)) == std::future_status::timeout && whileLoading()) {
    }
  const bool loaded = loading.get();
  markStartup("cf-data-loaded");
  if (!loaded) {
    error = loadError;
    return false;
  }
  session.setScreenSize(size.x, size.y);
  const bool started = session.startScene(error);
  markStartup("cf-scene-started");
  return started;
}

}  // namespace app
