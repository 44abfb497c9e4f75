/*
 * Sends the game's named events to the world's event analytics service. Start claims the shared
 * instance and, after a delay, ConnectionDelay sets consent, has the service check its
 * dependencies and turns collection on if they are available. The event methods do not wait for
 * that sequence: they go through SendFamily or Send, which look the service up on each call and do
 * nothing when the world has none.
 */
#include "game/services/EventAnalyticsConnection.h"

#include "engine/analytics/AnalyticsServices.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"

engine::EventAnalytics* EventAnalyticsConnection::Service() const {
  engine::AnalyticsServices* services = engine::AnalyticsServices::Of(world());
  return services ? &services->events() : nullptr;
}

void EventAnalyticsConnection::Start() {
  // A later component leaves the first in place and skips the connection, so consent and the login
  // event are not sent again. It stays in its scene, and its event methods still work because they
  // do not depend on instance.
  if (instance) return;
  instance = this;
  gameObject()->MarkPersistent();
  Invoke("ConnectionDelay", kConnectionDelaySeconds, [this] { ConnectionDelay(); });
}

void EventAnalyticsConnection::ConnectionDelay() {
  engine::EventAnalytics* events = Service();
  if (!events) return;
  // Set ahead of the dependency check, so the consent state is already in place when collection is
  // enabled and the login event is logged.
  events->SetConsent({{engine::ConsentType::AdUserData, engine::ConsentStatus::Granted},
                      {engine::ConsentType::AnalyticsStorage, engine::ConsentStatus::Granted},
                      {engine::ConsentType::AdPersonalization, engine::ConsentStatus::Granted},
                      {engine::ConsentType::AdStorage, engine::ConsentStatus::Granted}});
  // The answer is handed over by the service itself, on the main loop; it outlives this
  // component, so the continuation needs nothing of it.
  events->CheckAndFixDependenciesAsync([events](engine::DependencyStatus status, const std::string& reason) {
    if (status == engine::DependencyStatus::Available) {
      // Collection goes on before the login event, which would otherwise be logged while it may
      // still be off.
      events->SetAnalyticsCollectionEnabled(true);
      events->LogEvent(engine::EventAnalytics::kEventLogin);
      return;
    }
    engine::Log::Error(std::string("Could not resolve all analytics dependencies: ") +
                       engine::DependencyStatusName(status) + (reason.empty() ? "" : " (" + reason + ")"));
    engine::Log::Error("Analytics is not safe to use here: no events are sent");
  });
}

// Logs each action twice: once under the family name with the value as a parameter, once with the
// value joined to the name. For a family ending in "Unlock_Items_" and the value "Desk", the
// second event ends in "Unlock_Items_Desk" and has no parameter.
void EventAnalyticsConnection::SendFamily(std::string_view eventName, std::string_view parameterKey,
                                          std::string_view value) {
  engine::EventAnalytics* events = Service();
  if (!events) return;
  events->LogEvent(eventName, {{std::string(parameterKey), std::string(value)}});
  events->LogEvent(std::string(eventName) + std::string(value));
}

void EventAnalyticsConnection::Send(const std::string& eventName) {
  if (engine::EventAnalytics* events = Service()) events->LogEvent(eventName);
}

void EventAnalyticsConnection::Unlock_Items(std::string_view parameterValue) {
  SendFamily("Quenlio_Unlock_Items_", "Quenlo_Unlock_Items_", parameterValue);
}
void EventAnalyticsConnection::Upgrade_Items(std::string_view parameterValue) {
  SendFamily("Quenlio_Upgrade_Items_", "Quenlo_Upgrade_Items_", parameterValue);
}
// The event name needs its closing underscore because SendFamily appends the value directly, so
// "2" gives a name ending in "Hire_Cashier_2". Nothing is appended to the parameter key.
void EventAnalyticsConnection::Hire_Cashier(std::string_view parameterValue) {
  SendFamily("Quenlio_Hire_Cashier_", "Quenlo_Hire_Cashier", parameterValue);
}
void EventAnalyticsConnection::Buy_Worker(std::string_view parameterValue) {
  SendFamily("Quenlio_Buy_Worker_", "Quenlo_Buy_Worker", parameterValue);
}
void EventAnalyticsConnection::Buy_Player(std::string_view parameterValue) {
  SendFamily("Quenlio_Buy_Player_", "Quenlo_Buy_Player", parameterValue);
}
// One event without parameters, unlike the families above: the type is found only in the name, so
// "Money" is sent as "RewardClick_Type_Money".
void EventAnalyticsConnection::Show_Reward(std::string_view type) { Send("RewardClick_Type_" + std::string(type)); }
void EventAnalyticsConnection::UnlockTable(int tableNumber) {
  // The number is sent as given, with no shift: 3 becomes "UnlockTableNumber_3".
  Send("UnlockTableNumber_" + std::to_string(tableNumber));
}
// The memory events carry no value. Their names go out exactly as spelled here, so respelling one
// would split its counts between two names.
void EventAnalyticsConnection::MemoryStateOk() { Send("MemoryStateOk"); }
void EventAnalyticsConnection::ApprochingLimit() { Send("ApprochingLimit"); }
void EventAnalyticsConnection::CriticleLimit() { Send("CriticleLimit"); }
void EventAnalyticsConnection::ApprouchingMemory() { Send("ApprouchingMemory"); }
