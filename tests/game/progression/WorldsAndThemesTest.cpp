// The portal to the second world (opens only once its zone is bought, waits its time across
// visits, fires once and puts the player back beside it) with the second world's way back,
// and the world themes (0 leaves the scene's look; a theme replaces the exclusive groups'
// entries and adds to the others; the test switch stores its theme for later starts).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiQuery.h"
#include "game/progression/EnterIntoNewWorld.h"
#include "game/progression/LoadEnvironmentTheme.h"
#include "tests/support/GameWorld.h"

namespace {

constexpr const char* kPortalScene = R"({"name": "PortalRoom", "objects": [
  {"name": "ZonePortal"},
  {"name": "Back", "position": [0, 0, -4]},
  {"name": "Portal", "components": [
     {"type": "Collider", "shape": "Box", "size": [2, 1, 2], "isTrigger": true},
     {"type": "EnterIntoNewWorld", "lockedAreaReference": "ZonePortal", "timeToLoad": 3,
      "fillImage": "Ring/Fill", "fillerObject": "Ring", "returnPoint": "Back"}]},
  {"name": "Ring", "components": [{"type": "Canvas", "referenceResolution": [540, 960]}], "children": [
     {"name": "Fill", "components": [{"type": "RectTransform", "sizeDelta": [120, 120]},
                                     {"type": "Image", "fillMethod": "Radial360", "fillAmount": 0}]}]},
  {"name": "Player", "tag": "Player", "position": [10, 0, 0], "components": [
     {"type": "Rigidbody", "isKinematic": true}, {"type": "Collider", "shape": "Circle", "radius": 0.3}]}
]})";

struct PortalRoom {
  testsupport::GameWorld g{3};
  EnterIntoNewWorld* portal = nullptr;
  engine::GameObject* ring = nullptr;
  engine::ui::Image* fill = nullptr;
  engine::Transform* player = nullptr;

  explicit PortalRoom(bool bought) {
    if (bought) g.prefs.SetInt("AreaZonePortal", 1);
    g.world.SetSceneLoader(g.content->MakeSceneLoader());
    if (!g.LoadText(kPortalScene, "portal-room.json")) return;
    portal = g.world.FindAny("Portal")->GetComponent<EnterIntoNewWorld>();
    ring = g.world.FindAny("Ring");
    fill = g.world.FindAny("Ring/Fill")->GetComponent<engine::ui::Image>();
    player = g.world.FindAny("Player")->transform();
  }
  void StandIn(double seconds) {
    player->SetPosition({0, 0, 0});
    g.StepSeconds(seconds);
  }
  void StepOut() {
    player->SetPosition({10, 0, 0});
    g.Step(2);
  }
  bool InSecondWorld() const { return g.world.sceneName() == EnterIntoNewWorld::kSecondWorld; }
};

TEST(EnterIntoNewWorld, APortalWhoseZoneIsNotBoughtDoesNothing) {
  PortalRoom room(false);
  ASSERT_NE(room.portal, nullptr) << room.g.error;
  room.StandIn(5.0);
  EXPECT_FALSE(room.InSecondWorld());
  EXPECT_FALSE(room.ring->activeSelf()) << "not even the ring";
  EXPECT_FLOAT_EQ(room.fill->fillAmount, 0.0f);
  EXPECT_FLOAT_EQ(room.portal->timeToLoad, 3.0f);
  EXPECT_FALSE(room.g.prefs.HasKey("PlayerX"));
}

TEST(EnterIntoNewWorld, TheWaitIsKeptAcrossVisitsAndTheSecondWorldLoadsWhenItRunsOut) {
  PortalRoom room(true);
  ASSERT_NE(room.portal, nullptr) << room.g.error;
  room.StandIn(2.0);
  EXPECT_TRUE(room.ring->activeSelf());
  EXPECT_NEAR(room.portal->timeToLoad, 1.0f, 0.05f);
  EXPECT_NEAR(room.fill->fillAmount, 2.0f / 3.0f, 0.05f) << "the ring fills with the wait";

  room.StepOut();
  EXPECT_FALSE(room.ring->activeSelf());
  EXPECT_FLOAT_EQ(room.fill->fillAmount, 0.0f);
  EXPECT_NEAR(room.portal->timeToLoad, 1.0f, 0.05f) << "what is left of the wait stays";
  room.g.StepSeconds(5.0);
  EXPECT_FALSE(room.InSecondWorld());

  // Back in: only about the second that was left.
  room.StandIn(0.8);
  EXPECT_FALSE(room.InSecondWorld());
  room.g.StepSeconds(0.4);
  ASSERT_TRUE(room.InSecondWorld());
  // The main world comes back with the player beside the portal, not in it.
  EXPECT_FLOAT_EQ(room.g.prefs.GetFloat("PlayerX", -1), 0.0f);
  EXPECT_FLOAT_EQ(room.g.prefs.GetFloat("PlayerZ", -1), -4.0f);
}

TEST(EnterIntoNewWorld, TheSecondWorldsButtonLeadsBackToTheMainWorld) {
  testsupport::GameWorld g(3);
  g.world.SetSceneLoader(g.content->MakeSceneLoader());
  std::string error;
  ASSERT_TRUE(g.world.LoadSceneNow({EnterIntoNewWorld::kSecondWorld, -1}, error)) << error;
  g.StepSeconds(1.0);
  ASSERT_NE(g.world.FindAny("PlayerRig/Player"), nullptr) << "the player walks the second world too";
  ASSERT_TRUE(engine::ui::PressButton(g.world, "HUD/BackButton", error)) << error;
  g.Step(2);
  EXPECT_EQ(g.world.sceneBuildIndex(), EnterIntoNewWorld::kMainWorldIndex);
  EXPECT_EQ(g.world.sceneName(), "Game");
}

