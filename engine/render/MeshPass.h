#pragma once
// Lit primitives, drawn instanced: every instance of one primitive goes out in one draw
// call whatever its colour or material (both travel per instance), opaque ones first,
// then the translucent ones blended over them. The sun casts real shadows: before the
// colour pass the opaque batches are drawn once more into a depth map seen from the light
// (one more call per primitive kind), and the colour pass darkens what that map hides from
// the sun, filtered over a few texels so the edges are soft. So a scene costs at most three
// draw calls per primitive kind.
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
  float shadowStrength = 0.0f;     // 0: no shadows; 1: shadowed faces get ambient only
  glm::mat4 shadowViewProj{1.0f};  // world to the shadow map's clip space
};

class MeshPass {
 public:
  bool Init(std::string& error);
  void Release();

  void Clear();
  void Add(Primitive primitive, const MeshInstance& instance);
  size_t instanceCount() const;
  // The opaque batches into the shadow map (when the light casts shadows and the map
  // exists), then the opaque batches, then the translucent ones with blending on and depth
  // writes off. Adds the draw calls made to `drawCalls`. Leaves the framebuffer and
  // viewport that were bound.
  void Draw(const glm::mat4& viewProjection, const SceneLight& light, int& drawCalls);
  bool shadowsAvailable() const { return shadowFbo_ != 0; }
  static constexpr int kShadowMapSize = 2048;

 private:
  void BindInstances(size_t offset);
  void DrawShadowMap(const SceneLight& light, int& drawCalls);

  GLuint program_ = 0, vao_ = 0, meshVbo_ = 0;
  GLint uViewProj_ = -1, uLightDir_ = -1, uLightColor_ = -1, uAmbient_ = -1, uIntensity_ = -1;
  GLint uShadowViewProj_ = -1, uShadowMap_ = -1, uShadowStrength_ = -1, uShadowTexel_ = -1;
  GLuint shadowProgram_ = 0, shadowFbo_ = 0, shadowTexture_ = 0;
  GLint uDepthViewProj_ = -1;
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
