#pragma once
// An SDL2 window with an OpenGL ES 3.0 context, on screen or off screen.
// Off screen uses SDL's "offscreen" video driver (EGL pbuffer, no display needed).
#include <string>

#include <glm/glm.hpp>

struct SDL_Window;

namespace cf {

struct GlContextOptions {
  int width = 540;   // window size in screen coordinates (portrait by default)
  int height = 960;
  /// No display: forces the offscreen video driver. Must be chosen before SDL's
  /// video is first started in the process (the driver is fixed from then on).
  bool offscreen = false;
  bool resizable = true;
  bool vsync = true;
  int msaaSamples = 0;
  /// A depth buffer on the drawable. Without one (when the 3D scene is drawn
  /// scaled, into a target of its own, anyway), GlDevice sends every 3D call
  /// through that target, and llvmpipe fills 2D and the stretch on its faster
  /// paths, which it takes only when no depth buffer is bound.
  bool depth = true;
  std::string title = "CritterFusion";

  /// No display and no vsync, `width` x `height`: shots and benchmarks draw this way.
  static GlContextOptions offscreenOf(int width, int height) {
    GlContextOptions o;
    o.width = width;
    o.height = height;
    o.offscreen = true;
    o.vsync = false;
    return o;
  }
};

class GlContext {
 public:
  /// Throws std::runtime_error with SDL's reason when no context can be made.
  explicit GlContext(const GlContextOptions& options = {});
  ~GlContext();
  GlContext(const GlContext&) = delete;
  GlContext& operator=(const GlContext&) = delete;

  /// Pixels of the surface (on high-DPI screens larger than windowSize()).
  glm::ivec2 drawableSize() const;
  /// Window size in screen coordinates, the units of SDL's mouse events.
  glm::ivec2 windowSize() const;
  void makeCurrent();
  void swap();

  SDL_Window* window() const { return window_; }
  bool offscreen() const { return offscreen_; }
  /// The platform accepted a swap that waits for the display (it may still not wait).
  bool vsync() const { return vsync_; }
  /// The display's refresh rate in Hz; 0 when unknown.
  int refreshRate() const;
  /// "OpenGL ES 3.2 Mesa ..." and the like.
  std::string versionString() const;
  std::string rendererString() const;

 private:
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;  // SDL_GLContext
  bool offscreen_ = false;
  bool vsync_ = false;
};

}  // namespace cf
