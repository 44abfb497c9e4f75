// What content may give: declared field limits, the loader's own bounds on places, sizes and
// nesting, and the engine components' ranges. Each refusal is the usual one line, and a
// value on the edge of a range still loads.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "tests/engine/content/ContentFixture.h"

namespace engine::content_test {
namespace {

// `times` may be 0, which gives an empty string, but not negative: the cast would make it huge and
// reserve would throw.
std::string Repeat(const std::string& text, int times) {
  std::string out;
  out.reserve(text.size() * static_cast<size_t>(times));
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// `levels` objects, each the only child of the one before.
std::string Nested(int levels) {
  // `levels` must be at least 1. Each further object adds two levels of JSON, an object and its
  // children array, so Nested(33) is 2 + 32 * 2 + 1 = 67 deep as JSON. That stays under the limit
  // of 100 and lets the limit of 32 objects be the one that refuses it, while Nested(15000) runs
  // into the JSON limit.
  return "{\"objects\": [" + Repeat("{\"name\": \"L\", \"children\": [", levels - 1) + "{\"name\": \"L\"}" +
         Repeat("]}", levels - 1) + "]}";
}

// The same as a prefab root (levels objects high).
std::string NestedPrefab(int levels) {
  return Repeat("{\"name\": \"T\", \"children\": [", levels - 1) + "{\"name\": \"T\"}" + Repeat("]}", levels - 1);
}

std::string ObjectsUnder(int levels, const std::string& innermost) {
  // Unlike in Nested, `levels` counts just the wrappers, and `innermost` comes on top: 14 of them
  // around the 20-high Tower make 34.
  return "{\"objects\": [" + Repeat("{\"name\": \"L\", \"children\": [", levels) + innermost + Repeat("]}", levels) +
         "]}";
}

// Holds std::string where BadCase holds literals, because several scenes and pointers are put
// together at run time.
struct Case {
  std::string label;
  std::string scene;    // written to scenes/Bad.json
  std::string file;     // the file the error names
  std::string pointer;  // the place in it
  std::string reason;   // a fragment of the reason
};

// The text before `fields` is 62 characters long. The row for deep arrays in a field relies on
// that: in "sizes": 0 the zero is 9 further on, at index 71, where it is replaced by 100,000
// nested arrays. Changing the wording here moves that index.
#define SPAWNER(fields) "{\"objects\": [{\"name\": \"S\", \"components\": [{\"type\": \"Spawner\", " fields "}]}]}"
#define COMPONENT(type, fields) \
  "{\"objects\": [{\"name\": \"C\", \"components\": [{\"type\": \"" type "\", " fields "}]}]}"

std::vector<Case> Cases() {
  const std::string bad = "scenes/Bad.json";
  // Both macros build one object with one component, so the pointers into a component share this
  // start.
  const std::string field = "/objects/0/components/0/";
  // Some rows pass each single check and fail on the total: two positions of 90000 are allowed,
  // but the child ends up at 180000, and scales of 1000 and 1000 multiply to 1e+06 on y. Rows past
  // the JSON or object depth limit leave the pointer empty, so they check the file and the reason
  // but not a place within it. A scale given as one number is reported at /scale with no index,
  // unlike an element of a position.
  return {
      // Declared limits.
      {"pool above its limit", SPAWNER("\"pool\": 101"), bad, field + "pool",
       "the integer 101 is out of range (0 to 100)"},
      {"pool of INT_MAX", SPAWNER("\"pool\": 2147483647"), bad, field + "pool", "out of range (0 to 100)"},
      {"negative pool", SPAWNER("\"pool\": -1"), bad, field + "pool", "out of range (0 to 100)"},
      {"float below its limit", SPAWNER("\"radius\": 0.25"), bad, field + "radius",
       "the number 0.25 is out of range (0.5 to 8)"},
      {"double above its limit", SPAWNER("\"weight\": 1.5"), bad, field + "weight", "out of range (-1 to 1)"},
      {"double past the double range", SPAWNER("\"weight\": 1e999"), bad, field + "weight",
       "number overflow parsing '1e999'"},
      {"vector component far away", SPAWNER("\"at\": [0, 3e38, 0]"), bad, field + "at/1",
       "out of range (-100000 to 100000)"},
      {"array element out of range", SPAWNER("\"sizes\": [1, 10]"), bad, field + "sizes/1",
       "the integer 10 is out of range (1 to 9)"},
      {"array too long", SPAWNER("\"sizes\": [1, 2, 3, 4]"), bad, field + "sizes",
       "an array of 4 is too long (at most 3)"},
      {"records too many", SPAWNER("\"slots\": [{}, {}, {}]"), bad, field + "slots",
       "an array of 3 is too long (at most 2)"},
      // The loader's bounds on objects.
      {"position beyond 100 km", "{\"objects\": [{\"name\": \"A\", \"position\": [0, 0, 2e5]}]}", bad,
       "/objects/0/position/2", "the number 200000.0 is out of range for a position (-100000 to 100000)"},
      {"scale of 1e5", "{\"objects\": [{\"name\": \"A\", \"scale\": 1e5}]}", bad, "/objects/0/scale",
       "out of range for a scale (-10000 to 10000)"},
      {"rotation of 1e9 degrees", "{\"objects\": [{\"name\": \"A\", \"rotation\": [0, 1e9, 0]}]}", bad,
       "/objects/0/rotation/1", "out of range for an angle"},
      {"positions adding up",
       "{\"objects\": [{\"name\": \"A\", \"position\": [90000, 0, 0], \"children\": "
       "[{\"name\": \"B\", \"position\": [90000, 0, 0]}]}]}",
       bad, "/objects/0/children/0", "\"A/B\" lies at (180000, 0, 0), more than 100000 m from the origin"},
      {"scales multiplying",
       "{\"objects\": [{\"name\": \"A\", \"scale\": 1000, \"children\": "
       "[{\"name\": \"B\", \"scale\": [1, 1000, 1]}]}]}",
       bad, "/objects/0/children/0", "\"A/B\" is scaled (1000, 1e+06, 1000), more than 10000 on an axis"},
      {"15,000 levels of children", Nested(15000), bad, "", "arrays and objects nested more than 100 deep"},
      {"2,000,000 nested arrays", Repeat("[", 2000000) + Repeat("]", 2000000), bad, "",
       "arrays and objects nested more than 100 deep"},
      {"2,000,000 unclosed arrays", Repeat("[", 2000000), bad, "", "arrays and objects nested more than 100 deep"},
      {"deep arrays in a field",
       std::string(SPAWNER("\"sizes\": 0")).replace(71, 1, Repeat("[", 100000) + Repeat("]", 100000)), bad, "",
       "arrays and objects nested more than 100 deep"},
      {"33 levels of objects", Nested(33), bad, "", "objects nested 33 deep"},
      {"a tall prefab placed deep", ObjectsUnder(14, "{\"prefab\": \"Tower\"}"), bad, "",
       "objects nested 34 deep (children and prefab instances inside each other); at most 32 levels"},
      {"prefabs inside prefabs", "{\"objects\": [{\"prefab\": \"Chain0\"}]}", "prefabs/Chain15.json",
       "/children/0/prefab", "prefabs nested more than 16 deep (Chain0 -> ... -> Chain16)"},
      {"a named pipe for a prefab", "{\"objects\": [{\"prefab\": \"Pipe\"}]}", bad, "/objects/0/prefab",
       "prefabs/Pipe.json is not a regular file"},
      // Engine components' ranges.
      {"navmesh surface of 1e9 m", COMPONENT("NavMeshSurface", "\"size\": [1e9, 20]"), bad, field + "size/0",
       "out of range (0 to 10000)"},
      {"obstacle at 3e38", COMPONENT("NavMeshObstacle", "\"center\": [3e38, 0, 0]"), bad, field + "center/0",
       "out of range (-100000 to 100000)"},
      {"wall collider of 1e20", COMPONENT("Collider", "\"size\": [1e20, 1, 1]"), bad, field + "size/0",
       "out of range (0 to 10000)"},
      {"collider of negative radius", COMPONENT("Collider", "\"shape\": \"Circle\", \"radius\": -1"), bad,
       field + "radius", "out of range (0 to 10000)"},
  };
}

class Limited : public ::testing::Test {
 protected:
  Limited() : registry_(TestRegistry()) {
    // Adds NavMeshSurface, NavMeshObstacle and Collider, which the last rows of Cases use, to the
    // test components.
    RegisterEngineComponents(registry_);
    content_.Write("scenes.json", R"({"scenes": ["Good", "Bad"]})");
    content_.Write("scenes/Good.json", R"({"objects": [{"name": "Before"}]})");
    // 20 levels, below the limit of 32 by itself, so whether it loads depends on how deep a scene
    // places it.
    content_.Write("prefabs/Tower.json", NestedPrefab(20));
    // Each ChainN holds the next, up to Chain19. Chain0 to Chain15 are the 16 prefabs allowed, so
    // the fault lies where Chain15 asks for Chain16, and the error names Chain15.json. The chain
    // ends at Chain20, 21 objects deep, so the object limit of 32 does not get in first and a
    // loader without the prefab limit would simply succeed.
    for (int i = 0; i < 20; ++i)
      content_.Write("prefabs/Chain" + std::to_string(i) + ".json", "{\"name\": \"C" + std::to_string(i) +
                                                                        "\", \"children\": [{\"prefab\": \"Chain" +
                                                                        std::to_string(i + 1) + "\"}]}");
    content_.Write("prefabs/Chain20.json", R"({"name": "End"})");
    // Reading it would wait for a writer for ever.
    EXPECT_EQ(mkfifo((content_.root() / "prefabs/Pipe.json").c_str(), 0600), 0);
  }
  TempContent content_;
  ComponentRegistry registry_;
};

TEST_F(Limited, ValuesOutOfRangeAreRefusedWithTheirPlace) {
  ContentLibrary library(content_.root(), registry_);
  World world;
  world.SetSceneLoader(library.MakeSceneLoader());
  std::string error;
  ASSERT_TRUE(world.LoadSceneNow({"Good", -1}, error)) << error;
  // The vector returned by Cases lives until the loop ends, so the references into it stay valid.
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.label);
    content_.Write("scenes/Bad.json", c.scene);
    error.clear();
    EXPECT_FALSE(world.LoadSceneNow({"Bad", -1}, error));
    const std::string place = c.file + ": " + (c.pointer.empty() ? "" : c.pointer + ": ");
    // Only the printed text is cut to 300 characters; the search runs over the whole error.
    EXPECT_NE(error.find(place), std::string::npos) << error.substr(0, 300) << "\n  wanted: " << place;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error.substr(0, 300) << "\n  wanted: " << c.reason;
    EXPECT_EQ(error.find('\n'), std::string::npos);
    EXPECT_EQ(world.sceneName(), "Good");
    EXPECT_NE(world.Find("Before"), nullptr);
  }
}

TEST_F(Limited, ValuesOnTheEdgesLoad) {
  // Edge is not in scenes.json, so it is loaded below by its path and not by name through the
  // world. The values sit on the ends of their ranges, which are inclusive. Index 10 of the nested
  // prefab is the T in its outermost name; turning it into D gives the tree a root of its own
  // name.
  content_.Write("scenes/Edge.json",
                 "{\"objects\": [" +
                     std::string(R"({"name": "S", "position": [100000, -100000, 0], "scale": [10000, 1, -10000],
                                             "rotation": [36000, 0, -36000],
                                             "components": [{"type": "Spawner", "pool": 100, "radius": 0.5,
                                                             "weight": -1, "at": [100000, 0, -100000], "sizes": [1, 9, 9],
                                                             "slots": [{"count": 100000}, {}]},
                                                            {"type": "Collider", "size": [10000, 0, 10000]}]},)") +
                     NestedPrefab(32).replace(10, 1, "D") + "]}");
  ContentLibrary library(content_.root(), registry_);
  LoadedScene scene;
  std::string error;
  ASSERT_TRUE(library.LoadScene({(content_.root() / "scenes/Edge.json").string(), -1}, scene, error)) << error;
  World world;
  // The tree moves into the world here, so the checks that follow look objects up there and not in
  // `scene`.
  world.Adopt(std::move(scene.tree));
  Spawner* s = Get<Spawner>(world, "S");
  // Get does not fail the test when the object exists without a Spawner, so this has to stop it
  // before the pointer is used.
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->pool, 100);
  EXPECT_FLOAT_EQ(s->radius, 0.5f);
  EXPECT_EQ(s->sizes, (std::vector<int>{1, 9, 9}));
  EXPECT_EQ(s->slots.at(0).count, 100000);
  // D and 31 children called T make 32 levels, the deepest allowed.
  EXPECT_NE(world.FindAny("D" + Repeat("/T", 31)), nullptr);

  // A prefab as tall as the limit at the top of a scene; one level lower it is too deep.
  EXPECT_TRUE(
      library.LoadSceneFromText(ObjectsUnder(12, "{\"prefab\": \"Tower\"}"), "scenes/Twelve.json", scene, error))
      << error;
  // 13 wrappers and the 20 levels of Tower make 33, one too many, where the 12 above make exactly
  // 32. The scene is passed as text, so no file of this name is written; the tests in this file
  // see such a name again in the error.
  EXPECT_FALSE(
      library.LoadSceneFromText(ObjectsUnder(13, "{\"prefab\": \"Tower\"}"), "scenes/Thirteen.json", scene, error));
  EXPECT_NE(error.find("objects nested 33 deep"), std::string::npos) << error;
}

