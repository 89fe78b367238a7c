#include "app/Window.h"

#include <chrono>
#include <csignal>
#include <thread>

#include <SDL2/SDL.h>

#include "app/MainLoop.h"
#include "engine/async/Background.h"
#include "engine/audio/Audio.h"
#include "engine/io/Log.h"
#include "engine/io/Paths.h"

namespace app {

namespace {

volatile std::sig_atomic_t gInterrupted = 0;
// One slot per signal for the whole process, so windows must not overlap: a second catchSignals()
// would save onSignal itself as the handler to restore.
struct sigaction gPreviousInt {}, gPreviousTerm{};

void onSignal(int) { gInterrupted = 1; }

// Ours rather than SDL's: SDL would turn them into a quit event only while events are pumped.
void catchSignals() {
  gInterrupted = 0;
  struct sigaction action {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, &gPreviousInt);
  sigaction(SIGTERM, &action, &gPreviousTerm);
}

void releaseSignals() {
  sigaction(SIGINT, &gPreviousInt, nullptr);
  sigaction(SIGTERM, &gPreviousTerm, nullptr);
}

std::unique_ptr<cf::GlDevice> openDevice(const WindowOptions& options) {
  // SDL installs its own handlers when its event subsystem starts, so this must be set before the
  // context is made.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // A phone game: touches come as touches, and the mouse is not also a finger.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  cf::GlContextOptions gl;
  gl.width = options.width;
  gl.height = options.height;
  gl.offscreen = options.offscreen;
  gl.resizable = !options.offscreen;
  gl.vsync = options.vsync;
  gl.title = options.title;
  gl.depth = cf::SceneRenderer::drawableNeedsDepth({options.width, options.height});
  return std::make_unique<cf::GlDevice>(std::make_unique<cf::GlContext>(gl));
}

// The atlases are kept in the user's cache between starts (in a browser there is
// no lasting folder: the page bakes them each time).
cf::SceneRenderer::Options resourceOptions() {
  cf::SceneRenderer::Options options;
#ifndef __EMSCRIPTEN__
  options.fontCache = cf::Paths::userCacheDir();
#endif
  return options;
}

}  // namespace

GameWindow::GameWindow(const WindowOptions& options)
    : loading_(std::async(cf::kBackgroundLaunch,
                          [] {
                            cf::yieldToMainThread();
                            return cf::SceneRenderer::loadResources(resourceOptions());
                          })),
      device_(openDevice(options)) {
  if (!options.offscreen)
    pacer_ = std::make_unique<cf::FramePacer>(device_->context().refreshRate(), device_->context().vsync());
  catchSignals();
}

GameWindow::~GameWindow() {
  releaseSignals();
  // Once render() has called get() the future is no longer valid, and waiting on it would be
  // undefined.
  if (loading_.valid()) loading_.wait();
  // Goes before the device, which it was given by reference.
  renderer_.reset();
  device_.reset();
}

bool GameWindow::interrupted() { return gInterrupted != 0; }

// Scales window units to pixels and flips y. With a 540x960 window on a 1080x1920 drawable the
// scale is 2, so a click at (0, 0) gives (1, 1919). The clamp to 1 avoids dividing by a zero
// window size.
cf::Vec2 GameWindow::windowToPixels(float x, float y) const {
  const glm::vec2 window = glm::max(glm::vec2(device_->context().windowSize()), glm::vec2(1));
  const glm::vec2 scale = glm::vec2(device_->drawableSize()) / window;
  return {(x + 0.5f) * scale.x, (window.y - y - 0.5f) * scale.y};
}

cf::Vec2 GameWindow::touchToPixels(float x, float y) const {
  const glm::vec2 size = device_->drawableSize();
  return {x * size.x, (1.0f - y) * size.y};
}

bool GameWindow::pump(cf::Runtime& runtime) {
  syncScreen(runtime);
  SDL_Event event;
  // handle() stands left of && in the loop, so events queued behind a quit are still handled, and
  // one false result is kept to the end.
  bool open = true;
  while (SDL_PollEvent(&event) != 0) open = handle(event, runtime) && open;
  return open && !interrupted();
}

bool GameWindow::handle(const SDL_Event& e, cf::Runtime& runtime) {
  cf::Input& input = runtime.input();
  // SDL_QUIT skips the hook, so a tool cannot swallow it. A hook that lets a press through must
  // let its release through too, or pointer_ stays held and later presses are dropped.
  if (eventHook && e.type != SDL_QUIT && eventHook(e)) return true;
  switch (e.type) {
    case SDL_QUIT:
    case SDL_APP_TERMINATING:
      return false;
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
        pointerDown(Pointer::Mouse, windowToPixels(float(e.button.x), float(e.button.y)), runtime);
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
        pointerUp(Pointer::Mouse, windowToPixels(float(e.button.x), float(e.button.y)), runtime);
      break;
    case SDL_MOUSEMOTION:
      // Plain hovering moves the input as well; a finger that holds the pointer shuts the mouse
      // out, or the two would fight over one position.
      if (e.motion.which != SDL_TOUCH_MOUSEID && pointer_ != Pointer::Finger) {
        lastPixel_ = windowToPixels(float(e.motion.x), float(e.motion.y));
        input.move(lastPixel_);
      }
      break;
    case SDL_FINGERDOWN:
      if (e.tfinger.touchId != SDL_MOUSE_TOUCHID && pointer_ == Pointer::None) {
        finger_ = e.tfinger.fingerId;
        pointerDown(Pointer::Finger, touchToPixels(e.tfinger.x, e.tfinger.y), runtime);
      }
      break;
    case SDL_FINGERUP:
      if (pointer_ == Pointer::Finger && e.tfinger.fingerId == finger_)
        pointerUp(Pointer::Finger, touchToPixels(e.tfinger.x, e.tfinger.y), runtime);
      break;
    case SDL_FINGERMOTION:
      if (pointer_ == Pointer::Finger && e.tfinger.fingerId == finger_) {
        lastPixel_ = touchToPixels(e.tfinger.x, e.tfinger.y);
        input.move(lastPixel_);
      }
      break;
    case SDL_KEYDOWN:
      if (e.key.repeat == 0) input.keyDown(e.key.keysym.sym);
      break;
    case SDL_KEYUP:
      input.keyUp(e.key.keysym.sym);
      break;
    case SDL_WINDOWEVENT:
      windowEvent(e.window, runtime);
      break;
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND:
      background(runtime);
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      saved_ = false;
      resumeSound(runtime);
      break;
    default:
      break;
  }
  return true;
}

void GameWindow::windowEvent(const SDL_WindowEvent& e, cf::Runtime& runtime) {
  switch (e.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESIZED:
      syncScreen(runtime);
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      background(runtime);
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      saved_ = false;
      resumeSound(runtime);
      break;
    case SDL_WINDOWEVENT_CLOSE:
      break;  // SDL follows the last window's close with SDL_QUIT
    default:
      break;
  }
}

void GameWindow::pointerDown(Pointer source, cf::Vec2 pixel, cf::Runtime& runtime) {
  if (pointer_ != Pointer::None) return;  // one primary pointer at a time
  pointer_ = source;
  lastPixel_ = pixel;
  runtime.input().press(pixel, source == Pointer::Finger);
  // A browser lets a page make sound only after a tap; elsewhere this does nothing.
  if (auto* audio = runtime.findService<cf::Audio>()) audio->unlock();
}

void GameWindow::pointerUp(Pointer source, cf::Vec2 pixel, cf::Runtime& runtime) {
  // Also drops the real release that arrives after background() has already let go, so the input
  // does not see a second one.
  if (pointer_ != source) return;
  pointer_ = Pointer::None;
  lastPixel_ = pixel;
  runtime.input().release(pixel);
}

// Focus lost and the background notices often come together: one save for them all.
void GameWindow::background(cf::Runtime& runtime) {
  // A press held while the app leaves would never see its release.
  if (pointer_ != Pointer::None) pointerUp(pointer_, lastPixel_, runtime);
  if (auto* audio = runtime.findService<cf::Audio>()) audio->setPaused(true);
  // saved_ is cleared when focus or the foreground returns, so each spell away gets its own save.
  if (saved_) return;
  saved_ = true;
  runtime.saveStep();
}

void GameWindow::resumeSound(cf::Runtime& runtime) {
  if (auto* audio = runtime.findService<cf::Audio>()) audio->setPaused(false);
}

void GameWindow::syncScreen(cf::Runtime& runtime) const {
  const glm::ivec2 size = device_->drawableSize();
  cf::Screen& screen = runtime.screen();
  // An empty drawable keeps the last good size instead of giving the runtime a zero-sized screen.
  if (size.x <= 0 || size.y <= 0 || (screen.width == size.x && screen.height == size.y)) return;
  cf::log::debugf("screen {}x{} -> {}x{}", screen.width, screen.height, size.x, size.y);
  screen.width = size.x;
  screen.height = size.y;
}

void GameWindow::render(cf::Runtime& runtime) {
  if (rendererFor_ != &runtime) {
    if (loading_.valid()) resources_ = loading_.get();
    renderer_.reset();
    renderer_ = std::make_unique<cf::SceneRenderer>(runtime, *device_, resources_);
    markStartup("cf-renderer-made");
    // On screen the scene's scale follows the frame times; off screen it stays fixed.
    if (pacer_) renderer_->enableDynamicResolution();
    rendererFor_ = &runtime;
  }
  syncScreen(runtime);
  // Between frames, once the first is shown: not counted in the frame's time.
  if (presented_ && compilingAhead_) compilingAhead_ = compileAhead();
  drawStart_ = std::chrono::steady_clock::now();
  renderer_->render();
}

bool GameWindow::compileAhead(bool firstFrameOnly) {
  if (firstFrameOnly && device_->firstFrameCompiled()) return false;
  return device_->compileAhead(cf::SceneRenderer::sceneScaleFor(device_->drawableSize(), cf::SceneRenderer::kScenePixelBudget));
}

void GameWindow::present() {
  device_->swap();
  presented_ = true;
  if (!pacer_) return;
  // Measured after the swap but before the sleep below, so that pacing does not pass for a slow
  // frame.
  if (renderer_) renderer_->frameTook(std::chrono::duration<double>(std::chrono::steady_clock::now() - drawStart_).count());
  const double now = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
  if (const double wait = pacer_->afterPresent(now); wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
}

}  // namespace app
