/*
 * Holds the queue steps of a sale point as free functions that keep no state: the queue, counter,
 * manager and line offsets are passed in by the caller. A customer is picked by ServableHead,
 * taken off the rack's queue by ReleaseHead and later sent to its place by WalkToLine. ReleaseHead
 * must come before WalkToLine, because the place is worked out from a line that already includes
 * the customer.
 */
#include "game/selling/SaleQueue.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/graphics/SpriteRenderer.h"
#include "engine/scene/World.h"
#include "game/core/GlobalData.h"
#include "game/core/ShopContext.h"
#include "game/selling/Counter.h"
#include "game/selling/CustomerManager.h"
#include "game/selling/CustomerMovement.h"
#include "game/selling/StoreManager.h"
#include "game/tutorial/GameFlowManager.h"

namespace sale_queue {

namespace {
const engine::Color kGreen{0.0f, 1.0f, 0.0f, 1.0f};
const engine::Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};

void Hide(engine::GameObject* object) {
  if (object) object->SetActive(false);
}

std::string Who(const engine::Component& point) {
  return std::string(point.TypeName()) + " on " + point.gameObject()->Path();
}
}  // namespace

// Changes the queue as it looks: with two destroyed customers in front of A, both are dropped and
// A is returned. A destroyed customer behind a live one stays until it reaches the front.
CustomerMovement* Head(Queue& queue) {
  while (!queue.empty() && !queue.front()) queue.pop_front();
  return queue.empty() ? nullptr : queue.front().Get();
}

CustomerMovement* ServableHead(Queue& queue, const Counter* storage) {
  CustomerMovement* head = Head(queue);
  if (!head || !storage || storage->ItemCount() < 1) return nullptr;
  return head->CustomerCurrentStep == Helper::CurrentStep::OnCounter ? head : nullptr;
}

void SetPointColor(engine::GameObject* point, bool green) {
  if (engine::SpriteRenderer* sprite = point ? point->GetComponent<engine::SpriteRenderer>() : nullptr)
    sprite->color = green ? kGreen : kWhite;
}

void FirstSaleTutorial(engine::World& world) {
  if (GlobalData::SaleItemOnCounterTutorial.get() != 0) return;
  // Set before MakeGameFlow, so the flow sees the new values and later sales return at the test
  // above.
  GlobalData::SaleItemOnCounterTutorial = 1;
  GlobalData::SaleItemOnBillCounterTutorial = 1;
  if (GameFlowManager* flow = game::ShopContext::Of(world).Tutorial().Get()) flow->MakeGameFlow();
}

void ShowGuideWhenEmpty(const Counter* storage, const StoreManager* store) {
  if (!storage || storage->ItemCount() != 0) return;
  // The guide shown belongs to the store's sale counter, which need not be the counter that ran
  // empty.
  const Counter* first = store ? store->GetSaleCounter() : nullptr;
  if (engine::GameObject* guide = first ? first->Guide.Get() : nullptr) guide->SetActive(true);
}

CustomerManager* LineOwner(CustomerManager* own, const CustomerMovement& customer) {
  return own ? own : customer.customerManager.Get();
}

void ReleaseHead(Queue& queue, CustomerManager* own, const engine::Component& point) {
  CustomerMovement* c = Head(queue);
  if (!c) return;
  engine::Transform* self = c->transform();
  c->Goal = self;
  Hide(c->OrderPanel());
  Hide(c->NoSeatPanel());
  Hide(c->AngryEmoji.Get());
  c->CurrentState = Helper::AIState::Running;
  c->WalkTo(self->position());
  queue.pop_front();
  // Serving has counted this down to 0; an order of 3 is back at 3 here.
  c->TempOrderAmount = c->OrderAmount;  // what the bill counter counts
  CustomerManager* owner = LineOwner(own, *c);
  if (!owner) {
    engine::Log::Error(Who(point) + ": no CustomerManager to take " + c->gameObject()->Path() + " into the bill line");
    return;
  }
  if (c->multiPurchase)
    owner->PurchaseAgain(c);
  else
    owner->CustomerQueueOnCounter.push_back(c);
}

void NextLinePlace(const CustomerManager* owner, float& posX, float& posZ) {
  // With neither axis flag set, or no owner, the offsets keep their earlier values; X wins if both
  // are set. The newest customer is counted, so 3 in line at a spacing of 2 gives k = 2 and an
  // offset of 4. The max keeps an empty line at k = 0 instead of wrapping the unsigned size.
  if (!owner) return;
  // One spacing per customer ahead in the line.
  const float k = static_cast<float>(std::max<size_t>(owner->CustomerQueueOnCounter.size(), 1) - 1);
  if (owner->QueueXOffset) {
    posX = owner->billCounterQueueXOffset * k;
    posZ = 0.0f;
  } else if (owner->QueueZOffset) {
    posZ = owner->billCounterQueueZOffset * k;
    posX = 0.0f;
  }
}

void WalkToLine(CustomerMovement& c, const engine::Ref<engine::Transform>& billCounterPosition, float& posX,
                float& posZ, CustomerManager* own, const engine::Component& point) {
  c.gameObject()->SetActive(true);
  Hide(c.OrderPanel());
  c.CustomerCurrentStep = Helper::CurrentStep::OnEnter;
  c.Goal = billCounterPosition;
  NextLinePlace(LineOwner(own, c), posX, posZ);
  const engine::Transform* till = billCounterPosition.Get();
  if (!till) {
    engine::Log::Error(Who(point) + ": billCounterPosition is not set; " + c.gameObject()->Path() +
                       " has no place in the bill line");
  } else {
    c.CurrentState = Helper::AIState::Running;
    c.WalkTo(till->position() + glm::vec3(posX, 0.0f, posZ));
  }
  c.OnBillCounter = true;
  // Called last, once the customer's step, goal and OnBillCounter are set, and also when there is
  // no till to walk to.
  if (CustomerManager* owner = LineOwner(own, c)) owner->CheckPeekCustomerState();
}

}  // namespace sale_queue
