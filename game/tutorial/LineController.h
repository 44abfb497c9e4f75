#pragma once
// The guidance line: a ribbon on the floor from the player to a fixed target picked by the
// stored tutorial step, drawn while that step's object is showing. The arrow holder follows
// the player and looks at the target; its child 0 is the arrow head, its child 1 the anchor
// where the line starts. Steps without a target, a hidden step object and the end of the
// list draw nothing (zero width, no head).
#include <glm/glm.hpp>

#include "engine/graphics/LineRenderer.h"
#include "engine/scene/Component.h"
#include "engine/scene/InstanceSlot.h"
#include "engine/scene/Transform.h"

class LineController final : public engine::Behaviour {
  ENGINE_COMPONENT(LineController)

 public:
  static constexpr float kStartWidth = 0.45f;  // world units at the player
  static constexpr float kEndWidth = 0.5f;     // world units at the target

  // The first line created.
  static inline engine::InstanceSlot<LineController> instance;

  // ---- content ------------------------------------------------------------------------------
  engine::Ref<engine::Transform> arrow;  // holder: child 0 the head, child 1 the line's anchor
  glm::vec3 offset{0.0f};                // holder's place relative to the player
  // Targets by step: 2, 3, 4, 5, 7, 8, 9, 10, 11, 12, 13, 14 and 21.
  engine::Ref<engine::Transform> registrationPoint;
  engine::Ref<engine::Transform> passportPoint;
  engine::Ref<engine::Transform> busStopPoint;
  engine::Ref<engine::Transform> cashPoint;
  engine::Ref<engine::Transform> upgradePoint;
  engine::Ref<engine::Transform> arrivalCounterPoint;
  engine::Ref<engine::Transform> cashierHirePoint;
  engine::Ref<engine::Transform> shop1Rack2;
  engine::Ref<engine::Transform> freeItemObject;
  engine::Ref<engine::Transform> stackCollectPoint;
  engine::Ref<engine::Transform> shop1Rack3;
  engine::Ref<engine::Transform> stackRemovePoint;
  engine::Ref<engine::Transform> shop3Door;
  // Configured; no step points at them.
  engine::Ref<engine::Transform> addpassengerPoint;
  engine::Ref<engine::Transform> stackGarbagePoint;
  engine::Ref<engine::Transform> arrivalCashPoint;
  engine::Ref<engine::Transform> hireWorkerPoint;
  engine::Ref<engine::LineRenderer> line;  // two points: the anchor and the target

  // ---- state --------------------------------------------------------------------------------
  engine::Ref<engine::Transform> player;  // the object tagged "Player", found on creation
  bool canDraw = false;                   // the line is drawn this frame

  void Reflect(engine::Reflector& r) override;
  void Awake() override;
  void Start() override;
  void Update() override;

  // ---- one operation per target ---------------------------------------------------------------
  void StartToBillCounter();
  void StartToItemRackCounter();
  void StartToItemPickup();
  void StartToItemDrop();
  void StartToItemSale();
  void StartToItemMoneyCollection();
  void StartToItemHireCashier();
  void StartToShop1Rack2();
  void StartToFreeItems();
  void StartToHRHiring();
  void StartToShop1Rack3();
  void StartToNextShop();
  void StartToThirdShop();
  void StartToSecondShop();  // not used by any step

  // The target operation of a stored step; nullptr for a step without a target (at 11 only
  // while the free item has not been taken).
  using TargetOperation = void (LineController::*)();
  static TargetOperation OperationForStep(int step);

 private:
  void PointAt(engine::Transform* target);
  void Hide();
  void ShowHead(bool show);
};
