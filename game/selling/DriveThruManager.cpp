/*
 * Keeps a fixed set of cars cycling through a lane. Start launches a routine that checks the
 * content and makes the cars one by one, adding each to AIList, from which nothing here removes
 * it, and to CarQueue, which holds it only while it waits. UpdateCustomerQue sends the front car
 * to the exit, CarLeft then schedules ReuseAI, and that puts the same object back at the end of
 * the queue. When the queue moves or a car returns, its index in CarQueue picks its place in
 * Points.
 */
#include "game/selling/DriveThruManager.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/scene/World.h"
#include "game/core/InstanceManager.h"
#include "game/core/Ranges.h"
#include "game/selling/CarMovement.h"

void DriveThruManager::Reflect(engine::Reflector& r) {
  r.Field("Manager", Manager);
  r.Field("SpawnPoint", SpawnPoint);
  r.Field("MidPoint", MidPoint);
  r.Field("ExitPoint", ExitPoint);
  r.Field("TemplateAI", TemplateAI);
  r.Field("Target", Target);
  r.Field("Points", Points);
  r.Field("counter", counter);
  r.Field("MaxCounter", MaxCounter, ranges::kPool);
  r.Field("count", count);
  r.Field("updateCount", updateCount);
  r.Field("updateQueueCount", updateQueueCount);
}

void DriveThruManager::Start() {
  if (!Manager) Manager = InstanceManager::instance.get();
  RoutineInitAI();
}

void DriveThruManager::OnDisable() {
  // The engine ends a hidden object's routines; the guard follows, so showing it again goes on.
  instantiateRunning = false;
  instantiateHandle.Reset();
}

// Walks AIList and not CarQueue, because a released car is already out of the queue but still has
// to notice that it has reached the exit.
void DriveThruManager::Update() {
  for (const engine::Ref<CarMovement>& car : AIList)
    if (CarMovement* c = car.Get()) c->DoneReachingDestination();
}

// A second routine beside the first would make cars at twice the rate, so the flag is raised
// before the routine starts and refuses further calls until it ends.
bool DriveThruManager::RoutineInitAI() {
  if (instantiateRunning || !isActiveAndEnabled()) return false;
  instantiateRunning = true;
  instantiateHandle = StartRoutine(InstantiateAI());
  return true;
}

// Returns the first fault found, so mending one may bring up the next. With MaxCounter 4 there
// must be 5 places, Points[0] to Points[4]; entries after those are not looked at. InstantiateAI
// and CreateCar rely on a clean result when they index TemplateAI and Points and follow the prefab
// pointer without testing them again.
std::string DriveThruManager::ContentFault() const {
  if (!SpawnPoint) return "SpawnPoint is not set";
  if (!Target) return "Target (the window) is not set";
  if (!ExitPoint) return "ExitPoint is not set";
  if (TemplateAI.empty()) return "TemplateAI lists no car template";
  for (size_t i = 0; i < TemplateAI.size(); ++i) {
    const engine::GameObject* t = TemplateAI[i].prefab;
    const std::string which = "TemplateAI[" + std::to_string(i) + "] (\"" + TemplateAI[i].name + "\")";
    if (!t) return which + " is not a loaded prefab";
    if (!t->GetComponent<CarMovement>()) return which + " has no CarMovement";
    if (!t->GetComponent<engine::NavMeshAgent>()) return which + " has no NavMeshAgent";
  }
  const size_t places = static_cast<size_t>(MaxCounter) + 1;
  if (Points.size() < places)
    return "Points has " + std::to_string(Points.size()) +
           " waiting places for MaxCounter + 1 = " + std::to_string(places) + " cars";
  for (size_t i = 0; i < places; ++i)
    if (!Points[i]) return "Points[" + std::to_string(i) + "] is not set";
  return {};
}

engine::Routine DriveThruManager::InstantiateAI() {
  instantiateRunning = true;
  if (const std::string fault = ContentFault(); !fault.empty()) {
    engine::Log::Error("DriveThruManager on " + gameObject()->Path() + ": " + fault + "; no cars are made");
    instantiateRunning = false;
    co_return;
  }
  // Cars that left lower counter, so it alone would let the fleet outgrow the places.
  const size_t fleet = static_cast<size_t>(MaxCounter) + 1;
  // With MaxCounter 4 the fleet is 5. If one of five cars has left, counter is 4 and would admit a
  // sixth, but AIList still holds 5 and the loop ends. The test on counter also keeps the index
  // into Points within the places already checked.
  while (counter <= MaxCounter && AIList.size() < fleet) {
    CarMovement* car = CreateCar();
    if (!car) break;
    carMovt = car;
    car->Goal = Target;
    // counter is used before it is raised: starting from 0, the first car gets ID 0 and drives to
    // Points[0].
    car->CustomerID = counter;
    car->CustomerCurrentStep = Helper::CurrentStep::OnEnter;
    car->DriveTo(Points[static_cast<size_t>(counter)]->position());
    CarQueue.push_back(car);
    AIList.push_back(car);
    counter += 1;
    co_await engine::Seconds{kSpawnInterval};
  }
  instantiateRunning = false;
}

