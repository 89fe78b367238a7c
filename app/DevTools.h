#pragma once
// What --dev adds to the window: the inspector (F1), and with --watch the data
// reload loop, whose problems are drawn over the game until they are fixed.
#include <memory>

#include <SDL2/SDL_events.h>

#include "app/DataReload.h"
#include "app/GameSession.h"
#include "app/ImGuiGles.h"
#include "app/Inspector.h"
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
  void problemsOverlay();

  GameWindow& window_;
  GameSession& session_;
  std::unique_ptr<DataReload> reload_;
  std::unique_ptr<ImGuiGles> renderer_;
  Inspector inspector_;
  bool showInspector_ = true;
  double reloadedAt_ = -1;  // wall seconds of the last clean reload, for the notice
  double clock_ = 0;
};

}  // namespace app
