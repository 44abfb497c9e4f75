// Good content: a scene with every field kind, prefab instances with overrides, run-time
// copies of a loaded prefab, and scenes found by name, build index and path.
#include <gtest/gtest.h>

#include "engine/scene/Transform.h"
#include "tests/engine/content/ContentFixture.h"

namespace engine::content_test {
namespace {

// The owner "." names the object that carries the Pickup, and "Sparkle" is a path below it. Both
// have to be resolved anew in every copy, which is what the instance tests check. Value 5 is the
// number they expect wherever no override applies.
constexpr const char* kCoin = R"({"name": "Coin", "tag": "Coin",
  "components": [{"type": "Pickup", "value": 5, "owner": ".", "sparkle": "Sparkle"}],
  "children": [{"name": "Sparkle", "position": [0, 1, 0]}]})";

// Two coins inside, the top one changed by the outer prefab.
constexpr const char* kCoinStack = R"({"name": "CoinStack",
  "components": [{"type": "Pickup", "value": 0, "owner": "Top"}],
  "children": [
    {"prefab": "Coin", "name": "Bottom"},
    {"prefab": "Coin", "name": "Top", "position": [0, 0.5, 0],
     "components": {"Pickup": {"value": 10}}, "overrides": {"Sparkle": {"active": false}}}]})";

// The reward is itself a prefab reference inside an asset, so loading Economy also has to resolve
// Coin. The load test compares it with the prefab that the scene's own "spawn" field got.
constexpr const char* kEconomy = R"({"startCash": 100, "prices": [1.5, 2], "reward": "Coin"})";

// Paths here start at a scene root, and some point forward: Rack1's "next" names Shop2/Rack2,
// which stands later in the text. Some values are left out on purpose, such as the speed in
// "tuning" and the count of the second slot, to show that defaults survive. A test that counts
// roots or children relies on the order used here.
constexpr const char* kShop = R"({"name": "Shop", "objects": [
  {"name": "Services", "persistent": true},
  {"name": "Shop1", "tag": "Shop", "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": 2,
   "children": [
     {"name": "Rack1", "components": [{"type": "Counter", "stock": 4, "next": "Shop2/Rack2"}]},
     {"name": "Kitchen", "active": false, "scale": [1, 2, 3],
      "components": [{"type": "Kitchen",
        "count": -7, "speed": 2.5, "precise": 0.125, "open": true, "label": "Main",
        "v2": [1, 2], "v3": [1, 2, 3], "v4": [1, 2, 3, 4], "q": [0, 90, 0],
        "color": [1, 0.5, 0], "hex": "#FF800040", "mode": "Run", "modeByValue": 1,
        "numbers": [3, 1, 2], "modes": ["Walk", 5],
        "tuning": {"range": [0.5, 1.5]},
        "slots": [{"item": "Apple", "count": 2, "spot": "Shop1/Rack1"}, {"item": "Pear", "spot": "Shop2"}],
        "target": "Shop2", "anchor": "Shop1/Kitchen/Oven", "counter": "Shop2/Rack2",
        "spawn": "Coin", "economy": "Economy", "labels": null}],
      "children": [{"name": "Oven", "tag": "Hot"}]}]},
  {"name": "Shop2", "children": [{"name": "Rack2", "components": [{"type": "Counter"}]}]}]})";

// Each test gets its own content folder, library and world, so a test may rewrite or remove files
// without touching the others. The constructor writes the files and Load takes a scene from them
// into world_.
class ContentLoad : public ::testing::Test {
 protected:
  // library_ gets the content root and the registry before any file has been written, so the files
  // only have to exist by the time something is asked for. BadRequestsNameTheBuildListOrTheFile
  // depends on this when it replaces scenes.json before its first load.
  ContentLoad() : registry_(TestRegistry()), library_(content_.root(), registry_) {
    // The position in this list is the build index: Menu is 0 and Shop is 1. The tests below
    // expect these numbers even when they ask by name.
    content_.Write("scenes.json", R"({"scenes": ["Menu", "Shop"]})");
    content_.Write("scenes/Menu.json", R"({"name": "Menu", "objects": [{"name": "Title"}]})");
    content_.Write("scenes/Shop.json", kShop);
    content_.Write("prefabs/Coin.json", kCoin);
    content_.Write("prefabs/CoinStack.json", kCoinStack);
    content_.Write("assets/Economy.json", kEconomy);
    // Connects the two halves: from here on, the scenes that world_ loads come out of library_ and
    // so out of the files written above.
    world_.SetSceneLoader(library_.MakeSceneLoader());
  }

