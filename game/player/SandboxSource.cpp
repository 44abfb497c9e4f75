/*
 * Fills stackData[0] on a timer and, while the player stands in the trigger, hands over its top
 * item pass by pass. Produce and Unload share that stack, so each handover frees a place for the
 * next product. unloading_ allows one Unload at a time and is cleared on exit, on disable and when
 * the player object is gone.
 */
#include "game/player/SandboxSource.h"
#include "game/services/SoundManager.h"

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/scene/World.h"
#include "game/core/Ranges.h"
#include "game/player/LerpManager.h"
#include "game/player/PlayerMovement.h"
#include "game/player/StackManager.h"
#include "game/player/Stack_Controller.h"

void SandboxSource::Reflect(engine::Reflector& r) {
  r.Field("itemPrefab", itemPrefab);
  r.Field("GeneratePosition", GeneratePosition);
  r.Field("stackData", stackData);
  r.Field("capacity", capacity, ranges::kPool);
  r.Field("produceInterval", produceInterval);
  r.Field("giveInterval", giveInterval);
}

void SandboxSource::Start() {
  const std::string where = "SandboxSource on " + gameObject()->Path();
  if (!itemPrefab) engine::Log::Error(where + ": itemPrefab is not set; nothing is made");
  if (stackData.empty()) engine::Log::Error(where + ": stackData is empty; nothing is made");
  InvokeRepeating("Produce", produceInterval, produceInterval, [this] { Produce(); });
}

void SandboxSource::Produce() {
  if (stackData.empty() || !itemPrefab) return;
  const Helper::StackData& output = stackData[0];
  // Both limits hold: with capacity 6 and 4 places, production stops at 4. Testing before
  // Instantiate avoids making an item that GenerateStackAtRack would refuse and leave at the spawn
  // point.
  if (static_cast<int>(output.items.size()) >= capacity || output.items.size() >= output.RackPlace.size()) return;
  const engine::Transform* spawn = GeneratePosition ? GeneratePosition.Get() : transform();
  engine::GameObject* item =
      world()->Instantiate(*itemPrefab.prefab, spawn->position(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  // Machine makes the place's world position the destination, where the sink's Rack uses the local
  // one; the item is given no parent here.
  StackManager::Instance()->GenerateStackAtRack(item, GeneratePosition.Get(), stackData, 0, Helper::WorldSpace::Global,
                                                Helper::AreaType::Machine);
}

void SandboxSource::OnTriggerEnter(engine::Collider& other) {
  if (!other.CompareTag("Player") || unloading_) return;
  unloading_ = true;
  unload_ = StartRoutine(Unload(other.gameObject()));
}

void SandboxSource::OnTriggerExit(engine::Collider& other) {
  if (!other.CompareTag("Player")) return;
  StopRoutine(unload_);
  // A stopped routine does not reach its own reset at the end, so the flag is cleared here.
  unloading_ = false;
}

void SandboxSource::OnDisable() { unloading_ = false; }

engine::Routine SandboxSource::Unload(engine::Ref<engine::GameObject> player) {
  while (engine::GameObject* carrier = player.Get()) {
    Stack_Controller* stack = carrier->GetComponent<Stack_Controller>();
    // The carrying limit has to be tested here, since SaleStackToPlayer does not look at
    // CheckMaxStack.
    if (stack && itemsOnOutput() > 0 && stack->stackCount < stack->CheckMaxStack) {
      StackManager::Instance()->SaleStackToPlayer(carrier, stackData, Helper::WorldSpace::Global, 0.5f);
      if (SoundManager* sound = SoundManager::Instance()) sound->Play("Pick");
      // Read after the transfer, so the count includes the new item: the third one lowers the
      // speed from 15 to 12.
      if (LerpManager* column = stack->lerpManager.Get())
        column->RunTimeFollowSpeed = TrailingRates::MachineToPlayer(stack->stackCount);
      // SaleStackToPlayer does not refresh the carry animation, while TakeItemFromPlayer does so
      // itself.
      if (PlayerMovement* movement = carrier->GetComponent<PlayerMovement>()) movement->CheckCarrayState();
    }
    co_await engine::Seconds{giveInterval};
  }
  unloading_ = false;
}
