/*
 * Draws the collected quads in a single instanced call, stretching one shared unit square into
 * each of them. Callers fill the list through quads() and then call Draw, which uploads the list
 * and leaves it filled, so emptying it is up to them. Position, atlas rectangle, colour and mode
 * travel per instance, which lets text, sprites and solid shapes mix in one batch while keeping
 * their order.
 */
#include "engine/render/QuadPass.h"

#include <cstddef>

namespace engine::render {
namespace {

// Corners run from 0 to 1 and are shifted by half to sit around the centre. With centre (100, 50),
// axisU (20, 0) and axisV (0, 10), corner (0, 0) lands at (90, 45) and corner (1, 1) at (110, 55).
const char* kVertex = R"(#version 330 core
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec3 iCenter;
layout(location = 2) in vec3 iAxisU;
layout(location = 3) in vec3 iAxisV;
layout(location = 4) in vec4 iUv;
layout(location = 5) in vec4 iColor;
layout(location = 6) in vec4 iParams;
uniform mat4 uViewProj;
out vec2 vUv;
out vec2 vLocal;
flat out vec4 vColor;
flat out vec4 vParams;
void main() {
  vec3 p = iCenter + (aCorner.x - 0.5) * iAxisU + (aCorner.y - 0.5) * iAxisV;
  gl_Position = uViewProj * vec4(p, 1.0);
  vUv = mix(iUv.xy, iUv.zw, aCorner);
  vLocal = aCorner;
  vColor = iColor;
  vParams = iParams;
}
)";

// The radial fill keeps a pixel while the angle swept from the start stays within the filled share
// of a turn. With a fill of 0.25, start 0 and direction +1 the limit is about 1.57: a pixel at
// angle 1.0 stays, while one at -1.0 wraps to about 5.28 and is dropped. Solid quads never sample
// the atlas.
const char* kFragment = R"(#version 330 core
in vec2 vUv;
in vec2 vLocal;
flat in vec4 vColor;
flat in vec4 vParams;
uniform sampler2D uAtlas;
out vec4 fragColor;
const float kTwoPi = 6.28318530718;
void main() {
  float alpha = 1.0;
  int mode = int(vParams.x + 0.5);
  if (mode == 1) {
    alpha = texture(uAtlas, vUv).r;
  } else if (mode == 2) {
    // Signed distance: 0.5 on the outline; the edge is antialiased over about a pixel. Text
    // drawn far smaller than it was baked (a zone's caption across the shop) has strokes
    // thinner than a pixel, which one sample a pixel misses whole ("H" losing a stem): four
    // samples spread over the pixel's footprint keep them, as a faint line.
    float d = texture(uAtlas, vUv).r;
    float w = max(fwidth(d) * 0.7, 1e-3);
    vec2 dx = 0.25 * dFdx(vUv), dy = 0.25 * dFdy(vUv);
    alpha = 0.25 * (smoothstep(0.5 - w, 0.5 + w, texture(uAtlas, vUv + dx + dy).r) +
                    smoothstep(0.5 - w, 0.5 + w, texture(uAtlas, vUv - dx + dy).r) +
                    smoothstep(0.5 - w, 0.5 + w, texture(uAtlas, vUv + dx - dy).r) +
                    smoothstep(0.5 - w, 0.5 + w, texture(uAtlas, vUv - dx - dy).r));
  }
  if (vParams.y >= 0.0) {
    vec2 d = vLocal - 0.5;
    float angle = atan(d.y, d.x);
    float swept = mod((angle - vParams.z) * vParams.w, kTwoPi);
    if (swept > vParams.y * kTwoPi) discard;
  }
  alpha *= vColor.a;
  if (alpha <= 0.002) discard;
  fragColor = vec4(vColor.rgb, alpha);
}
)";

}  // namespace

bool QuadPass::Init(std::string& error) {
  program_ = CompileProgram("quad", kVertex, kFragment, error);
  if (!program_) return false;
  uViewProj_ = glGetUniformLocation(program_, "uViewProj");
  uAtlas_ = glGetUniformLocation(program_, "uAtlas");

  // Two triangles share the diagonal from (0, 0) to (1, 1). The same numbers serve as position and
  // as the blend between the atlas corners.
  const float corners[] = {0, 0, 1, 0, 1, 1, 0, 0, 1, 1, 0, 1};
  glGenVertexArrays(1, &vao_);
  glBindVertexArray(vao_);
  glGenBuffers(1, &cornerVbo_);
  glBindBuffer(GL_ARRAY_BUFFER, cornerVbo_);
  glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
  instances_.Create(GL_ARRAY_BUFFER);
  glBindBuffer(GL_ARRAY_BUFFER, instances_.id());
  struct Attr {
    GLuint index;
    GLint size;
    size_t offset;
  } attrs[] = {{1, 3, offsetof(QuadInstance, center)}, {2, 3, offsetof(QuadInstance, axisU)},
               {3, 3, offsetof(QuadInstance, axisV)},  {4, 4, offsetof(QuadInstance, uv)},
               {5, 4, offsetof(QuadInstance, color)},  {6, 4, offsetof(QuadInstance, params)}};
  // An upload of zero bytes gives the buffer empty storage and leaves it bound. The pointers below
  // record only the buffer and an offset, so they can be set before there is any data.
  instances_.Upload(nullptr, 0);
  for (const Attr& a : attrs) {
    glEnableVertexAttribArray(a.index);
    glVertexAttribPointer(a.index, a.size, GL_FLOAT, GL_FALSE, sizeof(QuadInstance), reinterpret_cast<void*>(a.offset));
    glVertexAttribDivisor(a.index, 1);
  }
  glBindVertexArray(0);
  quads_.reserve(2048);
  return true;
}

void QuadPass::Release() {
  instances_.Release();
  if (cornerVbo_) glDeleteBuffers(1, &cornerVbo_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (program_) glDeleteProgram(program_);
  cornerVbo_ = vao_ = program_ = 0;
}

void QuadPass::Draw(const glm::mat4& viewProjection, GLuint atlasTexture, int& drawCalls) {
  // With nothing to draw, GL state and the call count stay untouched.
  if (quads_.empty()) return;
  // The attribute pointers refer to the buffer object, whose storage Upload replaces, so
  // they stay valid.
  instances_.Upload(quads_.data(), quads_.size() * sizeof(QuadInstance));
  glUseProgram(program_);
  glUniformMatrix4fv(uViewProj_, 1, GL_FALSE, &viewProjection[0][0]);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, atlasTexture);
  glUniform1i(uAtlas_, 0);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  glBindVertexArray(vao_);
  // Instances of one call blend in list order, so a later quad covers an earlier one where they
  // overlap.
  glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(quads_.size()));
  ++drawCalls;
  glBindVertexArray(0);
  // Depth writes go back on, since a later depth clear would otherwise have no effect.
  glDepthMask(GL_TRUE);
}

}  // namespace engine::render
