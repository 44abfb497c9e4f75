/*
 * Moves items between station stacks, worker trays and the player's pile, updating the lists and
 * heights at once while tweens carry the objects to their new spots. SaleStackToPlayer gives to a
 * carrier by tag, the two GenerateStack methods put an item on a station, and TakeItemFromPlayer
 * only removes one and leaves placing it to the caller. The player's pile is mirrored in a
 * LerpManager, whose lists, Resolution and marker points must change along with it. The single
 * instance also remembers the latest transfer in obj, controller and lerpManager.
 */
#include "game/player/StackManager.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "game/core/InstanceManager.h"
#include "game/player/LerpManager.h"
#include "game/player/PickupItems.h"
#include "game/player/PlayerMovement.h"
#include "game/player/Stack_Controller.h"
#include "game/services/VibrationExample.h"
#include "game/staff/Worker.h"

namespace TrailingRates {

// Takes the count after the item was added, and a fuller pile gets a lower follow speed: 2 gives
// 15, 3 gives 12, 8 gives 5 and 9 gives 4.
float MachineToPlayer(int stackCount) {
  if (stackCount < 3) return 15.0f;
  if (stackCount < 6) return 12.0f;
  if (stackCount < 9) return 5.0f;
  return 4.0f;
}

// Takes the count left after the removal, as TakeItemFromPlayer passes it: giving away the tenth
// item leaves 9 and yields 3.5, giving away the third leaves 2 and yields 9.
float CounterFromPlayer(int stackCount) {
  if (stackCount < 3) return 9.0f;
  if (stackCount < 6) return 7.0f;
  if (stackCount < 9) return 5.0f;
  return 3.5f;
}

// The count does not matter here; the parameter keeps the signature equal to that of the other
// rates.
float PackagePickupToPlayer(int) { return 7.5f; }

float DeliveryOrderFromPlayer(int stackCount) { return CounterFromPlayer(stackCount); }

// The upper bound is inclusive, unlike in the rates above: 7 gives 7, 8 and 24 both give 5, and 25
// gives 2.5.
float TableGarbageToPlayer(int carriedBefore) {
  if (carriedBefore < 8) return 7.0f;
  if (carriedBefore <= 24) return 5.0f;
  return 2.5f;
}

}  // namespace TrailingRates

namespace {

// The player's pile spacing that the goods Item4 and Item7 impose (it stays until changed
// again by one of them).
constexpr float kItem4Spacing = 0.2f;
constexpr float kItem7Spacing = 1.2f;
// Jumps: power in world units, one jump each.
constexpr float kPlayerJumpPower = 3.0f;
constexpr float kWorkerJumpPower = 2.0f;
constexpr float kLocalPlacePower = 4.0f;
constexpr float kGlobalPlacePower = 2.0f;
constexpr float kMoveSeconds = 0.5f;  // every placing jump and every straightening turn

void LoadingFault(const std::string& what) { engine::Log::Error("Excepetion in Worker Loading: " + what); }

// The stack at `index`, or nullptr with an error line.
Helper::StackData* StackAt(std::vector<Helper::StackData>& stacks, int index, const char* what,
                           const engine::GameObject& item) {
  if (index >= 0 && static_cast<size_t>(index) < stacks.size()) return &stacks[static_cast<size_t>(index)];
  engine::Log::Error(std::string(what) + ": no stack " + std::to_string(index) + " among " +
                     std::to_string(stacks.size()) + " for " + item.Path() + "; the item stays where it is");
  return nullptr;
}

// Callers ask for this before changing anything, so a null result lets them leave with the stacks
// untouched.
PickupItems* ItemOf(engine::GameObject& item, const char* what) {
  if (PickupItems* pickup = item.GetComponent<PickupItems>()) return pickup;
  engine::Log::Error(std::string(what) + ": " + item.Path() + " is not an item (no PickupItems); it stays where it is");
  return nullptr;
}

// Haptics are optional: without a registry or a vibrationManager the transfer goes on without
// them.
void Vibrate() {
  if (InstanceManager* registry = InstanceManager::instance.get())
    if (VibrationExample* haptics = registry->vibrationManager.Get()) haptics->VibrateSelection();
}

}  // namespace