  // A request holds a name and a build index; the tests give a name with -1, or an empty name with
  // an index. The ASSERT leaves only this helper when it fails, so the calling test still runs on
  // to its own checks.
  void Load(SceneRequest request) {
    std::string error;
    ASSERT_TRUE(world_.LoadSceneNow(request, error)) << error;
  }

  // The order of these members matters. content_ and registry_ must exist before library_, which
  // is built from them. Destruction runs backwards, so world_ goes first, while the prefabs and
  // assets that its components refer to are still held by library_.
  TempContent content_;
  ComponentRegistry registry_;
  ContentLibrary library_;
  World world_;
};

// Compares with a tolerance because rotations may be rounded on the way: the angles {0, 90, 0}
// read back from a transform need not be bit-exact.
void ExpectVec(const glm::vec3& actual, const glm::vec3& expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f);
  EXPECT_NEAR(actual.y, expected.y, 1e-4f);
  EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

TEST_F(ContentLoad, SceneKeepsHierarchyTransformsAndEveryFieldKind) {
  Load({"Shop", -1});
  EXPECT_EQ(world_.sceneName(), "Shop");
  // The request gave only the name, so the 1 must have come from Shop's place in scenes.json.
  EXPECT_EQ(world_.sceneBuildIndex(), 1);

  // Roots keep the order of the "objects" list: Services, Shop1, Shop2. The count is asserted
  // because the lines below index into the list.
  ASSERT_EQ(world_.roots().size(), 3u);
  EXPECT_EQ(world_.roots()[0]->name(), "Services");
  EXPECT_TRUE(world_.roots()[0]->persistent());
  GameObject* shop1 = world_.roots()[1];
  EXPECT_FALSE(shop1->persistent());
  EXPECT_EQ(shop1->tag(), "Shop");
  ExpectVec(shop1->transform()->localPosition(), {1, 2, 3});
  ExpectVec(shop1->transform()->localEulerAngles(), {0, 90, 0});
  // A single number for "scale" applies to all three axes, so 2 becomes {2, 2, 2}; the Kitchen
  // further down gives three separate numbers.
  ExpectVec(shop1->transform()->localScale(), {2, 2, 2});
  ASSERT_EQ(shop1->transform()->childCount(), 2);
  EXPECT_EQ(shop1->transform()->GetChild(0)->gameObject()->name(), "Rack1");

  // Kitchen is inactive in the scene, and FindAny still has to return it, as well as the Oven
  // below it.
  GameObject* kitchenObject = world_.FindAny("Shop1/Kitchen");
  ASSERT_NE(kitchenObject, nullptr);
  EXPECT_FALSE(kitchenObject->activeSelf());
  ExpectVec(kitchenObject->transform()->localScale(), {1, 2, 3});
  GameObject* oven = world_.FindAny("Shop1/Kitchen/Oven");
  ASSERT_NE(oven, nullptr);
  EXPECT_TRUE(oven->activeSelf());
  // The Oven is active by itself, but its parent Kitchen is not, so the two queries must differ.
  EXPECT_FALSE(oven->activeInHierarchy());
  EXPECT_EQ(oven->tag(), "Hot");
  EXPECT_EQ(world_.FindAny("Shop2")->tag(), "Untagged");

  Kitchen* k = kitchenObject->GetComponent<Kitchen>();
  ASSERT_NE(k, nullptr);
  EXPECT_EQ(k->count, -7);
  EXPECT_FLOAT_EQ(k->speed, 2.5f);
  EXPECT_DOUBLE_EQ(k->precise, 0.125);
  EXPECT_TRUE(k->open);
  EXPECT_EQ(k->label, "Main");
  EXPECT_EQ(k->v2, glm::vec2(1, 2));
  EXPECT_EQ(k->v3, glm::vec3(1, 2, 3));
  EXPECT_EQ(k->v4, glm::vec4(1, 2, 3, 4));
  glm::quat expected = Euler::ToQuat({0, 90, 0});
  // A quaternion and its negative describe the same rotation. Their dot product is 1 or -1, so the
  // absolute value accepts either sign; comparing the components directly would reject one of
  // them.
  EXPECT_NEAR(std::abs(glm::dot(k->q, expected)), 1.0f, 1e-5f);
  // A colour of three numbers gets alpha 1.
  EXPECT_EQ(k->color, (Color{1, 0.5f, 0, 1}));
  // The hex digits are read as red, green, blue, alpha: FF is 255, 80 is 128, 00 is 0 and 40 is
  // 64, each divided by 255.
  EXPECT_EQ(k->hex, (Color{1, 128 / 255.0f, 0, 64 / 255.0f}));
  EXPECT_EQ(k->mode, Mode::Run);
  // Enums can be written as a name or as a number: 1 gives Walk here, and in "modes" the 5 gives
  // Run next to the spelled-out "Walk".
  EXPECT_EQ(k->modeByValue, Mode::Walk);
  EXPECT_EQ(k->numbers, (std::vector<int>{3, 1, 2}));
  EXPECT_EQ(k->modes, (std::vector<Mode>{Mode::Walk, Mode::Run}));
  // Left out of the record: keeps its default.
  EXPECT_FLOAT_EQ(k->tuning.speed, 1.0f);
  EXPECT_EQ(k->tuning.range, glm::vec2(0.5f, 1.5f));
  ASSERT_EQ(k->slots.size(), 2u);
  EXPECT_EQ(k->slots[0].item, "Apple");
  EXPECT_EQ(k->slots[0].count, 2);
  EXPECT_EQ(k->slots[1].count, 0);

  // References resolve to the loaded objects, forward ones included.
  EXPECT_EQ(k->target.Get(), world_.FindAny("Shop2"));
  // One kind of path serves different field types. It yields the object for target, that object's
  // Transform for anchor, and the Counter component on it for counter.
  EXPECT_EQ(k->anchor.Get(), oven->transform());
  EXPECT_EQ(k->counter.Get(), Get<Counter>(world_, "Shop2/Rack2"));
  EXPECT_EQ(k->slots[0].spot.Get(), world_.FindAny("Shop1/Rack1"));
  EXPECT_EQ(k->slots[1].spot.Get(), world_.FindAny("Shop2"));
  Counter* rack1 = Get<Counter>(world_, "Shop1/Rack1");
  ASSERT_NE(rack1, nullptr);
  EXPECT_EQ(rack1->stock, 4);
  EXPECT_EQ(rack1->next.Get(), Get<Counter>(world_, "Shop2/Rack2"));

  // Prefab and asset references point into the library's caches.
  std::string error;
  EXPECT_EQ(k->spawn.name, "Coin");
  // Comparing addresses shows that the field and a later Prefab call share one template, instead
  // of each having a copy.
  EXPECT_EQ(k->spawn.prefab, library_.Prefab("Coin", error));
  ASSERT_TRUE(k->economy) << error;
  EXPECT_EQ(k->economy.name, "Economy");
  EXPECT_EQ(k->economy->startCash, 100);
  EXPECT_EQ(k->economy->prices, (std::vector<float>{1.5f, 2.0f}));
  // The asset's own reference leads to the very template that the scene's field uses.
  EXPECT_EQ(k->economy->reward.prefab, k->spawn.prefab);
  // Asking again by name returns the same record, not a newly read one.
  EXPECT_EQ(library_.Asset<EconomyData>("Economy", error).get(), k->economy.get());
  // An explicit null is accepted in the file and leaves the reference empty.
  EXPECT_FALSE(k->labels);

  // The same name as another record type is refused, naming both.
  AssetRef<LabelData> wrong = library_.Asset<LabelData>("Economy", error);
  EXPECT_FALSE(wrong);
  EXPECT_NE(error.find("already loaded as engine::content_test::EconomyData"), std::string::npos) << error;
}

