#pragma once
// A linked GLSL program and the locations of the uniforms the device sets.
#include <string>

#include <GLES3/gl3.h>

namespace cf {

struct Uniforms {
  GLint viewProjection = -1;
  GLint colour = -1, texture = -1;
  GLint lightDir = -1, lightColour = -1, ambientSky = -1, ambientGround = -1;
  GLint rimColour = -1, rimStrength = -1, cameraPos = -1;
  GLint viewport = -1;
  GLint right = -1, up = -1, round = -1;
  GLint unlit = -1, outline = -1;  // set after the others, by name
};

class GlProgram {
 public:
  /// Throws std::runtime_error with the compiler's log, naming the program.
  GlProgram(const std::string& name, const char* vertexSource, const char* fragmentSource);
  ~GlProgram();
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  GLuint id() const { return id_; }
  const Uniforms& uniforms() const { return uniforms_; }

 private:
  void findUniforms();

  GLuint id_ = 0;
  Uniforms uniforms_;
};

}  // namespace cf