StackManager* StackManager::Instance() {
  // Created on the first call and kept until the program ends, so callers may dereference the
  // result without a null check.
  static StackManager instance;
  return &instance;
}

// Only stack[0] gives items. A carrier tagged neither Player nor Worker receives nothing, and no
// error is logged for it.
void StackManager::SaleStackToPlayer(engine::GameObject* interactableObj, std::vector<Helper::StackData>& stack,
                                     Helper::WorldSpace /*worldSpace*/, float animationSpeed) {
  if (!interactableObj) {
    LoadingFault("no carrier was given");
    return;
  }
  if (stack.empty()) {
    LoadingFault("the station giving to " + interactableObj->Path() + " has no stacks");
    return;
  }
  if (interactableObj->CompareTag("Player"))
    GiveToPlayer(*interactableObj, stack[0], animationSpeed);
  else if (interactableObj->CompareTag("Worker"))
    GiveToWorker(*interactableObj, stack[0]);
}

void StackManager::GiveToPlayer(engine::GameObject& carrier, Helper::StackData& source, float animationSpeed) {
  // Everything is checked before anything changes: a fault abandons the transfer whole.
  Stack_Controller* player = carrier.GetComponent<Stack_Controller>();
  if (!player) return LoadingFault(carrier.Path() + " has no Stack_Controller");
  LerpManager* column = player->lerpManager.Get();
  if (!column) return LoadingFault("the Stack_Controller on " + carrier.Path() + " has no lerpManager");
  if (!column->StartPoint || !column->EndPoint || !column->Target)
    return LoadingFault("the column of " + carrier.Path() + " lacks its StartPoint, EndPoint or Target");
  if (player->stackData.empty()) return LoadingFault("the Stack_Controller on " + carrier.Path() + " has no stacks");
  if (player->currentStack < 0 || static_cast<size_t>(player->currentStack) >= player->stackData.size())
    return LoadingFault("the Stack_Controller on " + carrier.Path() + " has no stack " +
                        std::to_string(player->currentStack));
  // An empty source is no fault and ends quietly at the check for top below, whereas an entry
  // whose object is gone is reported and stays in the list.
  engine::GameObject* top = source.items.empty() ? nullptr : source.items.back().Get();
  if (!source.items.empty() && !top) return LoadingFault("the top item of the station's stack is gone");
  PickupItems* pickup = top ? top->GetComponent<PickupItems>() : nullptr;
  if (top && !pickup) return LoadingFault(top->Path() + " has no PickupItems");

  if (pickup) {
    // The spacing is changed before OffsetFor is called below, so the step for this very item is
    // taken after the change.
    if (pickup->ItemType == Helper::ItemType::Item4) player->stackData[0].offsetY = kItem4Spacing;
    if (pickup->ItemType == Helper::ItemType::Item7) player->stackData[0].offsetY = kItem7Spacing;
  }
  if (!top) return;

  obj = top;
  controller = player;
  lerpManager = column;
  const Helper::ItemType kind = pickup->ItemType;
  Helper::StackData& receiving = player->stackData[static_cast<size_t>(player->currentStack)];

  // Each item adds one here and TakeItemFromPlayer subtracts one, so the two must stay paired.
  column->Resolution += 1.0f;
  const float step = receiving.OffsetFor(kind);
  receiving.distanceY += step;
  const glm::vec3 base = column->StartPoint->position();
  engine::Transform* marker = column->Target->transform();
  // Only y accumulates; x and z return to the StartPoint, so the points stand straight above it. A
  // marker at height 1.0 with a step of 0.2 goes to 1.2.
  marker->SetPosition({base.x, marker->position().y + step, base.z});
  engine::Transform* columnTop = column->EndPoint.Get();
  columnTop->SetPosition({base.x, columnTop->position().y + step, base.z});
  source.distanceY = std::max(0.0f, source.distanceY - source.OffsetFor(kind));

  // Both column lists grow together so that one index means the same item in each;
  // TakeItemFromPlayer erases by that shared index.
  column->Colelction.push_back(base);
  source.items.pop_back();
  column->Colelctiongame.push_back(top);
  Vibrate();
  pickup->ApplyCarriedScale();

  engine::TweenManager& tweens = carrier.world()->tweens();
  engine::Transform* moving = top->transform();
  // The marker has to be raised before this, or the item would land one step too low.
  tweens.Jump(moving, marker->position(), kPlayerJumpPower, 1, animationSpeed).SetEase(engine::Ease::Linear);
  tweens.Rotate(moving, glm::vec3(0.0f), kMoveSeconds);

  // stackCount grows whichever stack receives the item, while receiving.count belongs to that
  // stack alone. The carrying limit and the follow speeds are read from stackCount.
  player->stackCount += 1;
  receiving.items.push_back(top);
  receiving.empty = false;
  receiving.count += 1;
}

