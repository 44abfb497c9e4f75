#pragma once
// Flat quads from the shared atlas, drawn instanced: one draw call for everything flat in
// the world (blob shadows, floor sprites, lines, billboards, particles, world text) and one
// for the screen (UI, its text, the joystick, the debug overlay). A quad is a centre and
// two edge vectors, so the same instance serves a billboard, a floor decal, a line segment
// and a UI rect (in pixels).
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/render/GlUtil.h"

namespace engine::render {

enum class QuadMode { Solid = 0, Coverage = 1, Text = 2 };

struct QuadInstance {
  glm::vec3 center{0.0f};
  glm::vec3 axisU{0.0f};  // from the quad's u = 0 edge to its u = 1 edge
  glm::vec3 axisV{0.0f};  // from its v = 0 edge to its v = 1 edge
  glm::vec4 uv{0.0f};     // atlas rect at (u, v) = (0, 0) and (1, 1)
  glm::vec4 color{1.0f};
  // x: QuadMode; y: radial fill amount (0..1, < 0: none); z: radial start angle, radians,
  // in the quad's (u, v) frame; w: +1 sweeps towards +v first, -1 the other way.
  glm::vec4 params{0.0f, -1.0f, 0.0f, 1.0f};
};

class QuadPass {
 public:
  bool Init(std::string& error);
  void Release();

  std::vector<QuadInstance>& quads() { return quads_; }
  // Draws the quads in order with alpha blending and depth writes off; depth testing is
  // the caller's choice. Counts one draw call when there is anything to draw.
  void Draw(const glm::mat4& viewProjection, GLuint atlasTexture, int& drawCalls);

 private:
  GLuint program_ = 0, vao_ = 0, cornerVbo_ = 0;
  GLint uViewProj_ = -1, uAtlas_ = -1;
  StreamBuffer instances_;
  std::vector<QuadInstance> quads_;
};

}  // namespace engine::render
