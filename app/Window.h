#pragma once
// The game's window: a GLES 3 device on an SDL window (or off screen), the
// scene renderer, and the event pump that feeds the runtime's input.
//
//   GameWindow window({.width = 540, .height = 960});
//   while (window.pump(runtime)) {   // input, resize, background, quit
//     runtime.step(dt);
//     window.render(runtime);        // draws; writes requested screen captures
//     window.present();              // swaps
//   }
//   runtime.quit();
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <string>

#include <SDL2/SDL_events.h>

#include "engine/core/Runtime.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/gl/GlDevice.h"
#include "engine/time/FramePacer.h"

namespace app {

struct WindowOptions {
  int width = 540;  // window size in screen coordinates; portrait
  int height = 960;
  /// No display: SDL's offscreen driver (shot, tests). Decided before SDL video first starts.
  bool offscreen = false;
  bool vsync = true;
  std::string title = "CritterFusion";
};

class GameWindow {
 public:
  /// Opens the window and its context, compiles every program and catches
  /// SIGINT/SIGTERM until destroyed; fonts and UI shapes are made meanwhile on
  /// a worker thread. Throws std::runtime_error with SDL's reason when no
  /// window or context can be made.
  explicit GameWindow(const WindowOptions& options = {});
  ~GameWindow();
  GameWindow(const GameWindow&) = delete;
  GameWindow& operator=(const GameWindow&) = delete;

  /// Handles every pending event and keeps runtime.screen() equal to the
  /// drawable size. False once the window is closed or SIGINT/SIGTERM came:
  /// then stop stepping and call runtime.quit().
  bool pump(cf::Runtime& runtime);
  /// Applies one event (pump's work, public for tests). False for a quit event.
  bool handle(const SDL_Event& event, cf::Runtime& runtime);
  /// Draws the runtime's frame; screen captures requested until now are written
  /// before it returns. Once a frame was presented, it first compiles ahead one
  /// more shader variant later frames need (compileAhead). One runtime at a
  /// time: another one gets a new renderer.
  void render(cf::Runtime& runtime);
  /// Shows the frame drawn by render(). On screen, when the swap does not wait
  /// for the display, it then waits out the rest of the display's period.
  void present();
  /// Compiles one of the shader variants a software GL would otherwise build
  /// in the middle of a frame (GlDevice::compileAhead), for the scene at its
  /// starting scale; false once none is left (with `firstFrameOnly`, once the
  /// first frame's are compiled).
  bool compileAhead(bool firstFrameOnly = false);

  /// Sees every event first (developer tools); true keeps it from the game.
  std::function<bool(const SDL_Event&)> eventHook;

  cf::GlDevice& device() { return *device_; }
  glm::ivec2 drawableSize() const { return device_->drawableSize(); }
  /// A point in window coordinates (SDL mouse units, origin top left) in
  /// drawable pixels, origin bottom left, at the pixel's centre.
  cf::Vec2 windowToPixels(float x, float y) const;
  /// A touch point (0..1 of the window, origin top left) in drawable pixels.
  cf::Vec2 touchToPixels(float x, float y) const;
  /// A SIGINT or SIGTERM arrived since the window opened.
  static bool interrupted();

 private:
  enum class Pointer { None, Mouse, Finger };

  void syncScreen(cf::Runtime& runtime) const;
  void background(cf::Runtime& runtime);
  void resumeSound(cf::Runtime& runtime);
  void windowEvent(const SDL_WindowEvent& event, cf::Runtime& runtime);
  void pointerDown(Pointer source, cf::Vec2 pixel, cf::Runtime& runtime);
  void pointerUp(Pointer source, cf::Vec2 pixel, cf::Runtime& runtime);

  // Fonts and UI shapes are made on a worker while the context starts (declared first: started first).
  std::future<std::shared_ptr<const cf::SceneRenderer::Resources>> loading_;
  std::shared_ptr<const cf::SceneRenderer::Resources> resources_;
  std::unique_ptr<cf::GlDevice> device_;
  std::unique_ptr<cf::SceneRenderer> renderer_;
  std::unique_ptr<cf::FramePacer> pacer_;  // on screen only
  cf::Runtime* rendererFor_ = nullptr;  // the runtime renderer_ draws
  std::chrono::steady_clock::time_point drawStart_{};  // of the frame being drawn
  Pointer pointer_ = Pointer::None;     // what holds the primary pointer down
  SDL_FingerID finger_ = 0;             // the primary finger while pointer_ is Finger
  cf::Vec2 lastPixel_{0};
  bool saved_ = false;  // a save step ran since the app was last in front
  bool compilingAhead_ = true;
  bool presented_ = false;  // a frame was shown
};

}  // namespace app
