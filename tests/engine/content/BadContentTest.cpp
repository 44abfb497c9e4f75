// Bad content: every fault is one line naming the file, the JSON pointer and the reason,
// and the world keeps the scene it had.
#include <gtest/gtest.h>

#include "tests/engine/content/ContentFixture.h"

namespace engine::content_test {
namespace {

// One row of the table: the scene text to load and the pieces its error must contain. The label
// goes only to the failure trace. `file`, `pointer` and `reason` must not be null, because the
// loop builds strings from them.
struct BadCase {
  const char* label;
  const char* scene;    // written to scenes/Bad.json
  // A fault reached through a prefab or an asset is reported against that file, not the scene that
  // pulled it in: the LoopEconomy row writes a scene but expects assets/LoopEconomy.json.
  const char* file;     // the file the error must name
  // Written as a JSON pointer, so a slash inside a key becomes ~1: the override key Glow/Ring is
  // looked for as Glow~1Ring. Array positions count from 0.
  const char* pointer;  // ... and the place in it ("" for the whole file)
  // Matched by plain substring search, so a row can stop early. The unknown field row ends after
  // "count, speed," and survives new Kitchen fields added behind those two, but not a change to
  // the first two.
  const char* reason;   // a fragment of the reason
};

// Wraps one object of a scene, so rows stay short.
#define ONE(object) "{\"objects\": [" object "]}"
// The Kitchen is the sole component of the sole object, which fixes the start of its pointers at
// /objects/0/components/0/. `fields` is pasted in after a comma, so it must be a string literal
// and not empty, or the JSON would fail on its syntax instead. Rows can refer to the object
// itself: "counter": "K" finds an object, but no Counter on it.
#define KITCHEN(fields) ONE("{\"name\": \"K\", \"components\": [{\"type\": \"Kitchen\", " fields "}]}")

const BadCase kCases[] = {
    {"syntax", "{\"objects\": [\n  {\"name\": \"A\",}]}", "scenes/Bad.json", "/objects/0",
     "syntax error at line 2, column 16"},
    {"empty file", "", "scenes/Bad.json", "", "syntax error at line 1, column 0"},
    {"duplicate key", ONE("{\"name\": \"A\", \"name\": \"B\"}"), "scenes/Bad.json", "/objects/0/name",
     "key \"name\" is given twice"},
    {"unknown scene key", "{\"objcts\": []}", "scenes/Bad.json", "/objcts", "unknown key \"objcts\" in a scene"},
    {"unknown object key", ONE("{\"name\": \"A\", \"colour\": 1}"), "scenes/Bad.json", "/objects/0/colour",
     "unknown key \"colour\" in an object"},
    {"object not an object", ONE("3"), "scenes/Bad.json", "/objects/0", "expected an object"},
    {"missing name", ONE("{\"tag\": \"Shop\"}"), "scenes/Bad.json", "/objects/0", "an object needs a \"name\""},
    {"name with a slash", ONE("{\"name\": \"A/B\"}"), "scenes/Bad.json", "/objects/0/name", "have no '/'"},
    {"bad scale", ONE("{\"name\": \"A\", \"scale\": \"big\"}"), "scenes/Bad.json", "/objects/0/scale",
     "expected an array of 3 numbers, got a string"},
    {"persistent child", ONE("{\"name\": \"A\", \"children\": [{\"name\": \"B\", \"persistent\": true}]}"),
     "scenes/Bad.json", "/objects/0/children/0/persistent", "only scene root objects can be persistent"},
    {"scene renamed", "{\"name\": \"Other\", \"objects\": []}", "scenes/Bad.json", "/name",
     "the build list loads it as \"Bad\""},
    {"unknown component", ONE("{\"name\": \"A\", \"components\": [{\"type\": \"Nope\"}]}"), "scenes/Bad.json",
     "/objects/0/components/0/type", "unknown component type \"Nope\""},
    {"unknown field", KITCHEN("\"speeed\": 1"), "scenes/Bad.json", "/objects/0/components/0/speeed",
     "unknown field \"speeed\" of Kitchen (fields: count, speed,"},
    {"unknown record field", KITCHEN("\"tuning\": {\"sped\": 1}"), "scenes/Bad.json",
     "/objects/0/components/0/tuning/sped", "unknown field \"sped\" of Kitchen.tuning (fields: speed, range)"},
    {"string for float", KITCHEN("\"speed\": \"fast\""), "scenes/Bad.json", "/objects/0/components/0/speed",
     "expected a number, got a string"},
    {"fraction for int", KITCHEN("\"count\": 2.5"), "scenes/Bad.json", "/objects/0/components/0/count",
     "expected an integer, got the number 2.5"},
    {"int out of range", KITCHEN("\"count\": 3000000000"), "scenes/Bad.json", "/objects/0/components/0/count",
     "out of range for an int"},
    {"bool as number", KITCHEN("\"open\": 1"), "scenes/Bad.json", "/objects/0/components/0/open",
     "expected true or false"},
    {"short vector", KITCHEN("\"v3\": [1, 2]"), "scenes/Bad.json", "/objects/0/components/0/v3",
     "expected an array of 3 numbers, got an array of 2"},
    {"bad element in array", KITCHEN("\"numbers\": [1, \"two\"]"), "scenes/Bad.json",
     "/objects/0/components/0/numbers/1", "expected an integer, got a string"},
    {"bad hex colour", KITCHEN("\"hex\": \"#GG0000\""), "scenes/Bad.json", "/objects/0/components/0/hex",
     "expected a colour"},
    {"colour channel in bytes", KITCHEN("\"color\": [255, 0, 0]"), "scenes/Bad.json",
     "/objects/0/components/0/color/0", "colour channels are 0..1"},
    {"unknown enum name", KITCHEN("\"mode\": \"Fly\""), "scenes/Bad.json", "/objects/0/components/0/mode",
     "unknown enum name \"Fly\" (one of Idle=0, Walk=1, Run=5)"},
    {"enum value not in table", KITCHEN("\"modes\": [\"Idle\", 3]"), "scenes/Bad.json",
     "/objects/0/components/0/modes/1", "enum value 3 is not one of"},
    {"dangling reference", KITCHEN("\"target\": \"Nowhere\""), "scenes/Bad.json", "/objects/0/components/0/target",
     "dangling reference \"Nowhere\": the scene has no root object \"Nowhere\""},
    {"dangling child reference", KITCHEN("\"slots\": [{\"spot\": \"K/Missing\"}]"), "scenes/Bad.json",
     "/objects/0/components/0/slots/0/spot", "\"K\" has no child \"Missing\""},
    {"reference not a path", KITCHEN("\"anchor\": 5"), "scenes/Bad.json", "/objects/0/components/0/anchor",
     "expected an object path for a Transform reference, or null"},
    {"wrong kind of reference", KITCHEN("\"counter\": \"K\""), "scenes/Bad.json", "/objects/0/components/0/counter",
     "wrong kind of object: \"K\" has no Counter"},
    {"ambiguous reference", "{\"objects\": [{\"name\": \"Twin\"}, {\"name\": \"Twin\"}, {\"name\": \"K\", "
                            "\"components\": [{\"type\": \"Kitchen\", \"target\": \"Twin\"}]}]}",
     "scenes/Bad.json", "/objects/2/components/0/target", "2 objects named \"Twin\", so the path is ambiguous"},
    {"missing prefab", ONE("{\"prefab\": \"Ghost\"}"), "scenes/Bad.json", "/objects/0/prefab",
     "prefab \"Ghost\" not found"},
    {"missing prefab in a field", KITCHEN("\"spawn\": \"Ghost\""), "scenes/Bad.json",
     "/objects/0/components/0/spawn", "prefab \"Ghost\" not found"},
    {"prefab includes itself", ONE("{\"prefab\": \"Loop\"}"), "prefabs/Loop.json", "/children/0/prefab",
     "prefab cycle: Loop -> Loop"},
    {"prefabs include each other", ONE("{\"prefab\": \"Ping\"}"), "prefabs/Pong.json", "/children/0/prefab",
     "prefab cycle: Ping -> Pong -> Ping"},
    {"fault inside a prefab", ONE("{\"prefab\": \"Broken\"}"), "prefabs/Broken.json", "/components/0/value",
     "expected an integer, got a string"},
    {"override of a missing component", ONE("{\"prefab\": \"Coin\", \"components\": {\"Kitchen\": {}}}"),
     "scenes/Bad.json", "/objects/0/components/Kitchen", "\"Coin\" has no Kitchen to override"},
    {"override of an unknown type", ONE("{\"prefab\": \"Coin\", \"components\": {\"Nope\": {}}}"), "scenes/Bad.json",
     "/objects/0/components/Nope", "unknown component type \"Nope\""},
    {"override of a missing object", ONE("{\"prefab\": \"Coin\", \"overrides\": {\"Glow/Ring\": {\"active\": false}}}"),
     "scenes/Bad.json", "/objects/0/overrides/Glow~1Ring", "no object \"Glow/Ring\" in prefab \"Coin\""},
    {"override with a bad field", ONE("{\"prefab\": \"Coin\", \"components\": {\"Pickup\": {\"value\": true}}}"),
     "scenes/Bad.json", "/objects/0/components/Pickup/value", "expected an integer, got the boolean true"},
    {"duplicate keyed name",
     "{\"objects\": [{\"name\": \"Shop1\", \"children\": [{\"name\": \"Rack\", \"components\": [{\"type\": "
     "\"Counter\"}]}]}, {\"name\": \"Shop2\", \"children\": [{\"name\": \"Rack\", \"components\": [{\"type\": "
     "\"Counter\"}]}]}]}",
     "scenes/Bad.json", "/objects/1/children/0", "duplicate name \"Rack\": Shop1/Rack and Shop2/Rack both carry Counter"},
    {"duplicate keyed name from prefabs", "{\"objects\": [{\"prefab\": \"Till\"}, {\"prefab\": \"Till\"}]}",
     "scenes/Bad.json", "/objects/1", "duplicate name \"Till\": two objects at Till both carry Counter"},
    {"missing asset", KITCHEN("\"economy\": \"Nope\""), "scenes/Bad.json", "/objects/0/components/0/economy",
     "asset \"Nope\" not found"},
    {"asset as two types", KITCHEN("\"economy\": \"Shared\", \"labels\": \"Shared\""), "scenes/Bad.json",
     "/objects/0/components/0/labels", "is already loaded as engine::content_test::EconomyData"},
    {"asset includes itself", KITCHEN("\"economy\": \"LoopEconomy\""), "assets/LoopEconomy.json", "/base",
     "asset cycle: LoopEconomy -> LoopEconomy"},
    {"fault inside an asset", KITCHEN("\"economy\": \"BadEconomy\""), "assets/BadEconomy.json", "/startCash",
     "expected an integer, got a string"},
};

// One world and one library serve the whole table, so the rows also check that a failed load
// leaves both fit for the next one. The baselines are taken once, so a leak in one row fails the
// later rows too: start from the first failing label.
TEST(BadContent, EachFaultIsOneLineWithFileAndPointerAndTheWorldKeepsItsScene) {
  TempContent content;
  // Bad is listed although its file is not written until the loop; loading Good does not need it.
  // The scene renamed row relies on this list, as its reason quotes the build list.
  content.Write("scenes.json", R"({"scenes": ["Good", "Bad"]})");
  content.Write("scenes/Good.json",
                R"({"objects": [{"name": "Before", "components": [{"type": "Pickup"}]}, {"name": "K"}]})");
  content.Write("prefabs/Coin.json", R"({"name": "Coin", "components": [{"type": "Pickup"}]})");
  content.Write("prefabs/Till.json", R"({"name": "Till", "components": [{"type": "Counter"}]})");
  content.Write("prefabs/Loop.json", R"({"name": "Loop", "children": [{"prefab": "Loop"}]})");
  // The scene enters at Ping, which asks for Pong, which asks for Ping again. The cycle closes
  // inside Pong, which is why that row expects prefabs/Pong.json.
  content.Write("prefabs/Ping.json", R"({"name": "Ping", "children": [{"prefab": "Pong"}]})");
  content.Write("prefabs/Pong.json", R"({"name": "Pong", "children": [{"prefab": "Ping"}]})");
  content.Write("prefabs/Broken.json", R"({"name": "Broken", "components": [{"type": "Pickup", "value": "5"}]})");
  // An empty object sets no field of either type, so the row that loads it as both EconomyData and
  // LabelData has nothing wrong but the clash. economy precedes labels in the row and in
  // Kitchen::Reflect, so labels gets the error.
  content.Write("assets/Shared.json", "{}");
  content.Write("assets/BadEconomy.json", R"({"startCash": "lots"})");
  content.Write("assets/LoopEconomy.json", R"({"base": "LoopEconomy"})");
  ComponentRegistry registry = TestRegistry();
  // Locals are destroyed in reverse order: the world goes before the library that feeds it, and
  // the folder is removed last.
  ContentLibrary library(content.root(), registry);
  World world;
  world.SetSceneLoader(library.MakeSceneLoader());
  std::string error;
  ASSERT_TRUE(world.LoadSceneNow({"Good", -1}, error)) << error;
  // Good templates load once up front, so the live-object count below measures only what
  // a failed load might leave behind.
  ASSERT_NE(library.Prefab("Coin", error), nullptr) << error;
  ASSERT_NE(library.Prefab("Till", error), nullptr) << error;
  GameObject* before = world.Find("Before");
  const size_t objects = world.objectCount();
  const uint32_t live = ObjectRegistry::LiveCount();
  // The counter is static and other tests in the same process may have raised it, so the loop
  // compares against this value and not zero.
  const int destroyed = Pickup::destroyed;

  for (const BadCase& c : kCases) {
    SCOPED_TRACE(c.label);
    content.Write("scenes/Bad.json", c.scene);
    // Without this, a failed load that set no message could pass on the text left by the row
    // before.
    error.clear();
    EXPECT_FALSE(world.LoadSceneNow({"Bad", -1}, error));
    // For the missing name row this gives "scenes/Bad.json: /objects/0: ". The closing colon and
    // space pin the end of the pointer, so an error at /objects/0/name would not match. An empty
    // pointer leaves just "scenes/Bad.json: ".
    std::string place = std::string(c.file) + ": " + (*c.pointer ? std::string(c.pointer) + ": " : "");
    EXPECT_NE(error.find(place), std::string::npos) << error << "\n  wanted: " << place;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error << "\n  wanted: " << c.reason;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;

    EXPECT_EQ(world.sceneName(), "Good");
    // Compares the address, not just the name: a Good scene torn down and loaded again would also
    // have an object called Before.
    EXPECT_EQ(world.Find("Before"), before);
    EXPECT_EQ(world.objectCount(), objects);
    EXPECT_EQ(ObjectRegistry::LiveCount(), live);
    // Changes if the Pickup on Before was destroyed, or if a failed load built a Pickup and then
    // ran its OnDestroy.
    EXPECT_EQ(Pickup::destroyed, destroyed);
  }
  // The same request still works once the content is fixed.
  content.Write("scenes/Bad.json", R"({"objects": [{"name": "Fixed"}]})");
  EXPECT_TRUE(world.LoadSceneNow({"Bad", -1}, error)) << error;
  EXPECT_NE(world.Find("Fixed"), nullptr);
  // A load that succeeds does replace the scene, so the pointer in `before` must not be followed
  // past this point.
  EXPECT_EQ(world.Find("Before"), nullptr);
}

}  // namespace
}  // namespace engine::content_test
