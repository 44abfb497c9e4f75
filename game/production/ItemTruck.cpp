#include "game/production/ItemTruck.h"

#include "engine/core/Log.h"
#include "engine/nav/PathFollower.h"
#include "engine/physics/Collider.h"
#include "engine/scene/World.h"
#include "game/core/ShopContext.h"
#include "game/production/Machine.h"
#include "game/services/SoundManager.h"

namespace {
constexpr float kDoorSeconds = 1.5f;
constexpr float kLeaveDelay = 2.0f;         // doors shut, then the truck drives on
constexpr float kSecondTruckDelay = 1.0f;   // after the first truck is home
constexpr const char* kExitTag = "TruckExit";
}  // namespace

void ItemTruck::Reflect(engine::Reflector& r) {
  r.Field("StartPos", StartPos);
  r.Field("TruckMesh", TruckMesh);
  r.Field("TruckDoorOpen", TruckDoorOpen);
  r.Field("TruckDoorClose", TruckDoorClose);
  r.Field("Shop1Door", Shop1Door);
  r.Field("Shop2Door", Shop2Door);
  r.Field("Shop4Door", Shop4Door);
  r.Field("TruckOfStore", TruckOfStore);
  r.Field("TruckPathColliders", TruckPathColliders);
  r.Field("ShopdoorOpenXOffset", ShopdoorOpenXOffset);
  r.Field("ShopdoorCloseXOffset", ShopdoorCloseXOffset);
  r.Field("shop", shop);
  r.Field("SecondTruck", SecondTruck);
}

void ItemTruck::Start() {
  if (initialised_) return;
  initialised_ = true;
  agent = GetComponent<engine::PathFollower>();
  if (!agent) engine::Log::Error("ItemTruck on " + gameObject()->Path() + ": there is no PathFollower on its object");
  if (engine::GameObject* door = TruckDoorOpen.Get()) doorOpenZOffset = door->transform()->localPosition().z;
  if (engine::GameObject* marker = TruckDoorClose.Get()) doorCloseZOffset = marker->transform()->localPosition().z;
  // A dispatch can come before Start (a machine shows a hidden truck and sends it at once):
  // the markers it showed stay on.
  if (!TruckisWorking) SetMarkersActive(false);
}

engine::PathFollower* ItemTruck::follower() {
  if (!initialised_) Start();
  return agent.Get();
}

void ItemTruck::SetMarkersActive(bool active) {
  for (const engine::Ref<engine::GameObject>& marker : TruckPathColliders)
    if (engine::GameObject* m = marker.Get()) m->SetActive(active);
}

engine::GameObject* ItemTruck::LoadingDoor() const {
  switch (shop) {
    case Helper::Shop::Shop1: return Shop1Door.Get();
    case Helper::Shop::Shop2: return Shop2Door.Get();
    case Helper::Shop::Shop4: return Shop4Door.Get();
    default: return nullptr;  // the other shops have no loading door
  }
}

void ItemTruck::SlideDoors(float truckDoorZ, float shopDoorX) {
  engine::TweenManager& tweens = world()->tweens();
  if (engine::GameObject* door = TruckDoorOpen.Get()) {
    glm::vec3 to = door->transform()->localPosition();
    to.z = truckDoorZ;
    tweens.LocalMove(door->transform(), to, kDoorSeconds);
  }
  // Each loading door keeps its own height and depth and slides along its local x.
  if (engine::GameObject* door = LoadingDoor()) {
    glm::vec3 to = door->transform()->localPosition();
    to.x = shopDoorX;
    tweens.LocalMove(door->transform(), to, kDoorSeconds);
  }
}

void ItemTruck::UnLoadItemByTruck(int machineID) {
  engine::PathFollower* path = follower();
  if (SoundManager* sound = SoundManager::Instance()) {
    sound->PlayOnce("TruckStart");
    sound->Play("TruckDriving");
  }
  TruckisWorking = true;
  SetMarkersActive(true);
  if (engine::GameObject* mesh = TruckMesh.Get()) mesh->SetActive(true);
  if (path) {
    path->SetEnabled(true);
    path->StartFromBeginning();
  }
  mID = machineID;
}

void ItemTruck::OnTriggerEnter(engine::Collider& other) {
  engine::GameObject* marker = other.gameObject();
  // Every collider of the truck's body hears a marker (its body and its traffic zone), so a
  // marker already acted on this trip is passed by.
  if (!marker || !marker->activeInHierarchy() || !TruckisWorking) return;
  if (marker->tag() == gameObject()->name()) {
    ArriveAtStop();
    // So the truck does not stop at it again on this trip.
    marker->SetActive(false);
  } else if (marker->CompareTag(kExitTag)) {
    ReachExit();
  }
}

