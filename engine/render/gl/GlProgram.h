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
  /// Compiles and links. Throws std::runtime_error with the compiler's log, naming
  /// the program; in the browser at the first id() or uniforms() instead (below).
  GlProgram(const std::string& name, const char* vertexSource, const char* fragmentSource);
  ~GlProgram();
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  /// In the browser the first call of either reads whether the program linked
  /// (and binds it to set its sampler): each such query waits for the GPU
  /// process, so it is left until the program is needed, when it has long linked.
  GLuint id() const {
    if (!checked_) check();
    return id_;
  }
  const Uniforms& uniforms() const {
    if (!checked_) check();
    return uniforms_;
  }

 private:
  /// Throws if a shader did not compile or the program did not link; else finds the uniforms.
  void check() const;
  void findUniforms() const;

  std::string name_;
  GLuint id_ = 0;
  mutable GLuint vertex_ = 0, fragment_ = 0;  // until checked
  mutable bool checked_ = false;
  mutable Uniforms uniforms_;
};

}  // namespace cf
