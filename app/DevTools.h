#pragma once
// What --dev adds to the window: the inspector (F1), and with --watch the data
// reload loop, whose problems are drawn over the game until they are fixed.
#include <memory>

#include <SDL2/SDL_events.h>

#include "app/GameSession.h"
#include "app/Window.h"

namespace app {

class DevTools {
 public:
  DevTools(GameWindow& window, GameSession& session, bool watch);
  ~DevTools();
  DevTools(const DevTools&) = delete;
  DevTools& operator=(const DevTools&) = delete;

  /// Gives ImGui the event; true when ImGui keeps it from the game.
  bool handle(const SDL_Event& event);
  /// Before the frame's step: picks up data edits.
  void update();
  /// After the game's frame is drawn, before it is shown.
  void draw(double frameSeconds);

 private:
  // Kept out of the header: the browser build has no ImGui and links a stand-in.
  struct State;
  std::unique_ptr<State> s_;
};

}  // namespace app
