#pragma once
// Lit primitives, drawn instanced: every instance of one primitive goes out in one draw
// call whatever its colour or material (both travel per instance), opaque ones first,
// then the translucent ones blended over them. So a scene costs at most two draw calls per
// primitive kind.
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/graphics/MeshRenderer.h"
#include "engine/render/GlUtil.h"

namespace engine::render {

struct MeshInstance {
  glm::mat4 model;
  glm::vec4 color;     // rgb lit by the light, a blends
  glm::vec4 emission;  // rgb added after lighting; a > 0.5: unlit
};

struct SceneLight {
  glm::vec3 direction{0.0f, -1.0f, 0.0f};  // unit, where the light travels
  glm::vec3 color{1.0f};
  float intensity = 0.7f;
  float ambient = 0.45f;
};

class MeshPass {
 public:
  bool Init(std::string& error);
  void Release();

  void Clear();
  void Add(Primitive primitive, const MeshInstance& instance);
  size_t instanceCount() const;
  // Opaque batches; then translucent ones with blending on and depth writes off. Adds the
  // draw calls made to `drawCalls`.
  void Draw(const glm::mat4& viewProjection, const SceneLight& light, int& drawCalls);

 private:
  GLuint program_ = 0, vao_ = 0, meshVbo_ = 0;
  GLint uViewProj_ = -1, uLightDir_ = -1, uLightColor_ = -1, uAmbient_ = -1, uIntensity_ = -1;
  StreamBuffer instances_;
  struct Range {
    GLint first = 0;
    GLsizei count = 0;
  };
  Range meshes_[kPrimitiveCount];
  std::vector<MeshInstance> opaque_[kPrimitiveCount], translucent_[kPrimitiveCount];
  std::vector<MeshInstance> staging_;
};

}  // namespace engine::render