// Overrides are laid over each other from the inside out: the prefab, then the prefab that nests
// it, then the scene. For the Sparkle under Top this means active in Coin, off in CoinStack and on
// again in the scene. Top's value goes from 5 to 10 and stays there, because the scene does not
// mention it.
TEST_F(ContentLoad, PrefabInstancesTakeOverridesAndNestedPrefabsKeepTheirOwn) {
  std::string error;
  // Gem has no file; it is registered from text, and the scene below then names it like any other
  // prefab.
  ASSERT_NE(library_.AddPrefabFromText("Gem", R"({"name": "Gem", "components": [{"type": "Pickup", "value": 7}]})",
                                       "inline Gem", error),
            nullptr)
      << error;
  LoadedScene scene;
  ASSERT_TRUE(library_.LoadSceneFromText(R"({"objects": [
    {"prefab": "Coin"},
    {"prefab": "Coin", "name": "Gold", "tag": "Gold", "position": [3, 0, 0],
     "components": {"Pickup": {"value": 50, "owner": "Player"}},
     "add": [{"type": "Counter", "stock": 9}],
     "overrides": {"Sparkle": {"position": [0, 2, 0], "tag": "Shiny"}},
     "children": [{"name": "Shine"}, {"prefab": "Gem"}]},
    {"prefab": "CoinStack", "overrides": {"Top/Sparkle": {"active": true},
                                          "Bottom": {"components": {"Pickup": {"value": 1}}}}},
    {"name": "Player"}]})",
                                         "fixtures/Hoard.json", scene, error))
      << error;
  // The text has no "name", so the scene is called after the source label: "fixtures/Hoard.json"
  // gives "Hoard".
  EXPECT_EQ(scene.name, "Hoard");
  // A scene read from text is not in the build list and gets -1.
  EXPECT_EQ(scene.buildIndex, -1);
  // Hands the loaded objects over to world_. The lookups below search there, and scene.tree has
  // been moved from.
  world_.Adopt(std::move(scene.tree));

  GameObject* coin = world_.FindAny("Coin");
  Pickup* plain = coin->GetComponent<Pickup>();
  EXPECT_EQ(plain->value, 5);
  EXPECT_EQ(coin->tag(), "Coin");
  // References inside the prefab point at this instance, not at the template.
  EXPECT_EQ(plain->owner.Get(), coin);
  EXPECT_EQ(plain->sparkle.Get(), world_.FindAny("Coin/Sparkle")->transform());
  EXPECT_EQ(plain->awakes, 1);

  GameObject* gold = world_.FindAny("Gold");
  Pickup* goldPickup = gold->GetComponent<Pickup>();
  EXPECT_EQ(goldPickup->value, 50);
  // This override leaves the prefab: "Player" is a root of the scene, and the last one in the
  // list, so the path can only be resolved once the whole scene is known.
  EXPECT_EQ(goldPickup->owner.Get(), world_.FindAny("Player"));
  // The override did not mention sparkle, so it still leads to the child of this instance.
  EXPECT_EQ(goldPickup->sparkle.Get(), world_.FindAny("Gold/Sparkle")->transform());
  EXPECT_EQ(gold->tag(), "Gold");
  ExpectVec(gold->transform()->localPosition(), {3, 0, 0});
  ASSERT_NE(gold->GetComponent<Counter>(), nullptr);
  EXPECT_EQ(gold->GetComponent<Counter>()->stock, 9);
  GameObject* goldSparkle = world_.FindAny("Gold/Sparkle");
  ExpectVec(goldSparkle->transform()->localPosition(), {0, 2, 0});
  EXPECT_EQ(goldSparkle->tag(), "Shiny");
  // The children that came with the prefab stand first and the scene's follow: Sparkle, Shine,
  // Gem.
  ASSERT_EQ(gold->transform()->childCount(), 3);
  EXPECT_EQ(gold->transform()->GetChild(1)->gameObject()->name(), "Shine");
  EXPECT_EQ(Get<Pickup>(world_, "Gold/Gem")->value, 7);

  // The nested prefab: its own override of Top stays, the scene's overrides come on top.
  GameObject* stack = world_.FindAny("CoinStack");
  // "Top" was written inside CoinStack and resolves below this instance of it.
  EXPECT_EQ(stack->GetComponent<Pickup>()->owner.Get(), world_.FindAny("CoinStack/Top"));
  EXPECT_EQ(Get<Pickup>(world_, "CoinStack/Top")->value, 10);
  ExpectVec(world_.FindAny("CoinStack/Top")->transform()->localPosition(), {0, 0.5f, 0});
  EXPECT_TRUE(world_.FindAny("CoinStack/Top/Sparkle")->activeSelf());
  EXPECT_EQ(Get<Pickup>(world_, "CoinStack/Bottom")->value, 1);
  // The "." of a nested Coin means that coin, not the CoinStack around it.
  EXPECT_EQ(Get<Pickup>(world_, "CoinStack/Bottom")->owner.Get(), world_.FindAny("CoinStack/Bottom"));

  // The templates themselves are untouched by the instances' overrides.
  const GameObject* coinTemplate = library_.Prefab("Coin", error);
  const GameObject* stackTemplate = library_.Prefab("CoinStack", error);
  ASSERT_NE(coinTemplate, nullptr);
  EXPECT_EQ(coinTemplate->GetComponent<Pickup>()->value, 5);
  EXPECT_EQ(coinTemplate->GetComponent<Pickup>()->owner.Get(), coinTemplate);
  // The Counter was added to Gold alone and must not show up in the template.
  EXPECT_EQ(coinTemplate->GetComponent<Counter>(), nullptr);
  EXPECT_FALSE(stackTemplate->transform()->Find("Top/Sparkle")->gameObject()->activeSelf());
}

