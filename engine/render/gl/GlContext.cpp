#include "engine/render/gl/GlContext.h"

#include <stdexcept>

#include <GLES3/gl3.h>
#include <SDL2/SDL.h>
#include <fmt/format.h>

#include "engine/io/Log.h"

namespace cf {

namespace {

void startVideo(bool offscreen) {
  // Override, or an SDL_VIDEODRIVER variable in the environment would win.
  if (offscreen) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
  // Reference-counted by SDL: every context starts and stops it once.
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    // A failed start holds no reference, so there is nothing to quit here.
    throw std::runtime_error(fmt::format("cannot start SDL video: {}", SDL_GetError()));
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  // The hint is read only when video starts. If another driver already runs, the context is made
  // on that one and only a warning tells of it.
  if (offscreen && (driver == nullptr || std::string_view(driver) != "offscreen")) {
    log::warnf("off-screen context requested but SDL video already runs on '{}'", driver ? driver : "?");
  }
}

// SDL applies these attributes to windows and contexts made afterwards, so this must run before
// SDL_CreateWindow.
void requestEs3(const GlContextOptions& options) {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, options.depth ? 24 : 0);
  // Nothing uses stencil, and clearing the depth of a packed depth-stencil buffer alone is a masked write.
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, options.msaaSamples > 0 ? 1 : 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, options.msaaSamples);
}

Uint32 windowFlags(const GlContextOptions& options) {
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  // Off screen returns early, so options.resizable has no effect there.
  if (options.offscreen) return flags | SDL_WINDOW_HIDDEN;
  if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
  return flags | SDL_WINDOW_SHOWN;
}

}  // namespace

GlContext::GlContext(const GlContextOptions& options) : offscreen_(options.offscreen) {
  startVideo(options.offscreen);
  requestEs3(options);
  window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                             options.height, windowFlags(options));
  if (window_ == nullptr) {
    const std::string why = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw std::runtime_error(fmt::format("cannot create {}x{} window: {}", options.width, options.height, why));
  }
  context_ = SDL_GL_CreateContext(window_);
  if (context_ == nullptr) {
    const std::string why = SDL_GetError();
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw std::runtime_error(fmt::format("cannot create an OpenGL ES 3.0 context: {}", why));
  }
  const bool wantsVsync = options.vsync && !options.offscreen;
  vsync_ = SDL_GL_SetSwapInterval(wantsVsync ? 1 : 0) == 0 && wantsVsync;
#ifndef __EMSCRIPTEN__
  // Not in a browser, where each string is a wait for its GPU process (and the browser names its GL itself).
  log::debugf("GL context: {} on {} ({}x{} px)", versionString(), rendererString(), drawableSize().x,
              drawableSize().y);
#endif
}

GlContext::~GlContext() {
  SDL_GL_DeleteContext(context_);
  SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

glm::ivec2 GlContext::drawableSize() const {
  glm::ivec2 size{0};
  SDL_GL_GetDrawableSize(window_, &size.x, &size.y);
  return size;
}

glm::ivec2 GlContext::windowSize() const {
  glm::ivec2 size{0};
  SDL_GetWindowSize(window_, &size.x, &size.y);
  return size;
}

int GlContext::refreshRate() const {
  SDL_DisplayMode mode{};
  return SDL_GetWindowDisplayMode(window_, &mode) == 0 ? mode.refresh_rate : 0;
}

void GlContext::makeCurrent() { SDL_GL_MakeCurrent(window_, context_); }

void GlContext::swap() { SDL_GL_SwapWindow(window_); }

// glGetString returns null when no context is current; that becomes an empty string.
std::string GlContext::versionString() const {
  const auto* text = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  return text ? text : "";
}

std::string GlContext::rendererString() const {
  const auto* text = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  return text ? text : "";
}

}  // namespace cf
