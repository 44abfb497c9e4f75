#pragma once
// The game's side of the event analytics service: connection, consent, and one operation per
// family of events. The first one started is `instance`, and its object survives scene loads;
// 2 s after it starts it grants the four consent types and asks the service to check its
// dependencies. The answer comes back on the main loop (the service's worker thread only
// checks): when the service is usable, collection is switched on and the standard login
// event logged; otherwise two error lines say so and nothing is enabled.
//
// Every operation sends through the world's engine::AnalyticsServices; a world without it
// sends nothing. Callers test `instance` first, so a scene without this component plays the
// same.
#include <string>
#include <string_view>

#include "engine/scene/Component.h"
#include "engine/scene/InstanceSlot.h"

namespace engine {
class EventAnalytics;
}

class EventAnalyticsConnection final : public engine::Behaviour {
  ENGINE_COMPONENT(EventAnalyticsConnection)

 public:
  static inline engine::InstanceSlot<EventAnalyticsConnection> instance;

  static constexpr float kConnectionDelaySeconds = 2.0f;

  bool isOK = false;  // carried for the scene; nothing reads it

  void Reflect(engine::Reflector& r) override { r.Field("isOK", isOK); }

  void Start() override;
  void ConnectionDelay();

  // "Quenlio_Unlock_Items_" with "Quenlo_Unlock_Items_" = value, then "Quenlio_Unlock_Items_" + value.
  void Unlock_Items(std::string_view parameterValue);
  void Upgrade_Items(std::string_view parameterValue);
  void Hire_Cashier(std::string_view parameterValue);
  void Buy_Worker(std::string_view parameterValue);
  void Buy_Player(std::string_view parameterValue);
  // "RewardClick_Type_" + type.
  void Show_Reward(std::string_view type);
  // "UnlockTableNumber_" + the number.
  void UnlockTable(int tableNumber);
  void MemoryStateOk();
  void ApprochingLimit();
  void CriticleLimit();
  void ApprouchingMemory();

 private:
  engine::EventAnalytics* Service() const;
  // The family's event with its one parameter, then the event named by name + value.
  void SendFamily(std::string_view eventName, std::string_view parameterKey, std::string_view value);
  void Send(const std::string& eventName);
};
