#pragma once
// A rack-like station for the player sandbox: while the player stands in its trigger zone it
// takes the player's top item every `takeInterval` seconds (StackManager::TakeItemFromPlayer)
// and places it on its next free place (GenerateStackAtRack, local to GeneratePosition); it
// clears one item every `sellInterval` seconds, standing in for customers.
#include <vector>

#include "engine/scene/Component.h"
#include "game/core/Records.h"

class SandboxSink final : public engine::Behaviour {
  ENGINE_COMPONENT(SandboxSink)

 public:
  // ---- content ------------------------------------------------------------------------------
  engine::Ref<engine::Transform> GeneratePosition;  // placement point; RackPlace are its children
  std::vector<Helper::StackData> stackData;         // [0]: the shelf
  float takeInterval = 0.05f;                       // seconds
  float sellInterval = 1.0f;                        // seconds

  int sold = 0;  // items cleared so far

  void Reflect(engine::Reflector& r) override;
  void Start() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
  void OnDisable() override;

  int itemsOnShelf() const { return stackData.empty() ? 0 : static_cast<int>(stackData[0].items.size()); }

 private:
  void Sell();
  engine::Routine Drop(engine::Ref<engine::GameObject> player);

  engine::RoutineHandle drop_;
  bool dropping_ = false;
};