// The template is fetched first and its file then removed, so anything that went back to the file
// afterwards would fail.
TEST_F(ContentLoad, InstantiatedPrefabsAreIndependentCopiesAndParseNothing) {
  std::string error;
  const GameObject* coin = library_.Prefab("Coin", error);
  ASSERT_NE(coin, nullptr) << error;
  // Run-time copies never go back to the file.
  content_.Remove("prefabs/Coin.json");

  // One copy uses the overload without a placement, the other gets a position and the identity
  // rotation (glm::quat takes w first).
  GameObject* a = world_.Instantiate(*coin);
  GameObject* b = world_.Instantiate(*coin, {4, 0, 0}, glm::quat(1, 0, 0, 0));
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  Pickup* pa = a->GetComponent<Pickup>();
  Pickup* pb = b->GetComponent<Pickup>();
  EXPECT_NE(pa, pb);
  // Each copy's references must lead into that copy; sharing the template's would make both coins
  // point at the same owner.
  EXPECT_EQ(pa->owner.Get(), a);
  EXPECT_EQ(pb->owner.Get(), b);
  EXPECT_EQ(pa->sparkle.Get(), a->transform()->Find("Sparkle"));
  EXPECT_EQ(pb->sparkle.Get(), b->transform()->Find("Sparkle"));
  // No Step has run, so the copies were woken within Instantiate, once each.
  EXPECT_EQ(pa->awakes, 1);
  EXPECT_EQ(pb->awakes, 1);
  // Changing one copy must show neither in the other nor in the template.
  pa->value = 99;
  EXPECT_EQ(pb->value, 5);
  EXPECT_EQ(coin->GetComponent<Pickup>()->value, 5);

  // A scene naming the prefab uses the cached template too.
  LoadedScene scene;
  EXPECT_TRUE(library_.LoadSceneFromText(R"({"objects": [{"prefab": "Coin"}]})", "again", scene, error)) << error;
  // One prefab in the cache: Coin was not added twice, and CoinStack is absent since nothing asked
  // for it.
  EXPECT_EQ(library_.prefabCount(), 1u);
}

