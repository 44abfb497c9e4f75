// A machine's content fields. The machine sits below the shop registry it belongs to, so its
// fields are listed here, where StoreManager can be seen and "storeManager" is checked against
// its type like every other reference.
#include "engine/anim/Animator.h"
#include "engine/scene/GameObject.h"
#include "game/production/ItemTruck.h"
#include "game/production/Machine.h"
#include "game/selling/StoreManager.h"

void Machine::Reflect(engine::Reflector& r) {
  r.Field("storeManager", storeManager);
  r.Field("MachineData", MachineData.source);
  r.Field("StackPosition", StackPosition);
  r.Field("GeneratePosition", GeneratePosition);
  r.Field("StartPosition", StartPosition);
  r.Field("itemType", itemType);
  r.Field("stackData", stackData);
  r.Field("MaxObject", MaxObject);
  r.Field("MachineAnimator", MachineAnimator);
  r.Field("MachineSound", MachineSound);
  r.Field("TimeToProduceItem", TimeToProduceItem);
  r.Field("machineID", machineID);
  r.Field("UpgradeEffects", UpgradeEffects);
  r.Field("Truck", Truck);
  r.Field("isTruckNeedForItem", isTruckNeedForItem);
  r.Field("needTruckInstant", needTruckInstant);
}
