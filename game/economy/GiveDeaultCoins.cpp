#include "game/economy/GiveDeaultCoins.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "game/core/FirstRunSeeds.h"
#include "game/economy/CashGenerator.h"

void GiveDeaultCoins::Start() {
  if (!FirstRunSeeds::StarterCashDue()) return;
  CashGenerator* pile = GetComponent<CashGenerator>();
  if (!pile) {
    engine::Log::Error("GiveDeaultCoins on " + gameObject()->Path() + ": no CashGenerator on the same object");
    return;
  }
  // The pile may start after this component: its restore must have run before topping up.
  pile->Prepare();
  for (int i = pile->notesOnPile(); i < Amount; ++i) pile->AddCash(1);
}
