#pragma once
// The moving belt of some machines: every delayBetweenChanges seconds the main texture
// offset ("_MainTex") of targetMaterial moves up by offsetYChange, for ever. The renderer
// draws flat colours, so the offset is kept here as the belt's state (mainTextureOffset)
// for a textured look to read.
#include <glm/glm.hpp>
#include <string>

#include "engine/scene/Component.h"

class PizzaMachine final : public engine::Behaviour {
  ENGINE_COMPONENT(PizzaMachine)

 public:
  // ---- content ------------------------------------------------------------------------------
  std::string targetMaterial;       // material name (content/materials.json)
  float offsetYChange = 0.1f;       // texture units per change
  float delayBetweenChanges = 1.0f;  // seconds  [Limit: > 0]
  bool machineRunning = false;      // configured, not read

  // ---- state --------------------------------------------------------------------------------
  glm::vec2 mainTextureOffset{0.0f};

  void Reflect(engine::Reflector& r) override;
  void Start() override;
};
