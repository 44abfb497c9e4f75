#include "game/zones/UpgradeNode.h"

#include "engine/physics/Collider.h"
#include "engine/ui/WorldText.h"
#include "game/zones/ZoneLinks.h"

void UpgradeNode::Reflect(engine::Reflector& r) {
  r.Field("Node", Node);
  r.Field("Prices", Prices);
  r.Field("TimeToPerformTask", TimeToPerformTask);
  r.Field("MaxUpgrade", MaxUpgrade);
  r.Field("UpgradeEffects", UpgradeEffects);
  r.Field("PriceText", PriceText);
  r.Field("BackgroundForFiller", BackgroundForFiller);
}

void UpgradeNode::Start() {}
void UpgradeNode::OnDisable() {}
void UpgradeNode::OnTriggerEnter(engine::Collider&) {}
void UpgradeNode::OnTriggerExit(engine::Collider&) {}
void UpgradeNode::OnApplicationPause(bool) {}
void UpgradeNode::OnApplicationQuit() {}
void UpgradeNode::CheckUpgradeStatus() {}
void UpgradeNode::ReductCash() {}
void UpgradeNode::SaveRemaining() {}
std::string UpgradeNode::PriceKey() const { return {}; }
