/*
 * Keeps the counts and heights of a carrier's stacks and lets the carrier pick up an item by
 * touch. AddStack works on the stack that currentStack selects, through ReceivingStack, while
 * CarriedStack and CarriedCount read index 0, so they speak of the same pile only while
 * currentStack is 0. An accepted item changes stackCount, the stack's height, its item list and
 * its own count together, and later steps rely on these staying in agreement.
 */
#include "game/player/Stack_Controller.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/core/Ranges.h"
#include "game/player/LerpManager.h"

void Stack_Controller::Reflect(engine::Reflector& r) {
  r.Field("stackData", stackData);
  r.Field("currentStack", currentStack);
  r.Field("stackCount", stackCount);
  r.Field("CheckMaxStack", CheckMaxStack);
  r.Field("maxStack", maxStack, ranges::kPool);
  r.Field("hasStack", hasStack);
  r.Field("lerpManager", lerpManager);
  r.Field("targetPos", targetPos);
  r.Field("stackShape", stackShape);
  r.Field("MaxObject", MaxObject);
}

void Stack_Controller::Awake() { instance = this; }

Helper::StackData* Stack_Controller::ReceivingStack(const char* what) {
  if (currentStack >= 0 && static_cast<size_t>(currentStack) < stackData.size())
    return &stackData[static_cast<size_t>(currentStack)];
  engine::Log::Error(std::string(what) + ": Stack_Controller on " + gameObject()->Path() + " has no stack " +
                     std::to_string(currentStack) + " (currentStack) among its " + std::to_string(stackData.size()) +
                     " stacks");
  return nullptr;
}

Helper::StackData* Stack_Controller::CarriedStack(const char* what) {
  if (!stackData.empty()) return &stackData[0];
  engine::Log::Error(std::string(what) + ": Stack_Controller on " + gameObject()->Path() + " has no stacks");
  return nullptr;
}

int Stack_Controller::CarriedCount() const {
  return stackData.empty() ? 0 : static_cast<int>(stackData[0].items.size());
}

void Stack_Controller::AddStack(engine::Transform* t) {
  if (!t) {
    engine::Log::Error("AddStack: Stack_Controller on " + gameObject()->Path() + " was given no item");
    return;
  }
  // Tested before this item is counted: with maxStack 5 a pickup is still taken at stackCount 5
  // and refused at 6.
  if (maxStack < stackCount) return;
  Helper::StackData* stack = ReceivingStack("AddStack");
  if (!stack) return;
  // A filled stack refuses before anything is counted, so stackCount never runs ahead of
  // the items actually carried.
  if (stack->filled) return;
  stackCount += 1;
  // Raised before the jump, which aims at the new top: from 0.5 with an offsetY of 0.25, the item
  // lands at 0.75.
  stack->distanceY += stack->offsetY;

  engine::TweenManager& tweens = world()->tweens();
  tweens.Jump(t, {targetPos.x + 0.5f, stack->distanceY, targetPos.z}, 3.0f, 1, 0.25f).SetEase(engine::Ease::Linear);
  tweens.Rotate(t, glm::vec3(0.0f), 0.5f);
  // Four yoyo legs, an even number, bring the item back to the scale it started with.
  tweens.Scale(t, t->localScale().x + 0.2f, 0.2f).SetEase(engine::Ease::InOutBack).SetLoops(4, engine::LoopType::Yoyo);

  stack->items.push_back(t->gameObject());
  if (LerpManager* lerp = lerpManager.Get()) lerp->Resolution = static_cast<float>(stack->items.size());
  stack->empty = false;
  stack->count += 1;
  hasStack = true;
}