// Checked without building anything that deep first: a file of many keys in one object is
// read without comparing each key with every other, and a duplicate among them is still found.
TEST_F(Limited, ManyKeysInOneObjectAreReadAndADuplicateAmongThemFound) {
  std::string keys;
  // Gives "k0": 0, up to "k4999": 4999, and ends in a comma, so another key must follow. No time
  // is asserted: a slow lookup would show only as a slow test.
  for (int i = 0; i < 5000; ++i) keys += "\"k" + std::to_string(i) + "\": " + std::to_string(i) + ", ";
  ContentLibrary library(content_.root(), registry_);
  LoadedScene scene;
  std::string error;
  // Repeats the last of the 5000 keys, so it is found only if the keys before it are remembered.
  // k0 is unknown too, yet the duplicate is the error expected, so repeats must be reported ahead
  // of unknown keys.
  EXPECT_FALSE(library.LoadSceneFromText("{\"objects\": [{\"name\": \"A\", " + keys + "\"k4999\": 1}]}",
                                         "scenes/Keys.json", scene, error));
  EXPECT_NE(error.find("scenes/Keys.json: /objects/0/k4999: key \"k4999\" is given twice"), std::string::npos) << error;
  // The same keys without a repeat: reading now gets past the duplicate check, and the error is
  // about k0, the first key an object does not know.
  EXPECT_FALSE(library.LoadSceneFromText("{\"objects\": [{\"name\": \"A\", " + keys + "\"last\": 1}]}",
                                         "scenes/Keys.json", scene, error));
  EXPECT_NE(error.find("scenes/Keys.json: /objects/0/k0: unknown key \"k0\" in an object"), std::string::npos) << error;
}

}  // namespace
}  // namespace engine::content_test
