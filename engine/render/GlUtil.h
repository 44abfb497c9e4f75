#pragma once
// OpenGL through libepoxy (which works over GLX and EGL alike), and the few helpers every
// pass needs. Desktop only.
#include <epoxy/gl.h>

#include <string>

namespace engine::render {

// Compiles and links a program; 0 with a one-line reason (the driver's log, first line) on
// failure. Attribute locations are given in the sources with layout qualifiers.
GLuint CompileProgram(const char* name, const char* vertexSource, const char* fragmentSource, std::string& error);

// A buffer that grows to the largest size asked of it and is refilled every frame.
class StreamBuffer {
 public:
  ~StreamBuffer();
  void Create(GLenum target);
  // Uploads `bytes` bytes, orphaning the old storage so the driver never waits for the
  // previous frame's draws.
  void Upload(const void* data, size_t bytes);
  void Release();
  GLuint id() const { return id_; }

 private:
  GLenum target_ = GL_ARRAY_BUFFER;
  GLuint id_ = 0;
  size_t capacity_ = 0;
};

}  // namespace engine::render
