#include "game/zones/MachineUpgrade.h"

#include "engine/physics/Collider.h"
#include "engine/ui/WorldText.h"
#include "game/production/Machine.h"
#include "game/zones/ZoneLinks.h"

void MachineUpgrade::Reflect(engine::Reflector& r) {
  r.Field("machine", machine);
  r.Field("PriceText", PriceText);
  r.Field("BackgroundForFiller", BackgroundForFiller);
}

void MachineUpgrade::Start() {}
void MachineUpgrade::OnDisable() {}
void MachineUpgrade::OnTriggerEnter(engine::Collider&) {}
void MachineUpgrade::OnTriggerExit(engine::Collider&) {}
void MachineUpgrade::OnApplicationPause(bool) {}
void MachineUpgrade::OnApplicationQuit() {}
void MachineUpgrade::CheckUpgradeStatus() {}
void MachineUpgrade::ReductCash() {}
void MachineUpgrade::SaveRemaining() {}
std::string MachineUpgrade::PriceKey() const { return {}; }
