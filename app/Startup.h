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
/// False with a message when the data is bad; what `openWindow` throws is passed
/// on once the data has stopped loading.
bool bootWhileOpening(GameSession& session, const std::function<glm::ivec2()>& openWindow, std::string& error);

}  // namespace app
