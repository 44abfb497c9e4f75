/*
 * Sorts instances into buckets by primitive and opacity, then draws each non-empty bucket with one
 * instanced call. Init packs the vertices of the primitives into one static buffer and tries to
 * set up a shadow map; Add fills the buckets until Clear empties them. Draw copies the buckets
 * into one staging array, opaque ones first, and uploads it once. The shadow and colour passes
 * walk that array with a running offset, so buckets must be drawn in the order they were copied.
 */
#include "engine/render/MeshPass.h"

#include <cstddef>

#include "engine/core/Log.h"
#include "engine/graphics/PrimitiveMesh.h"

namespace engine::render {
namespace {

// Lighting is worked out per vertex but passed on flat, so a triangle takes it from a single
// vertex and shows one tone; only the shadow position is interpolated. The cofactor sum for a
// scale of (2, 1, 1) turns the normal (1, 1, 0) into (1, 2, 0), which leans away from the
// stretched axis as it should. Unlit instances put their whole colour in vAmbient and nothing in
// vDirect, so shadows cannot darken them.
const char* kVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 iModel0;
layout(location = 3) in vec4 iModel1;
layout(location = 4) in vec4 iModel2;
layout(location = 5) in vec4 iModel3;
layout(location = 6) in vec4 iColor;
layout(location = 7) in vec4 iEmission;
uniform mat4 uViewProj;
uniform mat4 uShadowViewProj;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform float uAmbient;
uniform float uIntensity;
flat out vec3 vAmbient;  // what the surface shows in the shade
flat out vec3 vDirect;   // what the sun adds where it reaches
flat out float vAlpha;
out vec3 vShadowPos;     // in the shadow map: uv and depth
void main() {
  mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
  vec4 world = model * vec4(aPosition, 1.0);
  gl_Position = uViewProj * world;
  // The cofactor matrix carries normals through any scale, even a flattening one, where
  // the inverse transpose does not exist; its sign follows the determinant's.
  vec3 a = model[0].xyz, b = model[1].xyz, c = model[2].xyz;
  vec3 n = cross(b, c) * aNormal.x + cross(c, a) * aNormal.y + cross(a, b) * aNormal.z;
  float det = dot(a, cross(b, c));
  n *= det < 0.0 ? -1.0 : 1.0;
  float len = length(n);
  n = len > 1e-12 ? n / len : vec3(0.0, 1.0, 0.0);
  // Soft light from the sky above and the ground below: tops a little cooler and brighter,
  // undersides a little warmer and darker, so the shade is never one flat tone.
  vec3 sky = mix(vec3(0.86, 0.82, 0.78), vec3(1.04, 1.05, 1.1), 0.5 + 0.5 * n.y);
  float facing = max(dot(n, -uLightDir), 0.0);
  if (iEmission.a > 0.5) {
    vAmbient = iColor.rgb;
    vDirect = vec3(0.0);
  } else {
    vAmbient = iColor.rgb * uLightColor * uAmbient * sky + iEmission.rgb;
    vDirect = iColor.rgb * uLightColor * uIntensity * facing;
  }
  vAlpha = iColor.a;
  // A hair towards the light along the normal, so a face does not shadow itself.
  vec4 s = uShadowViewProj * vec4(world.xyz + n * 0.04, 1.0);
  vShadowPos = s.xyz / s.w * 0.5 + 0.5;
}
)";

// Only the direct light is scaled by the shadow. With two of the four comparisons lit and a
// strength of 0.8, lit is mix(1.0, 0.5, 0.8) = 0.6. Points outside the map keep lit at 1, so the
// scene beyond its edge is in full sun.
const char* kFragment = R"(#version 330 core
flat in vec3 vAmbient;
flat in vec3 vDirect;
flat in float vAlpha;
in vec3 vShadowPos;
uniform sampler2DShadow uShadowMap;
uniform float uShadowStrength;
uniform float uShadowTexel;
out vec4 fragColor;
void main() {
  float lit = 1.0;
  if (uShadowStrength > 0.0 && vShadowPos.x > 0.0 && vShadowPos.x < 1.0 && vShadowPos.y > 0.0 &&
      vShadowPos.y < 1.0 && vShadowPos.z < 1.0) {
    // Four bilinear comparisons a texel and a half apart: sixteen taps, a soft edge.
    float sum = 0.0;
    for (int i = 0; i < 4; ++i) {
      vec2 o = vec2((i & 1) == 0 ? -0.75 : 0.75, (i & 2) == 0 ? -0.75 : 0.75) * uShadowTexel;
      sum += texture(uShadowMap, vec3(vShadowPos.xy + o, vShadowPos.z - 0.0008));
    }
    lit = mix(1.0, sum * 0.25, uShadowStrength);
  }
  fragColor = vec4(min(vAmbient + vDirect * lit, vec3(1.0)), vAlpha);
}
)";

