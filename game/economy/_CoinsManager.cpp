/*
 * Applies currency events to the stored balances. Start subscribes the two handlers to the world's
 * event hub and OnDestroy removes them; in between, each event finds its balance, writes the
 * clamped result and then asks for the labels to be redrawn.
 */
#include "game/economy/_CoinsManager.h"

#include <limits>

#include "engine/scene/World.h"
#include "game/core/GlobalData.h"
#include "game/core/GlobalEvents.h"

namespace {

// The stored balance of a currency, or nullptr for a value that names none.
const GlobalData::IntProperty* BalanceOf(Helper::CurrencyTypes type) {
  switch (type) {
    case Helper::CurrencyTypes::Cash: return &GlobalData::Cash;
    case Helper::CurrencyTypes::Diamonds: return &GlobalData::Diamond;
    case Helper::CurrencyTypes::Coins: return &GlobalData::Coins;
  }
  return nullptr;
}

// Balances are 32-bit: a sum beyond the range stops at its end rather than wrapping round.
int Saturated(long long value) {
  // For example, 2147483600 + 100 stops at 2147483647.
  if (value > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (value < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(value);
}

}  // namespace

void _CoinsManager::Awake() {
  if (!Instance) Instance = this;
}

void _CoinsManager::Start() {
  GlobalEvents::InvokeUpdateCurrencyText();
  GlobalEvents& hub = GlobalEvents::Of(*world());
  hub.OnCurrencyAddition += GlobalEvents::CurrencyHandler::Of<&_CoinsManager::AddCurrency>(this);
  hub.OnCurrencyReduction += GlobalEvents::CurrencyHandler::Of<&_CoinsManager::ReductCurrency>(this);
  subscribed_ = true;
}

void _CoinsManager::OnDestroy() {
  // Start may not have run before destruction; the flag limits the removal to handlers that were
  // really added.
  if (!subscribed_) return;
  GlobalEvents& hub = GlobalEvents::Of(*world());
  hub.OnCurrencyAddition -= GlobalEvents::CurrencyHandler::Of<&_CoinsManager::AddCurrency>(this);
  hub.OnCurrencyReduction -= GlobalEvents::CurrencyHandler::Of<&_CoinsManager::ReductCurrency>(this);
  subscribed_ = false;
}

void _CoinsManager::AddCurrency(Helper::CurrencyTypes type, int amount) {
  // The balance is widened before the addition, so the sum cannot overflow before Saturated sees
  // it. The write comes before the label event, whose listeners read the stored value.
  if (const GlobalData::IntProperty* balance = BalanceOf(type)) *balance = Saturated(static_cast<long long>(balance->get()) + amount);
  GlobalEvents::InvokeUpdateCurrencyText();
}

void _CoinsManager::ReductCurrency(Helper::CurrencyTypes type, int amount) {
  // A balance of 100 reduced by 150 becomes -50.
  if (const GlobalData::IntProperty* balance = BalanceOf(type)) *balance = Saturated(static_cast<long long>(balance->get()) - amount);
  GlobalEvents::InvokeUpdateCurrencyText();
}
