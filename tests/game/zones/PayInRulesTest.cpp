// The pay-in the four purchase zones share, run for each with its own rules: when the first
// step comes after the player steps in, one step a frame after it, the step's name while it
// repeats, and whether leaving stops the pay-in sound (every zone's but a machine's).
#include <gtest/gtest.h>

#include <string>

#include "engine/audio/SilentAudioBackend.h"
#include "game/zones/Area.h"
#include "game/zones/HireCashier.h"
#include "game/zones/MachineUpgrade.h"
#include "game/zones/UpgradeNode.h"
#include "tests/game/zones/ZonesFixture.h"

namespace zones_test {
namespace {

struct RulesCase {
  const char* label;
  std::string zone;
  const char* stepName;
  int firstPaidFrame;  // frames after the one the player steps in on (1/60 s each)
  int step;            // cash per step with a full balance
  bool leavingStopsSound;
  const char* key;  // where what is left is stored
};

bool Invoking(ZoneWorld& w, const char* name) {
  engine::GameObject* zone = w.Find("Z");
  for (const auto& c : zone->components())
    if (auto* b = dynamic_cast<engine::Behaviour*>(c.get()); b && b->IsInvoking(name)) return true;
  return false;
}

TEST(PayInRules, EachZoneStartsStepsAndStopsPayingInByItsOwnRules) {
  const std::string oven =
      R"(, {"name": "Oven", "position": [0, 0, 20], "components": [{"type": "Machine", "MachineData": "MachineObjectData"}]})";
  const RulesCase cases[] = {
      // 0.01 s: the first frame after the player stepped in pays.
      {"area", Zone("Z", 0.0f, "Area", R"("Type": "HR", "Price": 4000, )" + Parts("Z")), Area::kStepName, 1, 50, true,
       "AreaPriceZ"},
      // 0.1 s: the sixth frame.
      {"cashier",
       Zone("Z", 0.0f, "HireCashier", R"("CashierPrice": 4000, "DeductCurrencyAmount": 7, "PriceText": "Z/Label")"),
       HireCashier::kStepName, 6, 7, true, "AreaPriceZ"},
      {"station upgrade",
       Zone("Z", 0.0f, "UpgradeNode",
            R"("Prices": [4000, 4000, 4000], "TimeToPerformTask": [1, 1, 1, 1], )" + Parts("Z", false)),
       UpgradeNode::kStepName, 6, 1, true, "AreaPriceZ0"},
      {"machine upgrade", Zone("Z", 0.0f, "MachineUpgrade", R"("machine": "Oven", )" + Parts("Z", false)) + oven,
       MachineUpgrade::kStepName, 6, 1, false, "AreaPriceOven0"},
  };
  for (const RulesCase& c : cases) {
    SCOPED_TRACE(c.label);
    ZoneWorld w(c.zone, 100000, {{"FirstPlay", 1}});
    const int price = w.prefs().GetInt(c.key);
    ASSERT_GT(price, 100) << "the zone seeded its price";
    w.Enter("Z");
    EXPECT_TRUE(Invoking(w, c.stepName)) << "the step repeats under its name";
    int frames = 0;
    while (w.cash() == 100000 && frames < 60) {
      w.Step();
      ++frames;
    }
    EXPECT_EQ(frames, c.firstPaidFrame);
    EXPECT_EQ(100000 - w.cash(), c.step);
    for (int i = 0; i < 5; ++i) {
      const int before = w.cash();
      w.Step();
      EXPECT_EQ(before - w.cash(), c.step) << "one step a frame";
    }
    ASSERT_NE(w.sounds().Last("CashInvest"), nullptr);
    w.Leave();
    EXPECT_FALSE(Invoking(w, c.stepName));
    const int left = w.cash();
    w.StepSeconds(0.5);
    EXPECT_EQ(w.cash(), left) << "nothing is paid once the player is out";
    EXPECT_EQ(w.sounds().Last("CashInvest")->end == engine::VoiceEnd::Stopped, c.leavingStopsSound);
    // What is left is stored at every step, under the zone's own key.
    EXPECT_EQ(w.prefs().GetInt(c.key), price - (100000 - left));
  }
}

}  // namespace
}  // namespace zones_test
