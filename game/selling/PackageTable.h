#pragma once
// The packaging table: moves loose goods from its ingredients counter one by one into an open
// box, and when the box holds four closes it and puts it on the pickup pile, where the player
// and the workers take boxes to the drive-thru counter.
//
// One packing routine at a time (isPackageProcessRoutine). Each step sends the counter's top
// good into the box's next slot (a 0.5 s jump; the good is hidden on landing and the slot's
// content shown) and then waits TimeToSalePerItem seconds (3 by default; the package-table
// upgrade zone writes its level's time into Instance). The fourth good closes the box
// ("CloseBox"), which lands on the pile 1 s after that good did; the next box is spawned 1 s
// after the routine ends. When the counter runs dry the routine ends with the box still open,
// its filled slots kept, and the hub's OnUpdatePackageTable (raised when a drop onto a counter
// ends) starts it again on the same box.
//
// Nothing of the table or the pile is stored: a restart begins with an empty open box. The
// goods waiting on the ingredients counter are its own saved count, and boxes that reached a
// counter come back closed with the counter's count; a box on the pile, in the open box or
// carried is not kept.
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/InstanceSlot.h"

namespace engine {
class Animator;
}

class Counter;
class PackageItem;
class PackagePickup;

class PackageTable final : public engine::Behaviour {
  ENGINE_COMPONENT(PackageTable)

 public:
  static constexpr int kSlots = 4;  // goods in a box

  // The table created last; the package-table upgrade zone writes its time here.
  static inline engine::InstanceSlot<PackageTable> Instance;

  // ---- content ------------------------------------------------------------------------------
  engine::Ref<Counter> IngredientsStack;  // its stackData[0] holds the goods; its Guide asks for more
  engine::Ref<PackagePickup> PickupStack;
  engine::Ref<engine::Transform> BoxGeneratePosition;   // new boxes are spawned as its child
  engine::Ref<engine::Transform> BoxPlaced;             // placement marker handed to the pile's placing
  float TimeToSalePerItem = 3.0f;                       // seconds between two goods into the box
  engine::Ref<engine::Animator> PackageWorkerAnimator;  // the packer figure: "Work" while packing
  float TimeToGenerate = 2.0f;                          // configured, not used

  // ---- run time -----------------------------------------------------------------------------
  engine::Ref<engine::GameObject> Box;  // the open box being filled
  int currentBoxCounter = 0;            // slots of the open box already filled (0..3)
  bool isPackageProcessRoutine = false;
  engine::RoutineHandle PackageProcessRoutine;
  engine::Ref<engine::GameObject> LastObj;  // the good flying into the box

  void Reflect(engine::Reflector& r) override;
  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void OnDisable() override;

  // A new open box from the catalogue's ItemPackage template under BoxGeneratePosition, and
  // the packing routine on it.
  void GenerateBox();
  // Starts the packing routine on the current box unless it runs.
  void StartPackageProcess();
  void StopPackageProcess();
  // The listener of the hub's OnUpdatePackageTable: new goods may have arrived.
  void CallDelegateProgressProcess() { StartPackageProcess(); }

  // Goods sent into the open box so far, landed or still flying.
  int GoodsSentIntoBox() const { return sent_; }

  static constexpr const char* kGenerateBoxName = "GenerateBox";

 private:
  engine::Routine PackageProcess();
  // The good `good` has landed in slot `slot` of `box`.
  void Landed(engine::Ref<engine::GameObject> good, engine::Ref<engine::GameObject> box, int slot);
  // The closed box goes onto the pickup pile.
  void PutOnPile(engine::Ref<engine::GameObject> box);
  bool BoxComplete() const;
  // Four slots, all set: a box the table can fill.
  static bool Fillable(const PackageItem* slots);
  void Listen(bool on);
  std::string Where() const;

  int sent_ = 0;  // goods sent into the open box: the next one takes slot sent_
  bool listening_ = false;
  bool warnedBadBox_ = false;  // the box template's fault is said once, not at every wake
};