// A worker has no column to keep in step: the item is parented to the tray and stacked by the
// tray's distanceY alone.
void StackManager::GiveToWorker(engine::GameObject& carrier, Helper::StackData& source) {
  if (source.items.empty()) return;
  engine::GameObject* top = source.items.back().Get();
  if (!top) return LoadingFault("the top item of the station's stack is gone");
  PickupItems* pickup = top->GetComponent<PickupItems>();
  if (!pickup) return LoadingFault(top->Path() + " has no PickupItems");
  Worker* worker = carrier.GetComponent<Worker>();
  Helper::StackData* tray = worker ? &worker->Data : nullptr;
  if (!tray) return LoadingFault("no worker stack is known for " + carrier.Path());
  engine::Transform* parent = tray->parent.Get();
  if (!parent) return LoadingFault("the stack of " + carrier.Path() + " has no parent");

  obj = top;
  const Helper::ItemType kind = pickup->ItemType;
  engine::Transform* moving = top->transform();
  // The parent is set before the tween, so that the local jump is measured from the tray.
  moving->SetParent(parent);
  engine::TweenManager& tweens = carrier.world()->tweens();
  // Uses the height before it is raised below: from height 0 with an offset of 0.3, the first item
  // lands at 0 and the second at 0.3.
  tweens.LocalJump(moving, {0.0f, tray->distanceY, 0.0f}, kWorkerJumpPower, 1, kMoveSeconds)
      .SetEase(engine::Ease::Linear);
  tweens.LocalRotate(moving, glm::vec3(0.0f), kMoveSeconds);
  pickup->ApplyCarriedScale();
  source.items.pop_back();
  tray->distanceY += tray->OffsetFor(kind);
  source.distanceY = std::max(0.0f, source.distanceY - source.OffsetFor(kind));
  tray->items.push_back(top);
  tray->count += 1;
}

