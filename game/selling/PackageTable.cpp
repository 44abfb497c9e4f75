#include "game/selling/PackageTable.h"

#include <algorithm>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "engine/tween/TweenManager.h"
#include "game/core/DataHandler.h"
#include "game/core/GlobalData.h"
#include "game/core/GlobalEvents.h"
#include "game/core/ShopContext.h"
#include "game/player/PickupItems.h"
#include "game/player/StackManager.h"
#include "game/production/PackageItem.h"
#include "game/production/PackagePickup.h"
#include "game/selling/Counter.h"
#include "game/tutorial/GameFlowManager.h"

namespace {
constexpr float kIntoBoxSeconds = 0.5f;     // a good's jump into its slot, its turn and growth
constexpr float kIntoBoxPower = 2.0f;       // jump height, box units
constexpr float kGoodScaleInBox = 3.0f;     // the box template is a third of the goods' scale
constexpr float kHiddenGoodSeconds = 2.0f;  // a landed good is destroyed this much later
constexpr float kToPileSeconds = 1.0f;      // a closed box waits this long before it goes to the pile
constexpr float kNextBoxSeconds = 1.0f;     // after the routine ends on a complete box
constexpr const char* kToPileName = "BoxToPile";
}  // namespace

void PackageTable::Reflect(engine::Reflector& r) {
  r.Field("IngredientsStack", IngredientsStack);
  r.Field("PickupStack", PickupStack);
  r.Field("BoxGeneratePosition", BoxGeneratePosition);
  r.Field("BoxPlaced", BoxPlaced);
  r.Field("TimeToSalePerItem", TimeToSalePerItem, engine::Limits{0.0, 3600.0});
  r.Field("PackageWorkerAnimator", PackageWorkerAnimator);
  r.Field("TimeToGenerate", TimeToGenerate);
}

std::string PackageTable::Where() const { return "PackageTable on " + gameObject()->Path(); }

void PackageTable::Awake() { Instance = this; }

void PackageTable::OnEnable() {
  Listen(true);
  // Shown again: goods may have arrived while it was hidden and raised nothing it heard.
  if (started()) StartPackageProcess();
}

void PackageTable::OnDisable() {
  Listen(false);
  // The engine ends a hidden object's routines; the flag follows, so it starts again.
  isPackageProcessRoutine = false;
  PackageProcessRoutine.Reset();
}

void PackageTable::Listen(bool on) {
  if (on == listening_) return;
  listening_ = on;
  const GlobalEvents::Handler handler = GlobalEvents::Handler::Of<&PackageTable::CallDelegateProgressProcess>(this);
  if (on)
    GlobalEvents::SubscribeOnUpdatePackageTable(handler);
  else
    GlobalEvents::UnsubscribeOnUpdatePackageTable(handler);
}

void PackageTable::Start() {
  if (!IngredientsStack) engine::Log::Error(Where() + ": IngredientsStack is not set; nothing is packed");
  if (!PickupStack) engine::Log::Error(Where() + ": PickupStack is not set; full boxes stay on the table");
  if (!BoxGeneratePosition) engine::Log::Error(Where() + ": BoxGeneratePosition is not set; no box is made");
  GenerateBox();
}

void PackageTable::GenerateBox() {
  engine::Transform* at = BoxGeneratePosition.Get();
  if (!at) return;
  DataHandler* catalogue = DataHandler::Instance.get();
  const engine::GameObject* prefab =
      catalogue ? catalogue->GetObjectAgainstType(Helper::ItemType::ItemPackage) : nullptr;
  if (!prefab) {
    engine::Log::Error(Where() + ": the catalogue has no ItemPackage template; no box is made");
    return;
  }
  engine::GameObject* box = world()->Instantiate(*prefab, at);
  box->transform()->SetLocalPosition(glm::vec3(0.0f));
  box->transform()->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  const PackageItem* slots = box->GetComponent<PackageItem>();
  if (!Fillable(slots) && !warnedBadBox_) {
    const auto filled = slots ? std::count_if(slots->items.begin(), slots->items.end(),
                                              [](const engine::Ref<engine::GameObject>& s) { return s.Get(); })
                              : 0;
    warnedBadBox_ = true;
    engine::Log::Error(Where() + ": the ItemPackage template " + prefab->name() +
                       (slots ? " has " + std::to_string(filled) + " of its " + std::to_string(kSlots) + " slots set"
                              : " has no PackageItem") +
                       "; nothing is packed into it");
  }
  Box = box;
  currentBoxCounter = 0;
  sent_ = 0;
  StartPackageProcess();
}

void PackageTable::StartPackageProcess() {
  if (isPackageProcessRoutine || !isActiveAndEnabled()) return;
  isPackageProcessRoutine = true;
  PackageProcessRoutine = StartRoutine(PackageProcess());
}

void PackageTable::StopPackageProcess() {
  StopRoutine(PackageProcessRoutine);
  isPackageProcessRoutine = false;
  if (engine::Animator* packer = PackageWorkerAnimator.Get()) packer->SetBool("Work", false);
}

bool PackageTable::Fillable(const PackageItem* slots) {
  constexpr size_t kNeeded = kSlots;
  if (!slots || slots->items.size() < kNeeded) return false;
  for (size_t i = 0; i < kNeeded; ++i)
    if (!slots->items[i].Get()) return false;
  return true;
}

bool PackageTable::BoxComplete() const {
  const engine::GameObject* box = Box.Get();
  const PackageItem* slots = box ? box->GetComponent<PackageItem>() : nullptr;
  return slots && slots->isComplete;
}