// Loads follow one another in the same world, so each step also shows what the previous scene
// leaves behind.
TEST_F(ContentLoad, ScenesLoadByNameByBuildIndexAndByPath) {
  Load({"", 0});
  EXPECT_EQ(world_.sceneName(), "Menu");
  EXPECT_EQ(world_.sceneBuildIndex(), 0);
  EXPECT_NE(world_.Find("Title"), nullptr);

  Load({"", 1});
  EXPECT_EQ(world_.sceneName(), "Shop");
  // Title belonged to Menu and was not persistent, so loading Shop removed it.
  EXPECT_EQ(world_.Find("Title"), nullptr);
  EXPECT_NE(world_.Find("Shop1/Rack1"), nullptr);

  Load({"Menu", -1});
  EXPECT_EQ(world_.sceneBuildIndex(), 0);
  // Services was persistent; it survived both loads.
  EXPECT_NE(world_.Find("Services"), nullptr);

  // A path to the content's own file keeps its build index; a copy elsewhere has none.
  Load({(content_.root() / "scenes/Shop.json").string(), -1});
  EXPECT_EQ(world_.sceneName(), "Shop");
  EXPECT_EQ(world_.sceneBuildIndex(), 1);
  // This file lies outside the scenes folder and the build list. An empty "objects" list is a
  // valid scene.
  content_.Write("elsewhere/Lobby.json", R"({"name": "Lobby", "objects": []})");
  Load({(content_.root() / "elsewhere/Lobby.json").string(), -1});
  EXPECT_EQ(world_.sceneName(), "Lobby");
  EXPECT_EQ(world_.sceneBuildIndex(), -1);

  std::vector<std::string> names;
  std::string error;
  ASSERT_TRUE(library_.SceneNames(names, error)) << error;
  // The names come back in build order.
  EXPECT_EQ(names, (std::vector<std::string>{"Menu", "Shop"}));
}

