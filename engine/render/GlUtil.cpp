/*
 * Turns shader source into linked programs and holds vertex data that changes from frame to frame
 * in a growable buffer. CompileProgram runs both stages through Compile and then links them; a
 * failure at any step deletes what was made so far and gives back 0 with the reason in error. A
 * StreamBuffer needs Create before Upload, and Release while the GL context is still current.
 */
#include "engine/render/GlUtil.h"

#include <vector>

namespace engine::render {
namespace {

std::string FirstLine(const std::vector<char>& log) {
  std::string s(log.data());
  size_t end = s.find('\n');
  return end == std::string::npos ? s : s.substr(0, end);
}

GLuint Compile(GLenum kind, const char* source, const char* name, std::string& error) {
  GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // A length of 0 or 1 means there is no text; two zero bytes still give FirstLine a terminator,
    // so it returns an empty string.
    std::vector<char> log(static_cast<size_t>(length > 1 ? length : 2), '\0');
    glGetShaderInfoLog(shader, length, nullptr, log.data());
    error = std::string("the ") + name + (kind == GL_VERTEX_SHADER ? " vertex" : " fragment") +
            " shader does not compile: " + FirstLine(log);
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

GLuint CompileProgram(const char* name, const char* vertexSource, const char* fragmentSource, std::string& error) {
  GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, name, error);
  if (!vs) return 0;
  GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource, name, error);
  if (!fs) {
    glDeleteShader(vs);
    return 0;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  // The program keeps its attached shaders alive, so these calls only mark them; GL frees them
  // together with the program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> log(static_cast<size_t>(length > 1 ? length : 2), '\0');
    glGetProgramInfoLog(program, length, nullptr, log.data());
    error = std::string("the ") + name + " shaders do not link: " + FirstLine(log);
    glDeleteProgram(program);
    return 0;
  }
  return program;
}

StreamBuffer::~StreamBuffer() = default;  // GL objects go in Release, while the context lives

void StreamBuffer::Create(GLenum target) {
  target_ = target;
  glGenBuffers(1, &id_);
}

void StreamBuffer::Upload(const void* data, size_t bytes) {
  glBindBuffer(target_, id_);
  // Half as much again is kept spare: 1000 bytes make a capacity of 1500, and a later 1400 leaves
  // it at that.
  if (bytes > capacity_) capacity_ = bytes + bytes / 2;
  glBufferData(target_, static_cast<GLsizeiptr>(capacity_), nullptr, GL_STREAM_DRAW);
  if (bytes) glBufferSubData(target_, 0, static_cast<GLsizeiptr>(bytes), data);
}

void StreamBuffer::Release() {
  if (id_) glDeleteBuffers(1, &id_);
  id_ = 0;
  capacity_ = 0;
}

}  // namespace engine::render
