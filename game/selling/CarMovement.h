#pragma once
// A drive-thru car. Its navigation agent drives it along the lane to the place the fleet gives
// it; DriveThruManager calls DoneReachingDestination every frame, which notices arrival and,
// within kReachDistance of Goal, advances the visit's step:
//
//   OnEnter   driving to a waiting place, or to the window (Goal = the window)
//   OnCounter at the window, order shown: served by the DriveThruSalePoint
//   OnExit    served, driven to the exit (Goal = ExitPoint): hidden, reused 5 s later
//
// A car that stops at a waiting place farther than kReachDistance from its Goal only notes
// that it has arrived (isReached) and waits to be moved up.
//
// The order bubble is found from OrderText: its parent object is the order panel.
#include <glm/glm.hpp>
#include <vector>

#include "engine/scene/Component.h"
#include "game/core/Helper.h"
#include "game/core/Records.h"

namespace engine {
class NavMeshAgent;
namespace ui {
class WorldText;
}
}  // namespace engine

class DriveThruManager;

class CarMovement final : public engine::Behaviour {
  ENGINE_COMPONENT(CarMovement)

 public:
  // Within this many world units (on the floor) of Goal an arrival counts as reaching it.
  static constexpr float kReachDistance = 2.0f;
  static constexpr float kSaleDelay = 1.0f;  // seconds from ordering to asking the window

  // ---- content (the template) ---------------------------------------------------------------
  Helper::CustomerType CustomerType = Helper::CustomerType::Normal;  // Normal or Vip order
  Helper::CurrentStep CustomerCurrentStep = Helper::CurrentStep::OnEnter;
  engine::Ref<engine::Transform> Goal;
  Helper::CarAIState CurrentState = Helper::CarAIState::Stop;
  engine::Ref<engine::NavMeshAgent> agent;       // taken on start when empty
  engine::Ref<engine::ui::WorldText> OrderText;  // items still to hand over
  std::vector<Helper::StackData> Data;           // [0]: the load handed in at the window
  int OrderAmount = 0;
  int TempOrderAmount = 0;
  bool isReached = false;
  int CustomerID = 0;
  engine::Ref<engine::Transform> TempTarget;  // nothing reads it
  engine::Ref<engine::GameObject> Table;      // nothing reads it
  engine::Ref<engine::GameObject> Chair;      // nothing reads it
  int CurrentChairNumber = 0;                 // nothing reads it

  // ---- run time -----------------------------------------------------------------------------
  engine::Ref<DriveThruManager> manager;  // the fleet that made the car

  void Reflect(engine::Reflector& r) override;
  void Start() override;

  // Arrival handling, once a frame (see the header comment).
  void DoneReachingDestination();
  void UpdateCustomer() { DoneReachingDestination(); }
  // Vip: 2 to 4, Normal: 1, into OrderAmount and TempOrderAmount; other kinds order nothing
  // and get 0.
  int PlaceOrder();

  // ---- helpers the fleet and the window use ---------------------------------------------------
  // The parent of OrderText; nullptr when absent.
  engine::GameObject* OrderPanel() const;
  void SetOrderText(int amount);
  // A new destination for the agent: isReached cleared, CurrentState Running. False (with an
  // error line) when the agent cannot take it.
  bool DriveTo(const glm::vec3& destination);

 private:
  // Reached the exit: hidden, and back at the end of the queue later.
  void Leave();
};