// Every request in the table fails, and each failure must leave the world as it was, with Menu
// still loaded.
TEST_F(ContentLoad, BadRequestsNameTheBuildListOrTheFile) {
  // Replaces the list before anything is loaded. "Lost" is listed but has no file, which separates
  // a missing entry from a missing file.
  content_.Write("scenes.json", R"({"scenes": ["Menu", "Shop", "Lost"]})");
  Load({"Menu", -1});
  // `where` is the file and the place in it, so /scenes/2 is the third entry, "Lost". `reason` is
  // the text after it. A request with a slash and an extension is reported as a missing file, not
  // as an unknown name.
  struct Case {
    SceneRequest request;
    const char* where;
    const char* reason;
  } cases[] = {
      {{"Nowhere", -1}, "scenes.json: /scenes: ", "no scene named \"Nowhere\" in the build list (it has Menu, Shop, Lost)"},
      {{"", 7}, "scenes.json: /scenes: ", "no scene with build index 7 (the build list has 3)"},
      {{"Lost", -1}, "scenes.json: /scenes/2: ", "scene \"Lost\" not found: cannot read"},
      {{"missing/Gone.json", -1}, "missing/Gone.json: ", "cannot read the scene: no such file"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(world_.LoadSceneNow(c.request, error)) << c.request.name;
    // Searches for a part of the message, so whatever stands before the file name does not matter.
    EXPECT_NE(error.find(c.where), std::string::npos) << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_EQ(world_.sceneName(), "Menu");
    EXPECT_NE(world_.Find("Title"), nullptr);
  }
}

}  // namespace
}  // namespace engine::content_test
