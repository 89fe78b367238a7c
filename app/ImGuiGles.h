#pragma once
// Draws Dear ImGui's frames with GLES 3 on the game's context. Debian's imgui
// backend for OpenGL 3 loads desktop GL itself, so the few calls it needs are
// made here with the GLES headers the renderer already uses.
#include <GLES3/gl3.h>

struct ImDrawData;

namespace app {

class ImGuiGles {
 public:
  /// Needs a current context and a created ImGui context (uploads the font atlas).
  ImGuiGles();
  ~ImGuiGles();
  ImGuiGles(const ImGuiGles&) = delete;
  ImGuiGles& operator=(const ImGuiGles&) = delete;

  /// Draws over what the frame holds; leaves blending, scissor and buffers as the game expects.
  void render(const ImDrawData& data);

 private:
  GLuint program_ = 0, vao_ = 0, vbo_ = 0, ibo_ = 0, font_ = 0;
  GLint projection_ = -1, texture_ = -1;
};

}  // namespace app