// Stacks by height, with no limit on places. The item's own parent is not changed, only that of
// `position`, so a Local jump is measured in whatever parent the caller gave the item.
void StackManager::GenerateStack(engine::GameObject* item, engine::Transform* position,
                                 std::vector<Helper::StackData>& stackData, int currentStack,
                                 Helper::WorldSpace space) {
  constexpr const char* kWhat = "GenerateStack";
  if (!item) {
    engine::Log::Error(std::string(kWhat) + ": no item was given");
    return;
  }
  Helper::StackData* stack = StackAt(stackData, currentStack, kWhat, *item);
  // A bad index has already been logged by StackAt, so ItemOf is skipped and one fault gives one
  // line.
  PickupItems* pickup = stack ? ItemOf(*item, kWhat) : nullptr;
  if (!pickup) return;

  obj = item;
  if (engine::Transform* parent = stack->parent.Get(); position && parent) position->SetParent(parent);
  // Taken before distanceY grows, so this item lands on the present top and the growth serves the
  // next one.
  const glm::vec3 destination{stack->distanceX, stack->distanceY, stack->distanceZ};
  engine::TweenManager& tweens = item->world()->tweens();
  engine::Transform* moving = item->transform();
  if (space == Helper::WorldSpace::Local)
    tweens.LocalJump(moving, destination, kLocalPlacePower, 1, kMoveSeconds).SetEase(engine::Ease::InOutBack);
  else
    tweens.Jump(moving, destination, kGlobalPlacePower, 1, kMoveSeconds).SetEase(engine::Ease::InOutBack);
  tweens.LocalRotate(moving, glm::vec3(0.0f), kMoveSeconds);
  pickup->SquashOnLanding(kMoveSeconds);

  stack->items.push_back(item);
  // Two items of a listed kind with an offset of 0.25 land at 0 and 0.25 when starting from height
  // 0; two of a kind in the default branch both land at 0.
  switch (pickup->ItemType) {
    case Helper::ItemType::Item:
    case Helper::ItemType::Item2:
    case Helper::ItemType::Item3:
    case Helper::ItemType::Item4:
    case Helper::ItemType::Item5:
    case Helper::ItemType::ItemPackage:
    case Helper::ItemType::Garbage:
      stack->distanceY += stack->OffsetFor(pickup->ItemType);
      break;
    default:  // the other kinds lie at the same height
      break;
  }
  stack->empty = false;
  stack->count += 1;
}

// Places by index, not by height: with 2 items present the next goes to RackPlace[2]. This holds
// only while items are removed from the back, since a gap in the middle would send a new item to
// an occupied place.
void StackManager::GenerateStackAtRack(engine::GameObject* item, engine::Transform* position,
                                       std::vector<Helper::StackData>& stackData, int currentStack,
                                       Helper::WorldSpace space, Helper::AreaType type) {
  constexpr const char* kWhat = "GenerateStackAtRack";
  if (!item) {
    engine::Log::Error(std::string(kWhat) + ": no item was given");
    return;
  }
  Helper::StackData* stack = StackAt(stackData, currentStack, kWhat, *item);
  PickupItems* pickup = stack ? ItemOf(*item, kWhat) : nullptr;
  if (!pickup) return;
  const size_t n = stack->items.size();
  // Only a fault names where it happened: building the path on every placement cost an
  // allocation each time goods land on a shelf.
  auto at = [position] { return position ? " at " + position->gameObject()->Path() : std::string(); };
  if (n >= stack->RackPlace.size()) {
    engine::Log::Error(std::string(kWhat) + at() + ": no free place for " + item->Path() + " (" +
                       std::to_string(stack->RackPlace.size()) + " places, all taken); it stays where it is");
    return;
  }
  const engine::Transform* place = stack->RackPlace[n].Get();
  if (!place) {
    engine::Log::Error(std::string(kWhat) + at() + ": RackPlace " + std::to_string(n) + " is not set; " + item->Path() +
                       " stays where it is");
    return;
  }

  obj = item;
  // Both results feed a LocalJump, so the caller's parenting must match. Rack expects the item
  // under the same parent as the places; the other areas give a world position, which equals the
  // local one for an item without a parent.
  const glm::vec3 destination = type == Helper::AreaType::Rack ? place->localPosition() : place->position();
  // The space chooses only the jump power here, 4 or 2; unlike in GenerateStack it does not switch
  // between a local and a world jump.
  const float power = space == Helper::WorldSpace::Local ? kLocalPlacePower : kGlobalPlacePower;
  engine::TweenManager& tweens = item->world()->tweens();
  engine::Transform* moving = item->transform();
  tweens.LocalJump(moving, destination, power, 1, kMoveSeconds).SetEase(engine::Ease::InOutBack);
  tweens.LocalRotate(moving, glm::vec3(0.0f), kMoveSeconds);
  pickup->SquashOnLanding(kMoveSeconds);

  stack->items.push_back(item);
  // Raised for every kind, unlike in GenerateStack, although the places set the landing spot;
  // SandboxSink::Sell subtracts the same offset again.
  stack->distanceY += stack->OffsetFor(pickup->ItemType);
  stack->empty = false;
  stack->count += 1;
}

