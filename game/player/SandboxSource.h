#pragma once
// A machine-like station for the player sandbox: makes one item every `produceInterval`
// seconds onto its output places until it holds `capacity`, and while the player stands in
// its trigger zone hands the top item over every `giveInterval` seconds as long as the
// player has room (StackManager::SaleStackToPlayer). Only for trying the carrying loop.
#include <vector>

#include "engine/scene/Component.h"
#include "game/core/Records.h"

class SandboxSource final : public engine::Behaviour {
  ENGINE_COMPONENT(SandboxSource)

 public:
  // ---- content ------------------------------------------------------------------------------
  engine::PrefabRef itemPrefab;
  engine::Ref<engine::Transform> GeneratePosition;  // where a new item appears
  std::vector<Helper::StackData> stackData;         // [0]: the output, its places in RackPlace
  int capacity = 6;
  float produceInterval = 0.75f;  // seconds
  float giveInterval = 0.05f;     // seconds

  void Reflect(engine::Reflector& r) override;
  void Start() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
  void OnDisable() override;

  int itemsOnOutput() const { return stackData.empty() ? 0 : static_cast<int>(stackData[0].items.size()); }

 private:
  void Produce();
  engine::Routine Unload(engine::Ref<engine::GameObject> player);

  engine::RoutineHandle unload_;
  bool unloading_ = false;
};
