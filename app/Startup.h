#pragma once
// Start-up of the game in a window: its data loads on a worker while the
// window and its GL context open on this thread, which take about as long.
#include <functional>
#include <string>

#include <glm/vec2.hpp>

#include "app/GameSession.h"

namespace app {

/// Runs session.loadData() on a worker while `openWindow` opens the window on
/// this thread, then starts the scene at the drawable size `openWindow` returns.
/// While the data is still loading after that, `whileLoading` is called again
/// and again until it returns false (work the first frame needs, such as
/// compiling its shaders). False with a message when the data is bad; what
/// `openWindow` throws is passed on once the data has stopped loading.
bool bootWhileOpening(GameSession& session, const std::function<glm::ivec2()>& openWindow, std::string& error,
                      const std::function<bool()>& whileLoading = {});

}  // namespace app
