#pragma once
// The drive-thru's fleet: cars queue along the lane's waiting places (Points, Points[0] at the
// window), the car at the window orders and is served by the DriveThruSalePoint, drives to
// ExitPoint, hides there and 5 s later comes back at SpawnPoint to the end of the queue.
//
// The fleet is made once, by the routine InstantiateAI: one car every 2 s, a copy of a
// random TemplateAI, each driving to Points[counter]. It stops after MaxCounter + 1 cars
// however many have left meanwhile, so there are never more cars than waiting places
// (counter alone would let served cars make room for extra ones).
//
// counter: cars on the lane (+1 made or reused, -1 at the exit); it is also the next car's
// CustomerID. Every frame each car checks its own arrival (CarMovement).
#include <deque>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace engine {
class NavMeshAgent;
}
class InstanceManager;
class CarMovement;

class DriveThruManager final : public engine::Behaviour {
  ENGINE_COMPONENT(DriveThruManager)

 public:
  static constexpr float kSpawnInterval = 2.0f;  // seconds between two new cars
  static constexpr float kReuseDelay = 5.0f;     // seconds a car stays hidden after the exit

  // ---- content ------------------------------------------------------------------------------
  engine::Ref<InstanceManager> Manager;  // taken on start when empty
  engine::Ref<engine::Transform> SpawnPoint;
  engine::Ref<engine::Transform> MidPoint;  // nothing reads it
  engine::Ref<engine::Transform> ExitPoint;
  std::vector<engine::PrefabRef> TemplateAI;           // each new car copies one, drawn uniformly
  engine::Ref<engine::Transform> Target;               // the window
  std::vector<engine::Ref<engine::Transform>> Points;  // needs MaxCounter + 1 places
  int MaxCounter = 0;
  int count = 0;        // nothing reads it
  int updateCount = 0;  // nothing reads it

  // ---- run time -----------------------------------------------------------------------------
  std::vector<engine::Ref<CarMovement>> AIList;   // every car made
  std::deque<engine::Ref<CarMovement>> CarQueue;  // waiting, the first at the window
  int counter = 0;
  engine::Ref<CarMovement> PeekCar;
  engine::Ref<CarMovement> carMovt;
  engine::Ref<engine::NavMeshAgent> carAgent;
  engine::Ref<CarMovement> DequeCar;  // the car released last
  int updateQueueCount = 0;           // place index while the queue moves up
  bool instantiateRunning = false;    // guard of the fleet routine
  engine::RoutineHandle instantiateHandle;

  void Reflect(engine::Reflector& r) override;
  void Start() override;
  void Update() override;
  void OnDisable() override;

  // Starts the fleet routine unless it runs; true when started.
  bool RoutineInitAI();
  // Back from the exit: at SpawnPoint, shown, step OnEnter, last in the queue, driving to the
  // last place.
  void ReuseAI(CarMovement* car);
  // The car at the window drives to ExitPoint and leaves the queue; the rest move up one place.
  void UpdateCustomerQue();
  // The first car of the queue; nullptr when it is empty.
  CarMovement* GetPeekCar();
  // A car reached the exit: counter -1, and ReuseAI in kReuseDelay seconds.
  void CarLeft(CarMovement& car);
  // What is wrong with the content for making the fleet; empty when nothing is.
  std::string ContentFault() const;

 private:
  engine::Routine InstantiateAI();
  CarMovement* CreateCar();
};
