#pragma once
// A soft dark disc on the floor under a character, which tells where it stands better than
// any real shadow at this scale. The disc sits at `floorHeight` under the object's
// position; as the object rises above the floor it shrinks and fades, and it is gone at
// `fadeHeight` above it.
#include <glm/glm.hpp>
#include <span>

#include "engine/graphics/RenderList.h"
#include "engine/scene/Component.h"

namespace engine {

class BlobShadow final : public Behaviour {
  ENGINE_COMPONENT(BlobShadow)

 public:
  // ---- content ------------------------------------------------------------------------
  float radius = 0.45f;       // world units, at the floor
  float opacity = 0.35f;      // 0..1
  float floorHeight = 0.0f;   // world y of the floor it falls on
  float fadeHeight = 3.0f;    // world units above the floor where it has faded away

  void Reflect(Reflector& r) override;

  struct Disc {
    glm::vec3 center{0.0f};
    float radius = 0.0f;
    float opacity = 0.0f;
  };
  // The disc as drawn now; opacity 0 when the object is below the floor or too high.
  Disc disc() const;

  static std::span<BlobShadow* const> Enabled() { return RenderList<BlobShadow>::All(); }

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class RenderList<BlobShadow>;
  RenderSlot renderSlot_;
};

}  // namespace engine