// Reads the position and model columns from the same attribute slots as kVertex, which lets both
// programs share one vertex array and one instance buffer.
const char* kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec4 iModel0;
layout(location = 3) in vec4 iModel1;
layout(location = 4) in vec4 iModel2;
layout(location = 5) in vec4 iModel3;
uniform mat4 uDepthViewProj;
void main() { gl_Position = uDepthViewProj * (mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPosition, 1.0)); }
)";

// Depth is written without any shader output, so the body can stay empty.
const char* kDepthFragment = R"(#version 330 core
void main() {}
)";

}  // namespace

bool MeshPass::Init(std::string& error) {
  program_ = CompileProgram("mesh", kVertex, kFragment, error);
  if (!program_) return false;
  uViewProj_ = glGetUniformLocation(program_, "uViewProj");
  uLightDir_ = glGetUniformLocation(program_, "uLightDir");
  uLightColor_ = glGetUniformLocation(program_, "uLightColor");
  uAmbient_ = glGetUniformLocation(program_, "uAmbient");
  uIntensity_ = glGetUniformLocation(program_, "uIntensity");
  uShadowViewProj_ = glGetUniformLocation(program_, "uShadowViewProj");
  uShadowMap_ = glGetUniformLocation(program_, "uShadowMap");
  uShadowStrength_ = glGetUniformLocation(program_, "uShadowStrength");
  uShadowTexel_ = glGetUniformLocation(program_, "uShadowTexel");

  std::vector<MeshVertex> vertices;
  for (int p = 0; p < kPrimitiveCount; ++p) {
    // The primitives lie end to end in one buffer: first is the size before the build and count is
    // the growth. If the first primitive added 36 vertices, the second would start at 36.
    meshes_[p].first = static_cast<GLint>(vertices.size());
    BuildPrimitive(static_cast<Primitive>(p), vertices);
    meshes_[p].count = static_cast<GLsizei>(vertices.size()) - meshes_[p].first;
  }
  glGenVertexArrays(1, &vao_);
  glBindVertexArray(vao_);
  glGenBuffers(1, &meshVbo_);
  glBindBuffer(GL_ARRAY_BUFFER, meshVbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(MeshVertex)), vertices.data(),
               GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                        reinterpret_cast<void*>(offsetof(MeshVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                        reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
  instances_.Create(GL_ARRAY_BUFFER);
  // Slots 2 to 7 advance once per instance instead of once per vertex. Their pointers are not set
  // here, because BindInstances must set them again for each batch.
  for (GLuint a = 2; a <= 7; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribDivisor(a, 1);
  }
  glBindVertexArray(0);
  for (auto& v : opaque_) v.reserve(256);
  for (auto& v : translucent_) v.reserve(32);
  staging_.reserve(1024);

  // The shadow map. A driver that cannot give one draws without shadows and says so once.
  std::string depthError;
  shadowProgram_ = CompileProgram("shadow", kDepthVertex, kDepthFragment, depthError);
  if (shadowProgram_) {
    uDepthViewProj_ = glGetUniformLocation(shadowProgram_, "uDepthViewProj");
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glGenTextures(1, &shadowTexture_);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowMapSize, kShadowMapSize, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The sampler2DShadow in kFragment needs compare mode: a lookup then returns how much of the
    // surface passes the test, 1 where the reference depth is no greater than the stored one,
    // rather than the depth itself.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_, 0);
    // There is no colour attachment, so drawing to and reading from colour are turned off. This
    // state belongs to the shadow framebuffer and does not touch the one restored below.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    if (!complete) depthError = "the shadow map's framebuffer is incomplete";
    if (!complete) {
      // A zero shadowFbo_ is how Draw and shadowsAvailable know there is no map, so the handles
      // must be cleared as well as deleted. The shadow program stays until Release.
      glDeleteFramebuffers(1, &shadowFbo_);
      glDeleteTextures(1, &shadowTexture_);
      shadowFbo_ = shadowTexture_ = 0;
    }
  }
  if (!shadowFbo_) Log::Warning("Renderer: no shadows (" + depthError + ")");
  return true;
}

void MeshPass::Release() {
  instances_.Release();
  if (meshVbo_) glDeleteBuffers(1, &meshVbo_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (program_) glDeleteProgram(program_);
  if (shadowProgram_) glDeleteProgram(shadowProgram_);
  if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
  if (shadowTexture_) glDeleteTextures(1, &shadowTexture_);
  // Cleared handles make a second Release do nothing. The CPU-side buckets are left as they are.
  meshVbo_ = vao_ = program_ = shadowProgram_ = shadowFbo_ = shadowTexture_ = 0;
}

void MeshPass::Clear() {
  // Clearing keeps the vectors' capacity, so refilling them to the same size needs no new
  // allocation.
  for (auto& v : opaque_) v.clear();
  for (auto& v : translucent_) v.clear();
}

void MeshPass::Add(Primitive primitive, const MeshInstance& instance) {
  // The cut is just below 1 to absorb rounding: an alpha of 0.9995 counts as opaque, 0.99 as
  // translucent. The choice also decides whether the instance casts a shadow.
  auto& bucket = instance.color.w < 0.999f ? translucent_ : opaque_;
  bucket[static_cast<int>(primitive)].push_back(instance);
}

size_t MeshPass::instanceCount() const {
  size_t n = 0;
  for (int p = 0; p < kPrimitiveCount; ++p) n += opaque_[p].size() + translucent_[p].size();
  return n;
}

void MeshPass::BindInstances(size_t offset) {
  // GL 3.3 has no base instance: point the per-instance attributes at this batch.
  const size_t base = offset * sizeof(MeshInstance);
  // A matrix attribute takes four slots, one per column. With tightly packed floats an instance is
  // 96 bytes, so at offset 3 the base is 288 and column 2 starts at 320.
  for (GLuint c = 0; c < 4; ++c)
    glVertexAttribPointer(2 + c, 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance),
                          reinterpret_cast<void*>(base + offsetof(MeshInstance, model) + c * sizeof(glm::vec4)));
  glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance),
                        reinterpret_cast<void*>(base + offsetof(MeshInstance, color)));
  glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance),
                        reinterpret_cast<void*>(base + offsetof(MeshInstance, emission)));
}