CarMovement* DriveThruManager::CreateCar() {
  engine::World* w = world();
  if (!w) return nullptr;
  const auto pick = static_cast<size_t>(w->random().Range(0, static_cast<int>(TemplateAI.size())));
  engine::GameObject* object = w->Instantiate(*TemplateAI[pick].prefab, SpawnPoint.Get());
  CarMovement* car = object ? object->GetComponent<CarMovement>() : nullptr;
  if (!car) {
    engine::Log::Error("DriveThruManager on " + gameObject()->Path() + ": TemplateAI[" + std::to_string(pick) +
                       "] could not be copied into a car; no more cars are made");
    // A copy without CarMovement could not be queued or driven, so it is not left standing at the
    // spawn point. The null result ends the fleet routine.
    if (object) w->Destroy(object);
    return nullptr;
  }
  // The car is not in AIList yet, so the names start at Car0.
  object->SetName("Car" + std::to_string(AIList.size()));
  car->manager = this;
  car->agent = car->GetComponent<engine::NavMeshAgent>();
  carAgent = car->agent;
  return car;
}

// Looking also tidies: destroyed cars are dropped from the front, while one further back keeps its
// index until it gets there.
CarMovement* DriveThruManager::GetPeekCar() {
  // A car object that was destroyed would hold the window for ever.
  while (!CarQueue.empty() && !CarQueue.front()) CarQueue.pop_front();
  return CarQueue.empty() ? nullptr : CarQueue.front().Get();
}

void DriveThruManager::UpdateCustomerQue() {
  if (CarMovement* first = GetPeekCar()) {
    PeekCar = first;
    first->Goal = ExitPoint;
    if (const engine::Transform* exit = ExitPoint.Get()) {
      if (engine::GameObject* panel = first->OrderPanel()) panel->SetActive(false);
      first->DriveTo(exit->position());
      first->CurrentState = Helper::CarAIState::Running;
      first->isReached = false;
      CarQueue.pop_front();
      DequeCar = first;
    }
  }
  // The front car is already popped, so a queue of three has become two: the second car now has
  // index 0 and drives to Points[0], the third to Points[1]. A destroyed car in between still uses
  // up an index, so its place stays empty.
  updateQueueCount = 0;
  for (const engine::Ref<CarMovement>& queued : CarQueue) {
    CarMovement* car = queued.Get();
    const size_t k = static_cast<size_t>(updateQueueCount);
    if (car && k < Points.size() && Points[k]) car->DriveTo(Points[k]->position());
    updateQueueCount += 1;
  }
}

void DriveThruManager::CarLeft(CarMovement& car) {
  counter -= 1;
  // The delayed call keeps a Ref, so a car destroyed during the wait resolves to null and is
  // skipped.
  engine::Ref<CarMovement> leaving = &car;
  Invoke("ReuseAI", kReuseDelay, [this, leaving] {
    if (CarMovement* c = leaving.Get()) ReuseAI(c);
  });
}

void DriveThruManager::ReuseAI(CarMovement* car) {
  if (!car) return;
  const engine::Transform* spawn = SpawnPoint.Get();
  if (!spawn) {
    engine::Log::Error("DriveThruManager on " + gameObject()->Path() + ": SpawnPoint is not set; " +
                       car->gameObject()->Path() + " stays off the lane");
    return;
  }
  // Moved before it is shown, so the car does not reappear at the exit first.
  car->transform()->SetPosition(spawn->position());
  car->gameObject()->SetActive(true);
  car->CustomerCurrentStep = Helper::CurrentStep::OnEnter;
  car->Goal = Target;
  // Queued before its place is worked out: with three cars waiting, the returning one gets index 3
  // and drives to Points[3].
  CarQueue.push_back(car);
  const size_t last = CarQueue.size() - 1;
  if (last < Points.size() && Points[last]) {
    car->DriveTo(Points[last]->position());
  } else {
    engine::Log::Error("DriveThruManager on " + gameObject()->Path() + ": no waiting place Points[" +
                       std::to_string(last) + "] for " + car->gameObject()->Path());
  }
  car->isReached = false;
  counter += 1;
}
