// A bare SDL + GLES program timing one full-screen pass that samples a
// texture, as the scaled scene's stretch does, in the forms that decide
// whether llvmpipe draws it on its scanline ("linear") path or with its
// per-pixel JIT code: the texture's format (RGBA or BGRA), the sampler's
// precision (a lowp one returns 16-bit values), the shader's shape (the texel
// as it is, or rebuilt with alpha 1), the filter and the scale. Each case is
// drawn, swapped and finished (glFinish) for a number of frames; median and
// p95 in ms, and the centre pixel (a scanline path that swapped red and blue
// would show there). An untextured pass of a flat colour is the floor.
//
//   bench_stretch_paths [--size WxH] [--frames N]
// defaults: 1080x2340, 100 frames; the texture is the scene budget's
// 7/16 of each side (472x1024) or, for the "half" cases, exactly 1/2.
// Run it pinned (LP_NUM_THREADS=2 taskset -c A,B) to read two cores' figures;
// perf then shows where each case's time goes.
#include <GLES3/gl3.h>
// after gl3.h, which it needs
#include <GLES2/gl2ext.h>
#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/render/gl/Shaders.h"  // the game's own stretch quad

namespace {

struct Case {
  const char* name;
  bool bgra;
  const char* fragment;
  bool nearest;
  int divisor;  // the texture's side is the drawable's * 7/16 (0) or / divisor
};

const char* const kRgb1Lowp = R"(#version 300 es
precision mediump float;
in vec2 vUv;
uniform sampler2D uTexture;
out vec4 fragColour;
void main() { fragColour = vec4(texture(uTexture, vUv).rgb, 1.0); })";
const char* const kRgb1Highp = R"(#version 300 es
precision mediump float;
in vec2 vUv;
uniform highp sampler2D uTexture;
out vec4 fragColour;
void main() { fragColour = vec4(texture(uTexture, vUv).rgb, 1.0); })";
const char* const kFetchLowp = R"(#version 300 es
precision mediump float;
in vec2 vUv;
uniform sampler2D uTexture;
out vec4 fragColour;
void main() { fragColour = texture(uTexture, vUv); })";
const char* const kFetchHighp = R"(#version 300 es
precision mediump float;
in vec2 vUv;
uniform highp sampler2D uTexture;
out vec4 fragColour;
void main() { fragColour = texture(uTexture, vUv); })";
const char* const kFlat = R"(#version 300 es
precision mediump float;
in vec2 vUv;
out vec4 fragColour;
void main() { fragColour = vec4(0.8, 0.3, 0.2, 1.0); })";

const Case kCases[] = {
    {"flat colour (floor)", false, kFlat, false, 0},
    {"RGBA, lowp, rgb + 1 (before)", false, kRgb1Lowp, false, 0},
    {"BGRA, lowp, rgb + 1", true, kRgb1Lowp, false, 0},
    {"BGRA, lowp, texel", true, kFetchLowp, false, 0},
    {"RGBA, highp, texel", false, kFetchHighp, false, 0},
    {"BGRA, highp, rgb + 1 (colours swap)", true, kRgb1Highp, false, 0},
    {"BGRA, highp, texel (the game's)", true, kFetchHighp, false, 0},
    {"BGRA, highp, texel, nearest", true, kFetchHighp, true, 0},
    {"BGRA, highp, texel, half", true, kFetchHighp, false, 2},
    {"BGRA, highp, texel, half, nearest", true, kFetchHighp, true, 2},
};

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "bench_stretch_paths: %s: %s\n", what, SDL_GetError());
  std::exit(1);
}

GLuint compile(GLenum type, const char* source) {
  const GLuint shader = glCreateShader(type);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) fail("a shader does not compile");
  return shader;
}

GLuint program(const char* fragment) {
  const GLuint p = glCreateProgram();
  glAttachShader(p, compile(GL_VERTEX_SHADER, cf::shaders::kStretchVertex));
  glAttachShader(p, compile(GL_FRAGMENT_SHADER, fragment));
  glLinkProgram(p);
  return p;
}

// A picture with detail in both directions, RGBA in memory order; BGRA textures get it swizzled.
GLuint texture(int width, int height, bool bgra, bool nearest) {
  std::vector<unsigned char> pixels(std::size_t(width) * std::size_t(height) * 4);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      unsigned char* p = &pixels[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4];
      p[0] = 200;
      p[1] = static_cast<unsigned char>(x * 3);
      p[2] = static_cast<unsigned char>(y * 5);
      p[3] = 255;
      if (bgra) std::swap(p[0], p[2]);
    }
  GLuint id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  if (bgra) {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_BGRA_EXT, width, height, 0, GL_BGRA_EXT, GL_UNSIGNED_BYTE, pixels.data());
  } else {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  }
  const GLint filter = nearest ? GL_NEAREST : GL_LINEAR;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return id;
}

}  // namespace

int main(int argc, char** argv) {
  int width = 1080, height = 2340, frames = 100;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--size") == 0 && std::sscanf(argv[i + 1], "%dx%d", &width, &height) == 2) continue;
    if (std::strcmp(argv[i], "--frames") == 0 && (frames = std::atoi(argv[i + 1])) > 10) continue;
    std::fprintf(stderr, "usage: bench_stretch_paths [--size WxH] [--frames N (more than 10)]\n");
    return 2;
  }
  SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) fail("SDL video");
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);  // as the game's large drawables: the scanline path needs none
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  SDL_Window* window = SDL_CreateWindow("stretch", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (window == nullptr) fail("window");
  if (SDL_GL_CreateContext(window) == nullptr) fail("GLES 3.0 context");
  SDL_GL_SetSwapInterval(0);
  const auto* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  const bool hasBgra = extensions != nullptr && std::strstr(extensions, "GL_EXT_texture_format_BGRA8888") != nullptr;
  std::printf("%s, %dx%d, %d frames each\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)), width, height,
              frames);
  GLuint vao = 0;
  glGenVertexArrays(1, &vao);
  glBindVertexArray(vao);
  glViewport(0, 0, width, height);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  for (const Case& c : kCases) {
    if (c.bgra && !hasBgra) continue;
    const int tw = c.divisor ? width / c.divisor : width * 7 / 16, th = c.divisor ? height / c.divisor : height * 7 / 16;
    const GLuint p = program(c.fragment);
    const GLuint t = texture(tw, th, c.bgra, c.nearest);
    glUseProgram(p);
    std::vector<double> ms;
    for (int i = 0; i < frames; ++i) {
      const auto start = std::chrono::steady_clock::now();
      glDrawArrays(GL_TRIANGLES, 0, 6);
      SDL_GL_SwapWindow(window);
      glFinish();
      ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    unsigned char centre[4] = {};
    glReadPixels(width / 2, height / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, centre);
    ms.erase(ms.begin(), ms.begin() + 5);  // the first frames build the variant
    std::sort(ms.begin(), ms.end());
    std::printf("%-38s %4dx%-4d  median %6.2f  p95 %6.2f ms  centre %3d,%3d,%3d\n", c.name, tw, th, ms[ms.size() / 2],
                ms[ms.size() * 95 / 100], centre[0], centre[1], centre[2]);
    glDeleteTextures(1, &t);
    glDeleteProgram(p);
  }
  return 0;
}
