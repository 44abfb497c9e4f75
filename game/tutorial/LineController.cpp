/*
 * Picks a target from the stored tutorial step at every update and stretches a two-point line from
 * the player to it. Update gets a member function from OperationForStep; that function hands one
 * target field to PointAt, which turns the holder, sets the line's far end and sets canDraw, while
 * Hide clears it. The rest of Update reads canDraw to choose the widths and, when drawing, moves
 * the holder and writes the near end. Awake comes first, since it finds the player and gives the
 * line its points.
 */
#include "game/tutorial/LineController.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/core/GlobalData.h"
#include "game/tutorial/TutorialSteps.h"

namespace {

constexpr int kHeadChild = 0;
constexpr int kAnchorChild = 1;
constexpr int kFreeItemStep = 11;

}  // namespace

void LineController::Reflect(engine::Reflector& r) {
  r.Field("arrow", arrow);
  r.Field("offset", offset);
  r.Field("registrationPoint", registrationPoint);
  r.Field("passportPoint", passportPoint);
  r.Field("busStopPoint", busStopPoint);
  r.Field("cashPoint", cashPoint);
  r.Field("upgradePoint", upgradePoint);
  r.Field("arrivalCounterPoint", arrivalCounterPoint);
  r.Field("cashierHirePoint", cashierHirePoint);
  r.Field("shop1Rack2", shop1Rack2);
  r.Field("freeItemObject", freeItemObject);
  r.Field("stackCollectPoint", stackCollectPoint);
  r.Field("shop1Rack3", shop1Rack3);
  r.Field("stackRemovePoint", stackRemovePoint);
  r.Field("shop3Door", shop3Door);
  r.Field("addpassengerPoint", addpassengerPoint);
  r.Field("stackGarbagePoint", stackGarbagePoint);
  r.Field("arrivalCashPoint", arrivalCashPoint);
  r.Field("hireWorkerPoint", hireWorkerPoint);
  r.Field("line", line);
  r.Field("canDraw", canDraw);
}

void LineController::Awake() {
  if (!instance) instance = this;
  if (engine::World* w = world())
    if (engine::GameObject* body = w->FindWithTag("Player")) player = body->transform();
  // PointAt writes point 1 and Update writes point 0, so the ribbon needs at least two; one
  // configured with more keeps its count.
  if (engine::LineRenderer* ribbon = line.Get())
    if (ribbon->positionCount() < 2) ribbon->SetPositionCount(2);
}

// The first Update settles the flag again through PointAt or Hide before reading it.
void LineController::Start() { canDraw = true; }

// Names the operation without running it, so Update can check the step's object first. Step 7, for
// example, gives StartToItemSale, which points at upgradePoint; steps 6 and 15 to 20 fall through
// to nullptr.
LineController::TargetOperation LineController::OperationForStep(int step) {
  switch (step) {
    case 2:
      return &LineController::StartToBillCounter;
    case 3:
      return &LineController::StartToItemRackCounter;
    case 4:
      return &LineController::StartToItemPickup;
    case 5:
      return &LineController::StartToItemDrop;
    case 7:
      return &LineController::StartToItemSale;
    case 8:
      return &LineController::StartToItemMoneyCollection;
    case 9:
      return &LineController::StartToItemHireCashier;
    case 10:
      return &LineController::StartToShop1Rack2;
    case kFreeItemStep:
      // Read again at every update, so the line goes as soon as the value leaves zero, even if the
      // stored step is still 11.
      return GlobalData::FreeItemTutorial == 0.0f ? &LineController::StartToFreeItems : nullptr;
    case 12:
      return &LineController::StartToHRHiring;
    case 13:
      return &LineController::StartToShop1Rack3;
    case 14:
      return &LineController::StartToNextShop;
    case 21:
      return &LineController::StartToThirdShop;
    default:
      return nullptr;
  }
}

void LineController::Update() {
  const int step = TutorialSteps::StoredStep();
  if (!TutorialSteps::Inside(*world(), step)) {
    Hide();
    return;
  }
  engine::GameObject* stepObject = TutorialSteps::ObjectOf(*world(), step);
  TargetOperation operation = OperationForStep(step);
  // The step's object only decides whether to draw; the line ends at the operation's own target,
  // which is a separate field.
  if (stepObject && stepObject->activeInHierarchy() && operation) {
    (this->*operation)();
  } else {
    Hide();
  }

  engine::LineRenderer* ribbon = line.Get();
  // Tested after the operation has run, because PointAt itself calls Hide when its target is
  // empty.
  if (!canDraw) {
    if (ribbon) ribbon->startWidth = ribbon->endWidth = 0.0f;
    return;
  }
  if (ribbon) {
    ribbon->startWidth = kStartWidth;
    ribbon->endWidth = kEndWidth;
  }
  ShowHead(true);
  engine::Transform* holder = arrow.Get();
  engine::Transform* body = player.Get();
  // The body's world position: it is a child of the player's rig, whose local position is
  // only its offset from the rig.
  if (holder && body) holder->SetPosition(body->position() + offset);
  // The anchor is a child of the holder, so it is read after the holder has moved; read earlier,
  // the line would start at the previous frame's place.
  if (holder && ribbon)
    if (engine::Transform* anchor = holder->GetChild(kAnchorChild)) ribbon->SetPosition(0, anchor->position());
}

// Sets the far end only. Called from outside Update, its effect lasts until the next Update, which
// chooses again from the stored step.
void LineController::PointAt(engine::Transform* target) {
  if (!target) {  // a target the scene left empty draws nothing
    Hide();
    return;
  }
  canDraw = true;
  const glm::vec3 at = target->position();
  if (engine::Transform* holder = arrow.Get()) holder->LookAt(at);
  ShowHead(true);
  if (engine::LineRenderer* ribbon = line.Get()) {
    ribbon->SetPosition(1, at);
    ribbon->SetEnabled(true);
  }
}

void LineController::Hide() {
  canDraw = false;
  if (engine::LineRenderer* ribbon = line.Get()) ribbon->SetEnabled(false);
  ShowHead(false);
}

// Switches the head alone, not the holder, so the anchor beside it is not switched off with it.
void LineController::ShowHead(bool show) {
  if (engine::Transform* holder = arrow.Get())
    if (engine::Transform* head = holder->GetChild(kHeadChild)) head->gameObject()->SetActive(show);
}

void LineController::StartToBillCounter() { PointAt(registrationPoint.Get()); }
void LineController::StartToItemRackCounter() { PointAt(passportPoint.Get()); }
void LineController::StartToItemPickup() { PointAt(busStopPoint.Get()); }
void LineController::StartToItemDrop() { PointAt(cashPoint.Get()); }
void LineController::StartToItemSale() { PointAt(upgradePoint.Get()); }
void LineController::StartToItemMoneyCollection() { PointAt(arrivalCounterPoint.Get()); }
void LineController::StartToItemHireCashier() { PointAt(cashierHirePoint.Get()); }
void LineController::StartToShop1Rack2() { PointAt(shop1Rack2.Get()); }
void LineController::StartToFreeItems() { PointAt(freeItemObject.Get()); }
void LineController::StartToHRHiring() { PointAt(stackCollectPoint.Get()); }
void LineController::StartToShop1Rack3() { PointAt(shop1Rack3.Get()); }
void LineController::StartToNextShop() { PointAt(stackRemovePoint.Get()); }
void LineController::StartToThirdShop() { PointAt(shop3Door.Get()); }
void LineController::StartToSecondShop() { PointAt(addpassengerPoint.Get()); }
