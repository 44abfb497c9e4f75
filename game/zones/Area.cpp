#include "game/zones/Area.h"

#include "engine/physics/Collider.h"
#include "engine/scene/World.h"
#include "engine/ui/WorldText.h"
#include "game/zones/ZoneLinks.h"

void Area::Reflect(engine::Reflector& r) {
  r.Field("Type", Type);
  r.Field("shopname", shopname);
  r.Field("Price", Price);
  r.Field("PriceText", PriceText);
  r.Field("UnLockedObject", UnLockedObject);
  r.Field("AreaObject", AreaObject);
  r.Field("BackgroundForFiller", BackgroundForFiller);
  r.Field("AreaAnimationPosition", AreaAnimationPosition);
  r.Field("LooakAtCharacter", LooakAtCharacter);
  r.Field("DummyCashArea", DummyCashArea);
}

void Area::Start() {}
void Area::OnDisable() {}
void Area::OnTriggerEnter(engine::Collider&) {}
void Area::OnTriggerExit(engine::Collider&) {}
void Area::OnApplicationPause(bool) {}
void Area::OnApplicationQuit() {}
void Area::CheckAreaStatus() {}
void Area::ReductCrrency() {}
void Area::CameraResetAfterShopUnlock() {}
void Area::SaveRemaining() {}