engine::Routine PackageTable::PackageProcess() {
  // The ingredients counter puts its saved goods back in its own start. A table that starts
  // first would find it empty and sleep until the next drop, leaving the restored goods.
  while (const Counter* c = IngredientsStack.Get()) {
    if (c->started() || !c->gameObject()->activeInHierarchy()) break;
    co_await engine::NextFrame{};
  }
  const engine::Ref<engine::GameObject> box = Box;
  while (true) {
    Counter* counter = IngredientsStack.Get();
    engine::GameObject* open = box.Get();
    PackageItem* slots = open ? open->GetComponent<PackageItem>() : nullptr;
    // A box with a slot missing is never filled (its template's fault, reported once): its
    // goods would be lost in a box that cannot close.
    if (!counter || counter->stackData.empty() || counter->ItemCount() == 0 || !Fillable(slots) || slots->isComplete ||
        sent_ >= kSlots)
      break;
    Helper::StackData& goods = counter->stackData[0];
    const engine::Ref<engine::GameObject> good = goods.items.back();
    goods.items.pop_back();
    goods.distanceY = std::max(0.0f, goods.distanceY - goods.offsetY);
    counter->SaveCount();
    counter->CheckMaxStatus();
    const int slot = sent_;
    sent_ += 1;
    if (engine::Animator* packer = PackageWorkerAnimator.Get()) packer->SetBool("Work", true);
    if (engine::GameObject* moving = good.Get()) {
      LastObj = moving;
      if (PickupItems* pickup = moving->GetComponent<PickupItems>()) pickup->EndSquash();
      engine::Transform* t = moving->transform();
      t->SetParent(open->transform(), true);
      engine::TweenManager& tweens = world()->tweens();
      const engine::Ref<PackageTable> self = this;
      tweens
          .LocalJump(t, slots->items[static_cast<size_t>(slot)]->transform()->localPosition(), kIntoBoxPower, 1,
                     kIntoBoxSeconds)
          .SetEase(engine::Ease::InOutBack)
          .OnComplete([self, good, box, slot] {
            if (PackageTable* table = self.Get()) table->Landed(good, box, slot);
          });
      tweens.LocalRotate(t, glm::vec3(0.0f), kIntoBoxSeconds);
      tweens.Scale(t, glm::vec3(kGoodScaleInBox), kIntoBoxSeconds);
    } else {
      // Counted and popped, but gone: its slot is filled as if it had landed, so the box
      // still closes after four.
      engine::Log::Error(Where() + ": good " + std::to_string(slot + 1) + " of the box on " +
                         counter->gameObject()->Path() + " is gone; its slot is filled without it");
      Landed(good, box, slot);
    }
    co_await engine::Seconds{TimeToSalePerItem};
  }
  // With a short time per good the loop can end before the last good has landed: the box
  // closes when it does, and the next box must wait for that.
  while (sent_ >= kSlots && box.Get() && !BoxComplete()) co_await engine::NextFrame{};

  if (Counter* counter = IngredientsStack.Get())
    if (engine::GameObject* guide = counter->Guide.Get()) guide->SetActive(counter->ItemCount() == 0);
  isPackageProcessRoutine = false;
  PackageProcessRoutine.Reset();
  if (engine::Animator* packer = PackageWorkerAnimator.Get()) packer->SetBool("Work", false);

  if (BoxComplete() && !IsInvoking(kGenerateBoxName)) {
    Invoke(kGenerateBoxName, kNextBoxSeconds, [this] { GenerateBox(); });
    if (GlobalData::DoneItemTutorialForPackageTable.get() == 0) {
      GlobalData::DoneItemTutorialForPackageTable = 1;
      if (GameFlowManager* flow = game::ShopContext::Of(*world()).Tutorial().Get()) flow->MakeGameFlow();
    }
  }
}

void PackageTable::Landed(engine::Ref<engine::GameObject> good, engine::Ref<engine::GameObject> box, int slot) {
  if (engine::GameObject* landed = good.Get()) {
    landed->SetActive(false);
    world()->Destroy(landed, kHiddenGoodSeconds);
  }
  engine::GameObject* open = box.Get();
  PackageItem* slots = open ? open->GetComponent<PackageItem>() : nullptr;
  if (!slots) return;
  if (slot >= 0 && static_cast<size_t>(slot) < slots->items.size())
    if (engine::GameObject* content = slots->items[static_cast<size_t>(slot)].Get()) content->SetActive(true);
  if (box == Box) currentBoxCounter += 1;
  if (slot + 1 < kSlots) return;
  if (box == Box) currentBoxCounter = 0;
  slots->isComplete = true;
  PackagePickup* pile = PickupStack.Get();
  engine::Transform* holder = pile && !pile->stackData.empty() ? pile->stackData[0].parent.Get() : nullptr;
  if (holder) open->transform()->SetParent(holder, true);
  if (engine::Animator* animator = open->GetComponent<engine::Animator>()) animator->SetTrigger("CloseBox");
  if (!holder) {
    engine::Log::Error(Where() + ": no pickup pile to put the full box " + open->Path() + " on; it stays here");
    return;
  }
  Invoke(kToPileName, kToPileSeconds, [this, box] { PutOnPile(box); });
}

void PackageTable::PutOnPile(engine::Ref<engine::GameObject> box) {
  engine::GameObject* full = box.Get();
  PackagePickup* pile = PickupStack.Get();
  if (!full || !pile || pile->stackData.empty()) return;
  StackManager::Instance()->GenerateStack(full, BoxPlaced.Get(), pile->stackData, 0, Helper::WorldSpace::Local);
}