// Removes the last item of the player's pile and takes back what GiveToPlayer added to the column.
// The object is neither moved nor reparented. Null means that nothing was taken or that the item's
// object was already gone; in the second case its entry has still been removed.
engine::GameObject* StackManager::TakeItemFromPlayer(Stack_Controller& player, TrailingRate rate, bool lowerHeight) {
  constexpr const char* kWhat = "TakeItemFromPlayer";
  Helper::StackData* pile = player.CarriedStack(kWhat);
  if (!pile || pile->items.empty()) return nullptr;
  // Resolved before the pop, so a failure here leaves the pile whole.
  Helper::StackData* receiving = player.ReceivingStack(kWhat);
  if (!receiving) return nullptr;

  // Held as a Ref because the column search below compares it with the Ref entries there.
  const engine::Ref<engine::GameObject> taken = pile->items.back();
  pile->items.pop_back();
  engine::GameObject* item = taken.Get();
  const PickupItems* pickup = item ? item->GetComponent<PickupItems>() : nullptr;
  // An item that is gone or has no PickupItems still lowers the pile, by the offset for Item.
  const Helper::ItemType kind = pickup ? pickup->ItemType : Helper::ItemType::Item;
  controller = &player;
  obj = item;

  const float step = receiving->OffsetFor(kind);
  const bool emptied = pile->items.empty();
  // Without lowerHeight the heights and marker points stay put, while the lists, Resolution and
  // stackCount still shrink.
  if (lowerHeight) {
    receiving->distanceY = std::max(0.0f, receiving->distanceY - step);
    // A pile whose items were spaced by different rules (Item4, Item7) can leave a remainder.
    if (emptied) receiving->distanceY = 0.0f;
  }

  LerpManager* column = player.lerpManager.Get();
  lerpManager = column;
  if (column) {
    column->Resolution -= 1.0f;
    if (lowerHeight && column->StartPoint && column->EndPoint && column->Target) {
      const glm::vec3 base = column->StartPoint->position();
      const auto lower = [&](engine::Transform* point) {
        const float y = point->position().y;
        // A point stops at the StartPoint's height and returns exactly to it once the pile is
        // empty. With base 1.0 and step 0.2, a point at 1.6 goes to 1.4 and one at 1.1 goes to
        // 1.0.
        const float lowered = emptied || base.y >= y - step ? base.y : y - step;
        point->SetPosition({base.x, lowered, base.z});
      };
      lower(column->Target->transform());
      lower(column->EndPoint.Get());
    }
    // The column entry of the taken item: normally the top one, at the new pile size.
    std::vector<engine::Ref<engine::GameObject>>& carried = column->Colelctiongame;
    // The pop is already done, so the size is the old index of the taken item: a pile of 5 now
    // holds 4, and entry 4 is expected. If another item sits there, the search runs from the top
    // down, and an index equal to carried.size() means not found.
    size_t index = pile->items.size();
    if (index >= carried.size() || !(carried[index] == taken)) {
      index = carried.size();
      for (size_t i = carried.size(); i-- > 0;)
        if (carried[i] == taken) {
          index = i;
          break;
        }
    }
    if (index < carried.size()) {
      carried.erase(carried.begin() + static_cast<std::ptrdiff_t>(index));
      // Tested on its own, because this list may be shorter than the list of objects.
      if (index < column->Colelction.size())
        column->Colelction.erase(column->Colelction.begin() + static_cast<std::ptrdiff_t>(index));
    }
  }

  player.stackCount = std::max(0, player.stackCount - 1);
  // The rate sees the count after the removal; a null rate leaves the follow speed as it was.
  if (column && rate) column->RunTimeFollowSpeed = rate(player.stackCount);
  // Comes after the pile and the count have shrunk, so the carry animation is judged by what is
  // left.
  if (PlayerMovement* movement = player.GetComponent<PlayerMovement>()) movement->CheckCarrayState();
  return item;
}
