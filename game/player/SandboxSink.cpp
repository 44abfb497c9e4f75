/*
 * Drains the player's pile onto stackData[0] and empties that shelf on a timer. Entering the
 * trigger starts Drop, which moves at most one item per pass until the player leaves or is gone;
 * dropping_ keeps a second entry from starting a parallel routine. Sell runs independently and
 * frees the places that Drop waits for.
 */
#include "game/player/SandboxSink.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/scene/World.h"
#include "game/player/PickupItems.h"
#include "game/player/StackManager.h"
#include "game/player/Stack_Controller.h"

void SandboxSink::Reflect(engine::Reflector& r) {
  r.Field("GeneratePosition", GeneratePosition);
  r.Field("stackData", stackData);
  r.Field("takeInterval", takeInterval);
  r.Field("sellInterval", sellInterval);
}

void SandboxSink::Start() {
  const std::string where = "SandboxSink on " + gameObject()->Path();
  if (stackData.empty()) engine::Log::Error(where + ": stackData is empty; nothing is taken");
  if (!GeneratePosition) engine::Log::Error(where + ": GeneratePosition is not set; nothing is taken");
  InvokeRepeating("Sell", sellInterval, sellInterval, [this] { Sell(); });
}

void SandboxSink::Sell() {
  if (stackData.empty() || stackData[0].items.empty()) return;
  Helper::StackData& shelf = stackData[0];
  // Selling from the back keeps items[i] on RackPlace[i]: the next placement uses index
  // items.size(), which is the place just freed.
  engine::GameObject* item = shelf.items.back().Get();
  shelf.items.pop_back();
  // The entry is already popped, so an item that is gone still gives up its place but is not
  // counted as sold.
  if (!item) return;
  if (const PickupItems* pickup = item->GetComponent<PickupItems>())
    shelf.distanceY = std::max(0.0f, shelf.distanceY - shelf.OffsetFor(pickup->ItemType));
  world()->Destroy(item);
  ++sold;
}

void SandboxSink::OnTriggerEnter(engine::Collider& other) {
  if (!other.CompareTag("Player") || dropping_) return;
  dropping_ = true;
  drop_ = StartRoutine(Drop(other.gameObject()));
}

void SandboxSink::OnTriggerExit(engine::Collider& other) {
  if (!other.CompareTag("Player")) return;
  StopRoutine(drop_);
  dropping_ = false;
}

// A flag left set would make OnTriggerEnter ignore the next entry.
void SandboxSink::OnDisable() { dropping_ = false; }

engine::Routine SandboxSink::Drop(engine::Ref<engine::GameObject> player) {
  while (engine::GameObject* carrier = player.Get()) {
    Stack_Controller* stack = carrier->GetComponent<Stack_Controller>();
    // Room is checked before taking, because GenerateStackAtRack refuses a full rack and the item
    // would by then be off the player's pile.
    const bool room = !stackData.empty() && stackData[0].items.size() < stackData[0].RackPlace.size();
    if (stack && room && GeneratePosition && stack->CarriedCount() > 0) {
      StackManager& manager = *StackManager::Instance();
      if (engine::GameObject* item = manager.TakeItemFromPlayer(*stack, TrailingRates::CounterFromPlayer)) {
        // Parenting comes first: the rack jump ends at the place's localPosition, which only fits
        // an item under the same parent as the places.
        item->transform()->SetParent(GeneratePosition.Get());
        if (PickupItems* pickup = item->GetComponent<PickupItems>()) pickup->RestoreOriginalScale();
        manager.GenerateStackAtRack(item, GeneratePosition.Get(), stackData, 0, Helper::WorldSpace::Local,
                                    Helper::AreaType::Rack);
      }
    }
    co_await engine::Seconds{takeInterval};
  }
  dropping_ = false;
}