// Four themes' worth of entries in every group; which objects start shown varies, so a
// group that should leave its other entries alone is seen to do so.
std::string ThemeScene(bool isTest, int variant) {
  std::string objects, groups;
  const char* names[] = {"Environments", "Tables", "Machines", "Counters", "Chairs", "Managements", "Doors", "Trashes"};
  for (const char* group : names) {
    std::string entries;
    for (int i = 0; i < 4; ++i) {
      const std::string name = std::string(group) + std::to_string(i);
      objects += R"({"name": ")" + name + R"(", "active": )" + (i % 2 == 0 ? "true" : "false") + "},";
      entries += std::string(i ? "," : "") + R"({"_Objects": [")" + name + R"("]})";
    }
    groups += std::string(groups.empty() ? "" : ",") + "\"" + group + "\": [" + entries + "]";
  }
  return R"({"name": "Themed", "objects": [)" + objects +
         R"({"name": "Theme", "components": [{"type": "LoadEnvironmentTheme", )" + groups +
         ", \"isTest\": " + (isTest ? "true" : "false") + ", \"variantNumber\": " + std::to_string(variant) + "}]}]}";
}

struct ThemeCase {
  const char* name;
  int stored;  // -1: nothing stored
  // Whether entry i of an exclusive group (Environments, Doors, Trashes) and of an adding one
  // (Tables, Machines, Counters, Chairs, Managements) is shown afterwards.
  std::vector<bool> exclusive, adding;
};

class ThemeTest : public testing::TestWithParam<ThemeCase> {};

TEST_P(ThemeTest, TheStoredThemeShowsItsEntries) {
  const ThemeCase& c = GetParam();
  testsupport::GameWorld g(3);
  if (c.stored >= 0) g.prefs.SetInt("_MartMapEnvTheme", c.stored);
  ASSERT_TRUE(g.LoadText(ThemeScene(false, 0).c_str(), "themed.json")) << g.error;
  for (const char* group :
       {"Environments", "Doors", "Trashes", "Tables", "Machines", "Counters", "Chairs", "Managements"}) {
    const bool exclusive =
        std::string(group) == "Environments" || std::string(group) == "Doors" || std::string(group) == "Trashes";
    for (int i = 0; i < 4; ++i) {
      const std::string name = std::string(group) + std::to_string(i);
      EXPECT_EQ(g.world.FindAny(name)->activeSelf(), (exclusive ? c.exclusive : c.adding)[static_cast<size_t>(i)])
          << name;
    }
  }
  // Reading never writes: what was stored (or nothing) stays.
  EXPECT_EQ(g.prefs.HasKey("_MartMapEnvTheme"), c.stored >= 0);
}

// As authored: entries 0 and 2 shown, 1 and 3 hidden.
const std::vector<bool> kAuthored = {true, false, true, false};

INSTANTIATE_TEST_SUITE_P(Themes, ThemeTest,
                         testing::Values(ThemeCase{"none_stored", -1, kAuthored, kAuthored},
                                         ThemeCase{"scene_look", 0, kAuthored, kAuthored},
                                         ThemeCase{"theme1", 1, {false, true, false, false}, {true, true, true, false}},
                                         ThemeCase{"theme2", 2, {false, false, true, false}, kAuthored},
                                         ThemeCase{"theme3", 3, {false, false, false, true}, {true, false, true, true}},
                                         // Past the authored themes: reported and read as the scene's look.
                                         ThemeCase{"unknown", 9, kAuthored, kAuthored}),
                         [](const testing::TestParamInfo<ThemeCase>& info) { return std::string(info.param.name); });

// What a quit leaves for the next launch.
void CopyStore(const engine::PreferenceStore& from, engine::PreferenceStore& to) {
  for (const engine::PreferenceStore::Entry& e : from.All()) switch (e.type) {
      case engine::PreferenceStore::Type::Int:
        to.SetInt(e.key, e.intValue);
        break;
      case engine::PreferenceStore::Type::Float:
        to.SetFloat(e.key, e.floatValue);
        break;
      case engine::PreferenceStore::Type::String:
        to.SetString(e.key, e.stringValue);
        break;
    }
}

TEST(LoadEnvironmentTheme, TheTestSwitchStoresItsThemeAndALaterStartKeepsIt) {
  engine::MemoryPreferenceStore kept;
  {
    testsupport::GameWorld g(3);
    ASSERT_TRUE(g.LoadText(ThemeScene(true, 2).c_str(), "themed.json")) << g.error;
    EXPECT_EQ(g.prefs.GetInt("_MartMapEnvTheme"), 2);
    EXPECT_TRUE(g.world.FindAny("Environments2")->activeSelf());
    EXPECT_FALSE(g.world.FindAny("Environments0")->activeSelf());
    CopyStore(g.prefs, kept);
  }
  testsupport::GameWorld later(3);
  CopyStore(kept, later.prefs);
  ASSERT_TRUE(later.LoadText(ThemeScene(false, 0).c_str(), "themed.json")) << later.error;
  EXPECT_EQ(later.prefs.GetInt("_MartMapEnvTheme"), 2);
  EXPECT_TRUE(later.world.FindAny("Environments2")->activeSelf());
  EXPECT_FALSE(later.world.FindAny("Environments0")->activeSelf());
  EXPECT_FALSE(later.world.FindAny("Doors0")->activeSelf());
}

}  // namespace
