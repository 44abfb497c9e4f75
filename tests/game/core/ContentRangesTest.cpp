// The game's components refuse values their arithmetic or their pools cannot take: a pile of
// INT_MAX notes, a price at the top of the int range, a customer cap that would overflow.
// Each is bad content with the usual line, found when the scene loads, before anything runs.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/GameWorld.h"

namespace {

// One row is a scene with one object holding one bad component. The component text is spliced into
// the scene as it stands, so it has to be a complete JSON object.
struct Case {
  const char* label;
  const char* component;  // the one component of the one object
  const char* pointer;    // under /objects/0/components/0/
  // Matched anywhere in the message, so a row may give the whole sentence or only the allowed
  // range.
  const char* reason;
};

// Where a row has two bad fields, the pointer names the one expected in the error: numRows and
// numColumns are both 65536, whose product is 2^32, and numRows is reported. The shop cap of
// 1500000000 still fits an int, but doubled it is 3000000000, past 2147483647.
const Case kCases[] = {
    {"a pile pool of 1e8 notes", R"({"type": "CashGenerator", "amountToPool": 100000000})", "amountToPool",
     "the integer 100000000 is out of range (0 to 10000)"},
    {"a pile pool of INT_MAX", R"({"type": "CashGenerator", "amountToPool": 2147483647})", "amountToPool",
     "out of range (0 to 10000)"},
    {"a pile capacity of INT_MAX", R"({"type": "CashGenerator", "maxStackNum": 2147483647})", "maxStackNum",
     "out of range (0 to 10000)"},
    {"pile rows whose product overflows", R"({"type": "CashGenerator", "numRows": 65536, "numColumns": 65536})",
     "numRows", "out of range (0 to 1000)"},
    {"a coin pool of 1e8", R"({"type": "CoinsManager", "maxCoins": 100000000})", "maxCoins",
     "out of range (0 to 10000)"},
    {"customers per rack overflowing the cap", R"({"type": "CustomerManager", "MaxCustomerAgainstRack": 2147483647})",
     "MaxCustomerAgainstRack", "out of range (0 to 20)"},
    {"a shop cap overflowing when doubled",
     R"({"type": "CustomerManager", "defaultMaxValOfCustomerInShop": 1500000000})", "defaultMaxValOfCustomerInShop",
     "out of range (0 to 1000)"},
    {"a zone price at INT_MAX", R"({"type": "Area", "Price": 2147483647})", "Price",
     "the integer 2147483647 is out of range (0 to 1000000000)"},
    {"a negative zone price", R"({"type": "Area", "Price": -5})", "Price", "out of range (0 to 1000000000)"},
    {"a cashier price at INT_MAX", R"({"type": "HireCashier", "CashierPrice": 2147483647})", "CashierPrice",
     "out of range (0 to 1000000000)"},
    {"an upgrade price at INT_MAX", R"({"type": "UpgradeNode", "Prices": [100, 2147483647]})", "Prices/1",
     "out of range (0 to 1000000000)"},
    {"starter notes of INT_MAX", R"({"type": "GiveDeaultCoins", "Amount": 2147483647})", "Amount",
     "out of range (0 to 10000)"},
    {"a shelf of INT_MAX places", R"({"type": "Counter", "MaxItem": 2147483647})", "MaxItem",
     "out of range (0 to 10000)"},
    {"a stack count of INT_MAX", R"({"type": "Counter", "stackData": [{"count": 2147483647}]})", "stackData/0/count",
     "out of range (0 to 10000)"},
};

// One world serves all the rows, while the loaded scene and the error text are new for each, so no
// message can carry over from the row before.
TEST(ContentRanges, ValuesBeyondWhatTheGameCanTakeAreRefusedAtLoad) {
  testsupport::GameWorld game(1);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    const std::string scene = std::string(R"({"objects": [{"name": "Station", "components": [)") + c.component + "]}]}";
    engine::LoadedScene loaded;
    std::string error;
    EXPECT_FALSE(game.content->LoadSceneFromText(scene, "scenes/Ranges.json", loaded, error));
    // The closing colon and space end the pointer, so a message about "Prices/1" cannot pass for
    // one about "Price".
    const std::string place = std::string("scenes/Ranges.json: /objects/0/components/0/") + c.pointer + ": ";
    // rfind from position 0 can only match at the very start, which makes this a starts-with
    // check.
    EXPECT_EQ(error.rfind(place, 0), 0u) << error << "\n  wanted: " << place;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error << "\n  wanted: " << c.reason;
  }
}

}  // namespace
