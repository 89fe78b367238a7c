#include "app/MainLoop.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <cstdio>
#include <exception>
#endif

namespace app {

#ifdef __EMSCRIPTEN__

namespace {
std::function<bool()> gFrame;

void browserFrame() {
  try {
    if (!gFrame()) emscripten_cancel_main_loop();
  } catch (const std::exception& e) {
    // Where the desktop would end with the exception, the page says why and stops.
    std::fprintf(stderr, "critter-fusion: the game stopped: %s\n", e.what());
    emscripten_cancel_main_loop();
  }
}
}  // namespace

void runMainLoop(std::function<bool()> frame) {
  gFrame = std::move(frame);
  // 0 fps: the browser's own frame rate; true: the caller never goes on past this call.
  emscripten_set_main_loop(browserFrame, 0, true);
}

void markStartup(const char* name) {
  EM_ASM({ performance.mark(UTF8ToString($0)); }, name);
}

#else

void runMainLoop(std::function<bool()> frame) {
  while (frame()) {
  }
}

void markStartup(const char*) {}

#endif

}  // namespace app
