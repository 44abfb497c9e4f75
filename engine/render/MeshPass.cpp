#include "engine/render/MeshPass.h"

#include <cstddef>

#include "engine/graphics/PrimitiveMesh.h"

namespace engine::render {
namespace {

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
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform float uAmbient;
uniform float uIntensity;
flat out vec4 vColor;
void main() {
  mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
  gl_Position = uViewProj * (model * vec4(aPosition, 1.0));
  // The cofactor matrix carries normals through any scale, even a flattening one, where
  // the inverse transpose does not exist; its sign follows the determinant's.
  vec3 a = model[0].xyz, b = model[1].xyz, c = model[2].xyz;
  vec3 n = cross(b, c) * aNormal.x + cross(c, a) * aNormal.y + cross(a, b) * aNormal.z;
  float det = dot(a, cross(b, c));
  n *= det < 0.0 ? -1.0 : 1.0;
  float len = length(n);
  n = len > 1e-12 ? n / len : vec3(0.0, 1.0, 0.0);
  vec3 lit = uLightColor * (uAmbient + uIntensity * max(dot(n, -uLightDir), 0.0));
  vec3 rgb = iEmission.a > 0.5 ? iColor.rgb : iColor.rgb * lit + iEmission.rgb;
  vColor = vec4(min(rgb, vec3(1.0)), iColor.a);
}
)";

const char* kFragment = R"(#version 330 core
flat in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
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

  std::vector<MeshVertex> vertices;
  for (int p = 0; p < kPrimitiveCount; ++p) {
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
  for (GLuint a = 2; a <= 7; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribDivisor(a, 1);
  }
  glBindVertexArray(0);
  for (auto& v : opaque_) v.reserve(256);
  for (auto& v : translucent_) v.reserve(32);
  staging_.reserve(1024);
  return true;
}

void MeshPass::Release() {
  instances_.Release();
  if (meshVbo_) glDeleteBuffers(1, &meshVbo_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (program_) glDeleteProgram(program_);
  meshVbo_ = vao_ = program_ = 0;
}

void MeshPass::Clear() {
  for (auto& v : opaque_) v.clear();
  for (auto& v : translucent_) v.clear();
}

void MeshPass::Add(Primitive primitive, const MeshInstance& instance) {
  auto& bucket = instance.color.w < 0.999f ? translucent_ : opaque_;
  bucket[static_cast<int>(primitive)].push_back(instance);
}

size_t MeshPass::instanceCount() const {
  size_t n = 0;
  for (int p = 0; p < kPrimitiveCount; ++p) n += opaque_[p].size() + translucent_[p].size();
  return n;
}

void MeshPass::Draw(const glm::mat4& viewProjection, const SceneLight& light, int& drawCalls) {
  staging_.clear();
  for (auto* group : {opaque_, translucent_})
    for (int p = 0; p < kPrimitiveCount; ++p) staging_.insert(staging_.end(), group[p].begin(), group[p].end());
  if (staging_.empty()) return;
  instances_.Upload(staging_.data(), staging_.size() * sizeof(MeshInstance));

  glUseProgram(program_);
  glUniformMatrix4fv(uViewProj_, 1, GL_FALSE, &viewProjection[0][0]);
  glUniform3fv(uLightDir_, 1, &light.direction[0]);
  glUniform3fv(uLightColor_, 1, &light.color[0]);
  glUniform1f(uAmbient_, light.ambient);
  glUniform1f(uIntensity_, light.intensity);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, instances_.id());

  size_t offset = 0;
  auto drawGroup = [&](std::vector<MeshInstance>* group) {
    for (int p = 0; p < kPrimitiveCount; ++p) {
      const size_t n = group[p].size();
      if (n == 0) continue;
      // GL 3.3 has no base instance: point the per-instance attributes at this batch.
      const size_t base = offset * sizeof(MeshInstance);
      for (GLuint c = 0; c < 4; ++c)
        glVertexAttribPointer(2 + c, 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance),
                              reinterpret_cast<void*>(base + offsetof(MeshInstance, model) + c * sizeof(glm::vec4)));
      glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance),
                            reinterpret_cast<void*>(base + offsetof(MeshInstance, color)));
      glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance),
                            reinterpret_cast<void*>(base + offsetof(MeshInstance, emission)));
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
  glDepthMask(GL_FALSE);
  drawGroup(translucent_);
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
}

}  // namespace engine::render
