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
  std::vector<char> text(static_cast<std::size_t>(std::max(length, 1)), '\0');
  program ? glGetProgramInfoLog(object, length, nullptr, text.data())
          : glGetShaderInfoLog(object, length, nullptr, text.data());
  return text.data();
}

GLuint compile(const std::string& name, GLenum stage, const char* source) {
  const GLuint shader = glCreateShader(stage);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok != GL_TRUE) {
    const std::string why = infoLog(shader, false);
    glDeleteShader(shader);
    throw std::runtime_error(fmt::format("{} {} shader does not compile: {}", name,
                                         stage == GL_VERTEX_SHADER ? "vertex" : "fragment", why));
  }
  return shader;
}

}  // namespace

GlProgram::GlProgram(const std::string& name, const char* vertexSource, const char* fragmentSource) {
  const GLuint vertex = compile(name, GL_VERTEX_SHADER, vertexSource);
  GLuint fragment = 0;
  try {
    fragment = compile(name, GL_FRAGMENT_SHADER, fragmentSource);
  } catch (...) {
    glDeleteShader(vertex);
    throw;
  }
  id_ = glCreateProgram();
  glAttachShader(id_, vertex);
  glAttachShader(id_, fragment);
  glLinkProgram(id_);
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  GLint ok = GL_FALSE;
  glGetProgramiv(id_, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    const std::string why = infoLog(id_, true);
    glDeleteProgram(id_);
    throw std::runtime_error(fmt::format("{} program does not link: {}", name, why));
  }
  findUniforms();
}

GlProgram::~GlProgram() { glDeleteProgram(id_); }

void GlProgram::findUniforms() {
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