void MeshPass::DrawShadowMap(const SceneLight& light, int& drawCalls) {
  GLint previous = 0, viewport[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  glGetIntegerv(GL_VIEWPORT, viewport);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glViewport(0, 0, kShadowMapSize, kShadowMapSize);
  // Clearing depth obeys the depth mask, so writes must be on before glClear.
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_BLEND);
  // Slopes facing the light at a grazing angle would shadow themselves in streaks.
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 3.0f);
  glUseProgram(shadowProgram_);
  glUniformMatrix4fv(uDepthViewProj_, 1, GL_FALSE, &light.shadowViewProj[0][0]);
  // Opaque batches open the uploaded array and are the only ones that cast shadows. With 3
  // instances of primitive 0, none of primitive 1 and 5 of primitive 2, the draws start at 0 and
  // 3.
  size_t offset = 0;
  for (int p = 0; p < kPrimitiveCount; ++p) {
    const size_t n = opaque_[p].size();
    if (n == 0) continue;
    BindInstances(offset);
    glDrawArraysInstanced(GL_TRIANGLES, meshes_[p].first, meshes_[p].count, static_cast<GLsizei>(n));
    ++drawCalls;
    offset += n;
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  // The caller may be drawing into a framebuffer of its own, so the saved binding and viewport are
  // put back rather than reset to the window's.
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
  glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
}

void MeshPass::Draw(const glm::mat4& viewProjection, const SceneLight& light, int& drawCalls) {
  staging_.clear();
  for (auto* group : {opaque_, translucent_})
    for (int p = 0; p < kPrimitiveCount; ++p) staging_.insert(staging_.end(), group[p].begin(), group[p].end());
  if (staging_.empty()) return;
  instances_.Upload(staging_.data(), staging_.size() * sizeof(MeshInstance));
  glBindVertexArray(vao_);
  // glVertexAttribPointer records whichever array buffer is bound, so this binding must hold
  // through each BindInstances call, those in DrawShadowMap included.
  glBindBuffer(GL_ARRAY_BUFFER, instances_.id());

  const bool shadows = shadowFbo_ && light.shadowStrength > 0.0f;
  if (shadows) DrawShadowMap(light, drawCalls);

  glUseProgram(program_);
  glUniformMatrix4fv(uViewProj_, 1, GL_FALSE, &viewProjection[0][0]);
  glUniform3fv(uLightDir_, 1, &light.direction[0]);
  glUniform3fv(uLightColor_, 1, &light.color[0]);
  glUniform1f(uAmbient_, light.ambient);
  glUniform1f(uIntensity_, light.intensity);
  glUniformMatrix4fv(uShadowViewProj_, 1, GL_FALSE, &light.shadowViewProj[0][0]);
  // Without a map the strength is 0, and the fragment shader then skips the lookup whatever the
  // light asks for.
  glUniform1f(uShadowStrength_, shadows ? light.shadowStrength : 0.0f);
  glUniform1f(uShadowTexel_, 1.0f / static_cast<float>(kShadowMapSize));
  // The map sits on unit 1, apart from the atlas on unit 0, and unit 0 is made active again for
  // later binds.
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadowTexture_);
  glUniform1i(uShadowMap_, 1);
  glActiveTexture(GL_TEXTURE0);

  // The offset runs on across both groups. In an array with 8 opaque instances, the first
  // translucent batch starts at 8.
  size_t offset = 0;
  auto drawGroup = [&](std::vector<MeshInstance>* group) {
    for (int p = 0; p < kPrimitiveCount; ++p) {
      const size_t n = group[p].size();
      if (n == 0) continue;
      BindInstances(offset);
      glDrawArraysInstanced(GL_TRIANGLES, meshes_[p].first, meshes_[p].count, static_cast<GLsizei>(n));
      ++drawCalls;
      offset += n;
    }
  };
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  drawGroup(opaque_);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // Translucent instances are still tested against opaque depth but store none, so one drawn early
  // cannot hide another drawn after it.
  glDepthMask(GL_FALSE);
  drawGroup(translucent_);
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
}

}  // namespace engine::render
