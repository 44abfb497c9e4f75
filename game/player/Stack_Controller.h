#pragma once
// A carrier's stacks of items: on the player, the pile on the back. Index 0 of `stackData` is
// the carried pile every station reads; `currentStack` picks the stack that receives items
// (0 in play). Items move on and off through StackManager; this component keeps the counts
// and does the touch pickup (AddStack).
#include <glm/glm.hpp>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/InstanceSlot.h"
#include "game/core/Records.h"

class LerpManager;

// The configured layout kind of a carrier's stack; no operation consults it.
enum class StackShape { single = 0, grid = 1 };

namespace engine {
template <>
struct EnumNames<StackShape> {
  static constexpr EnumEntry kEntries[] = {{"single", 0}, {"grid", 1}};
};
}  // namespace engine

class Stack_Controller final : public engine::Behaviour {
  ENGINE_COMPONENT(Stack_Controller)

 public:
  // The last controller created (the player's): every new one overwrites it.
  static inline engine::InstanceSlot<Stack_Controller> instance;

  // ---- content ------------------------------------------------------------------------------
  std::vector<Helper::StackData> stackData;
  int currentStack = 0;
  int stackCount = 0;     // items carried; capacity tests compare it with CheckMaxStack
  int CheckMaxStack = 0;  // capacity, from the capacity upgrade (or 15 while the gloves run)
  int maxStack = 0;       // limit of the touch pickup only
  bool hasStack = false;  // set by a touch pickup
  engine::Ref<LerpManager> lerpManager;
  glm::vec3 targetPos{0.0f};  // where touch pickups land (x and z; y is the pile's height)
  StackShape stackShape = StackShape::single;
  engine::Ref<engine::GameObject> MaxObject;  // configured, not used here

  void Reflect(engine::Reflector& r) override;
  void Awake() override;

  // Touch pickup of `t` (Collectables): a world jump onto the pile beside targetPos, a
  // scale pulse, and the pile's counts. Refused past maxStack or on a filled stack.
  void AddStack(engine::Transform* t);

  // stackData[currentStack] / stackData[0], or nullptr (with an error line naming `what`)
  // when the carrier has no such stack.
  Helper::StackData* ReceivingStack(const char* what);
  Helper::StackData* CarriedStack(const char* what);
  // Items on the carried pile (stackData[0]); 0 when there is none.
  int CarriedCount() const;
};
