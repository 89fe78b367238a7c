#include "engine/render/gl/GlProgram.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include <fmt/format.h>

namespace cf {

namespace {

std::string infoLog(GLuint object, bool program) {
  GLint length = 0;
  program ? glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length) : glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
  // At least one byte, so an empty log still yields a terminated string.
  std::vector<char> text(static_cast<std::size_t>(std::max(length, 1)), '\0');
  program ? glGetProgramInfoLog(object, length, nullptr, text.data())
          : glGetShaderInfoLog(object, length, nullptr, text.data());
  return text.data();
}

GLuint compile(GLenum stage, const char* source) {
  const GLuint shader = glCreateShader(stage);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  return shader;
}

bool compiled(GLuint shader) {
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  return ok == GL_TRUE;
}

}  // namespace

GlProgram::GlProgram(const std::string& name, const char* vertexSource, const char* fragmentSource)
    : name_(name) {
  vertex_ = compile(GL_VERTEX_SHADER, vertexSource);
  fragment_ = compile(GL_FRAGMENT_SHADER, fragmentSource);
  id_ = glCreateProgram();
  glAttachShader(id_, vertex_);
  glAttachShader(id_, fragment_);
  glLinkProgram(id_);
#ifndef __EMSCRIPTEN__
  try {
    check();
  } catch (...) {
    glDeleteShader(vertex_);
    glDeleteShader(fragment_);
    glDeleteProgram(id_);
    throw;
  }
#endif
}

GlProgram::~GlProgram() {
  if (vertex_ != 0) glDeleteShader(vertex_);
  if (fragment_ != 0) glDeleteShader(fragment_);
  glDeleteProgram(id_);
}

void GlProgram::check() const {
  for (const GLuint shader : {vertex_, fragment_}) {
    if (compiled(shader)) continue;
    throw std::runtime_error(fmt::format("{} {} shader does not compile: {}", name_,
                                         shader == vertex_ ? "vertex" : "fragment", infoLog(shader, false)));
  }
  GLint ok = GL_FALSE;
  glGetProgramiv(id_, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) throw std::runtime_error(fmt::format("{} program does not link: {}", name_, infoLog(id_, true)));
  glDeleteShader(vertex_);
  glDeleteShader(fragment_);
  vertex_ = fragment_ = 0;
  findUniforms();
  checked_ = true;
}

void GlProgram::findUniforms() const {
  auto at = [this](const char* uniformName) { return glGetUniformLocation(id_, uniformName); };
  uniforms_ = {at("uViewProjection"), at("uColour"),      at("uTexture"),     at("uLightDir"),
               at("uLightColour"),    at("uAmbientSky"),  at("uAmbientGround"), at("uRimColour"),
               at("uRimStrength"),    at("uCameraPos"),   at("uViewport"),    at("uRight"),
               at("uUp"),             at("uRound")};
  uniforms_.unlit = at("uUnlit");
  uniforms_.outline = at("uOutline");
  // Every sampler reads texture unit 0.
  if (uniforms_.texture >= 0) {
    glUseProgram(id_);
    glUniform1i(uniforms_.texture, 0);
  }
}

}  // namespace cf