const game::ShopContext::RegistryFacts* ItemTruck::Store() const {
  if (TruckOfStore < 0 || static_cast<size_t>(TruckOfStore) >= game::ShopContext::kShops) return nullptr;
  const game::ShopContext& context = game::ShopContext::Of(*world());
  return context.FactsOf(context.Shop(static_cast<Helper::Shop>(TruckOfStore)).registry.id());
}

void ItemTruck::ArriveAtStop() {
  if (engine::PathFollower* path = follower()) path->Pause();
  SlideDoors(doorCloseZOffset, ShopdoorOpenXOffset);
  atStop_ = true;
  filledMachine = 0;
  for (StopMachine& place : stopMachines_) place = {};

  const game::ShopContext::RegistryFacts* store = Store();
  if (!store) {
    engine::Log::Error("ItemTruck on " + gameObject()->Path() + ": no shop registry " + std::to_string(TruckOfStore) +
                       " to start machines in");
    return;
  }
  for (int i = 0; i < kStopMachines; ++i) {
    const auto at = static_cast<size_t>(i);
    Machine* machine = at < store->machines.size() ? store->machines[at].Get() : nullptr;
    if (machine && machine->gameObject()->activeInHierarchy()) {
      stopMachines_[i].machine = machine;
      machine->StartProduction();
      engine::Log::Info(i == 0 ? "Machine 0 start" : "Machine 1 start");
    } else if (i == 1) {
      filledMachine += 1;  // a shop with one machine: the missing one counts as full
    }
  }
}

void ItemTruck::MachineFull(Machine& machine) {
  if (!atStop_) return;  // filled without the truck: an upgrade restarted it while the truck was away
  for (StopMachine& place : stopMachines_) {
    if (place.full || place.machine.Get() != &machine) continue;
    place.full = true;
    filledMachine += 1;
    if (filledMachine >= kStopMachines) ResumeTruck();
    return;
  }
}

void ItemTruck::ResumeTruck() {
  atStop_ = false;
  SlideDoors(doorOpenZOffset, ShopdoorCloseXOffset);
  Invoke("ResumeTruck", kLeaveDelay, [this] {
    if (engine::PathFollower* path = follower()) path->Resume();
  });
}

bool ItemTruck::MachineWaits() {
  const game::ShopContext::RegistryFacts* store = Store();
  if (!store) return false;
  for (size_t i = 0; i < store->machines.size() && i < static_cast<size_t>(kStopMachines); ++i)
    if (Machine* machine = store->machines[i].Get(); machine && machine->WaitsForSupplies()) return true;
  return false;
}

void ItemTruck::TruckWorkingOnExit(int macID) {
  mID = macID;
  TruckWorkExit = true;
  engine::Log::Info("Truck Work Exit");
}

void ItemTruck::ReachExit() {
  if (SoundManager* sound = SoundManager::Instance()) sound->Stop("TruckDriving");
  filledMachine = 0;
  if (engine::PathFollower* path = follower()) {
    path->SetEnabled(false);
    path->Stop();
  }
  TruckisWorking = false;
  if (engine::Transform* home = StartPos.Get()) transform()->SetLocalPosition(home->localPosition());
  if (engine::GameObject* mesh = TruckMesh.Get()) mesh->SetActive(false);
  SetMarkersActive(false);

  atStop_ = false;
  for (StopMachine& place : stopMachines_) place = {};

  if (ItemTruck* next = SecondTruck.Get(); next && next->TruckWorkExit) {
    next->TruckWorkExit = false;
    const int machine = mID;
    engine::Ref<ItemTruck> chained(next);
    Invoke("DispatchSecondTruck", kSecondTruckDelay, [chained, machine] {
      ItemTruck* truck = chained.Get();
      if (!truck) return;
      engine::Transform* body = truck->transform()->childCount() > 0 ? truck->transform()->GetChild(0) : nullptr;
      if (body && body->gameObject()->activeSelf()) return;  // already out on the road
      truck->UnLoadItemByTruck(machine);
    });
  }
  // Asked for while out: home now, so it turns round, unless the machines were filled
  // meanwhile (an upgrade restarts production without the truck) or the trip it just made
  // served the request already.
  if (TruckWorkExit) {
    TruckWorkExit = false;
    Invoke("ServeWaitingMachine", kSecondTruckDelay, [this] {
      if (!TruckisWorking && MachineWaits()) UnLoadItemByTruck(mID);
    });
  }
}
