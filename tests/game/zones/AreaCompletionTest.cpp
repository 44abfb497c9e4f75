// What an Area does once paid, by its type, and what it restores and saves across launches:
// the bought state, the remaining price, the rack count with the HR tutorial's arming, the
// main door's show and the one-time second world, the drive-thru counter's camera show.
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Camera.h"
#include "engine/ui/WorldText.h"
#include "game/player/CameraFollow.h"
#include "game/selling/StoreManager.h"
#include "game/tutorial/GameFlowManager.h"
#include "game/zones/Area.h"
#include "tests/game/zones/ZonesFixture.h"

namespace zones_test {
namespace {

// Runs an Area through whole purchases and launches in small scenes written as JSON text, then
// compares stored prefs, active flags, sounds and the camera with what its type should cause.
// AreaFloor writes the common scene, DoorFloor adds the objects of a show, and Replace swaps a
// fragment, touching the first match only. ZoneWorld plays the scene: Enter and PayUntilIdle buy
// the zone, and Restart begins the next launch with the prefs and cash carried over, after which
// the tests fetch their components again.
void Replace(std::string& text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  // A fatal assertion returns from this helper alone: the calling test is marked failed but goes
  // on with the unchanged text.
  ASSERT_NE(at, std::string::npos) << from;
  text.replace(at, from.size(), to);
}

// An Area of `type` for `shop`, unlocking "Unlocked" (hidden until bought, with an animator),
// and the tutorial with ten empty steps.
std::string AreaFloor(const char* type, const char* shop, int price, const std::string& more = "") {
  // `more` lands after the last object of the list, so a non-empty value has to begin with its own
  // comma.
  return Zone("Zone", 0.0f, "Area",
              std::string(R"("Type": ")") + type + R"(", "shopname": ")" + shop + R"(", "Price": )" +
                  std::to_string(price) + R"(, "UnLockedObject": "Unlocked", "DummyCashArea": "Dummy", )" +
                  Parts("Zone")) +
         R"(,
    {"name": "Unlocked", "active": false, "components": [{"type": "Animator"}]},
    {"name": "Dummy"},
    {"name": "Flow", "components": [{"type": "GameFlowManager", "Steps": [{}, {}, {}, {}, {}, {}, {}, {}, {}, {}]}]})" +
         more;
}

TEST(AreaCompletion, TheRemainingPriceIsSavedOnPauseAndQuitAndLoadedOnTheNextLaunch) {
  ZoneWorld w(AreaFloor("HR", "Shop1", 1000), 5000);
  w.Enter("Zone");
  w.Step(10);
  // Measured from the balance instead of computed from the frame count, so the checks hold
  // whichever frame paid first. It has to be taken again after each run of steps.
  int paid = 5000 - w.cash();
  ASSERT_GT(paid, 0);
  w.world().SetApplicationPaused(true);
  EXPECT_EQ(w.prefs().GetInt("AreaPriceZone"), 1000 - paid);
  w.Step(10);  // the world runs on while paused; resuming saves again
  paid = 5000 - w.cash();
  w.world().SetApplicationPaused(false);
  EXPECT_EQ(w.prefs().GetInt("AreaPriceZone"), 1000 - paid);
  // These steps fall after the last pause and resume, so the saves checked above cannot account
  // for them; the next launch's Price shows whether they were kept.
  w.Step(4);
  paid = 5000 - w.cash();
  w.Leave();

  w.Restart();  // quitting saves what was paid since
  auto* area = w.Get<Area>("Zone");
  // Price now holds the remainder and CashReduct counts from zero for this run. The bar still
  // measures against the full 1000: with 100 paid, Price is 900 and the filler stands at 0.1.
  EXPECT_EQ(area->Price, 1000 - paid);
  EXPECT_EQ(area->CashReduct, 0);
  EXPECT_EQ(w.Get<engine::ui::WorldText>("Zone/Label")->text, std::to_string(1000 - paid));
  w.StepSeconds(0.2);
  EXPECT_NEAR(w.Find("Zone/Bar/Filler")->transform()->localScale().y, paid / 1000.0f, 1e-4f)
      << "the bar shows what was paid of the full price";

  w.Enter("Zone");
  const std::vector<int> steps = w.PayUntilIdle();
  // The exact total works because 1000 is a multiple of the step of 5 used below 2500; the last
  // step is not trimmed, so another price could end a little over.
  EXPECT_EQ(5000 - w.cash(), 1000) << "the whole price over both launches, no more";
  EXPECT_TRUE(area->IsUnLocked);
  // Read back, not assumed, because the test only cares that neither the pause nor the quit
  // changes it.
  const int stored = w.prefs().GetInt("AreaPriceZone");
  w.world().SetApplicationPaused(true);
  w.Restart();
  EXPECT_EQ(w.prefs().GetInt("AreaPriceZone"), stored) << "a bought zone saves nothing";
}

TEST(AreaCompletion, ABoughtZoneStartsInItsBoughtStateAndTakesNoCash) {
  const std::string door = R"(,
    {"name": "Door", "active": false, "components": [{"type": "DoorManager", "confettiParticles": "Door/Confetti", "lockObject": "Door/Lock"}],
     "children": [{"name": "Confetti", "active": false}, {"name": "Lock"}]})";
  std::string floor = AreaFloor("MainDoor", "Shop1", 1000, door);
  // The zone now points at the door, while "Unlocked" stays in the scene as a bystander that must
  // remain hidden.
  Replace(floor, R"("UnLockedObject": "Unlocked")", R"("UnLockedObject": "Door")");
  // The bought flag is stored under "Area" plus the zone's object name, so seeding AreaZone with 1
  // makes the very first launch start as bought.
  ZoneWorld w(floor, 5000, {{"AreaZone", 1}, {"currentStepNumber", 3}});

  auto* area = w.Get<Area>("Zone");
  EXPECT_TRUE(area->IsUnLocked);
  EXPECT_FALSE(w.Get<engine::Collider>("Zone")->enabled()) << "the trigger is off";
  EXPECT_FALSE(w.Find("Zone/Marker")->activeSelf());
  EXPECT_TRUE(w.Find("Door")->activeSelf());
  EXPECT_TRUE(w.Find("Door/Confetti")->activeSelf());
  EXPECT_FALSE(w.Find("Door/Lock")->activeSelf());
  EXPECT_FALSE(w.Find("Dummy")->activeSelf());

  w.Enter("Zone");
  w.Step(30);
  EXPECT_EQ(w.cash(), 5000);
  EXPECT_EQ(w.prefs().GetInt("currentStepNumber"), 3) << "no tutorial step for a zone bought earlier";
  EXPECT_FALSE(w.Find("Unlocked")->activeSelf()) << "untouched: not this zone's object";
  EXPECT_EQ(w.sounds().PlayCount("UnlockItem"), 0u) << "no sound for a zone bought earlier";
  EXPECT_EQ(w.sounds().PlayCount("CashInvest"), 0u);
}

TEST(AreaCompletion, ABoughtZoneShowsWhatItUnlocksAndStoresItsState) {
  ZoneWorld w(AreaFloor("Counter", "Shop1", 100), 5000, {{"currentStepNumber", 2}});
  EXPECT_FALSE(w.Find("Dummy")->activeSelf()) << "hidden on start";
  w.Enter("Zone");
  w.PayUntilIdle();
  auto* area = w.Get<Area>("Zone");
  EXPECT_TRUE(area->IsUnLocked);
  EXPECT_EQ(w.prefs().GetInt("AreaZone"), 1);
  EXPECT_FALSE(w.Get<engine::Collider>("Zone")->enabled());
  EXPECT_FALSE(w.Find("Zone/Marker")->activeSelf());
  ASSERT_TRUE(w.Find("Unlocked")->activeSelf());
  EXPECT_TRUE(w.Get<engine::Animator>("Unlocked")->GetBool("Create"));
  EXPECT_EQ(w.prefs().GetInt("currentStepNumber"), 3) << "a counter zone advances the tutorial";
  EXPECT_FLOAT_EQ(w.Get<GameFlowManager>("Flow")->CurrentProgressSteps, 2.0f);
  EXPECT_EQ(w.sounds().PlayCount("UnlockItem"), 1u);
  // Last gives a null pointer when the sound has not played, so this must be fatal before the next
  // line dereferences it.
  ASSERT_NE(w.sounds().Last("CashInvest"), nullptr);
  EXPECT_EQ(w.sounds().Last("CashInvest")->end, engine::VoiceEnd::Stopped);

  w.Leave();
  w.Restart();
  EXPECT_TRUE(w.Find("Unlocked")->activeSelf()) << "bought for good";
  // The purchase moved the step from 2 to 3; a launch that counted the bought zone again would
  // give 4.
  EXPECT_EQ(w.prefs().GetInt("currentStepNumber"), 3);
}

struct RackCase {
  const char* label;
  const char* shop;
  // Seeded into the shop's own pref key; it is also the index of the first rack that must still be
  // inactive.
  int racksBefore;
  int racksAfter;
  int hrTutorialMake;
};

// The first three rows change only the count and the last only the shop, so together they tie the
// HR flag to Shop1 going from 1 rack to 2.
const RackCase kRackCases[] = {
    {"first shop's first rack", "Shop1", 0, 1, 0},
    {"first shop's second rack arms the HR tutorial", "Shop1", 1, 2, 1},
    {"first shop's third rack", "Shop1", 2, 3, 0},
    {"second shop's second rack", "Shop2", 1, 2, 0},
};

TEST(AreaCompletion, ARackZoneRaisesTheShopsRackCountAndRefreshesItsRegistry) {
  for (const RackCase& c : kRackCases) {
    SCOPED_TRACE(c.label);
    const std::string shops = R"(,
      {"name": "Shop1", "components": [{"type": "StoreManager", "shopnumber": "Shop1", "itemRacks": [{}, {}, {}, {}]}]},
      {"name": "Shop2", "components": [{"type": "StoreManager", "shopnumber": "Shop2", "itemRacks": [{}, {}, {}, {}]}]},
      {"name": "Managers", "components": [
        {"type": "CompulsoryActivation", "storeManager": ["Shop1", "Shop2"]},
        {"type": "InstanceManager", "compulsoryactivation": "Managers"}]})";
    ZoneWorld w(AreaFloor("Rack", c.shop, 50) + shops, 5000, {{c.shop, c.racksBefore}, {"currentStepNumber", 4}});
    auto* store = w.Get<StoreManager>(c.shop);
    ASSERT_NE(store, nullptr);
    // With no racks the && stops before the index is computed, which would otherwise wrap around
    // from 0 - 1; both sides are then false.
    EXPECT_EQ(c.racksBefore > 0 && store->itemRacks[static_cast<size_t>(c.racksBefore) - 1].isActive,
              c.racksBefore > 0);
    EXPECT_FALSE(store->itemRacks[static_cast<size_t>(c.racksBefore)].isActive);

    w.Enter("Zone");
    w.PayUntilIdle();
    EXPECT_EQ(w.prefs().GetInt(c.shop), c.racksAfter);
    EXPECT_TRUE(store->itemRacks[static_cast<size_t>(c.racksAfter) - 1].isActive) << "the registry was refreshed";
    // Checking both sides of the boundary proves the count: for 1 to 2, rack 1 turns active and
    // rack 2 does not. The largest count here is 3, so four racks keep this index in range.
    EXPECT_FALSE(store->itemRacks[static_cast<size_t>(c.racksAfter)].isActive);
    EXPECT_EQ(w.prefs().GetInt("HRTutorialMake"), c.hrTutorialMake);
    EXPECT_EQ(w.prefs().GetInt("currentStepNumber"), 5);
  }
}

// The main door: the player is frozen and turned to the celebration, the camera stops
// following; 3 s later control comes back and the tutorial moves on.
const char* kDoorShow = R"(,
    {"name": "Look", "position": [10, 0, 0]},
    {"name": "Celebration", "active": false},
    {"name": "Rig", "components": [{"type": "CameraFollow", "target": "Player"}],
     "children": [{"name": "Main Camera", "tag": "MainCamera", "position": [0, 9, -8], "rotation": [42, 0, 0],
                   "components": [{"type": "Camera", "orthographic": true, "orthographicSize": 7}]}]})";

std::string DoorFloor(const char* shop) {
  // A price of 5 is a single step, so the first paid frame buys the zone and the show starts
  // almost at once.
  std::string floor = AreaFloor("MainDoor", shop, 5, kDoorShow);
  Replace(floor, R"("DummyCashArea": "Dummy")",
          R"("DummyCashArea": "Dummy", "LooakAtCharacter": "Look", "AreaAnimationPosition": "Celebration")");
  return floor;
}

TEST(AreaCompletion, TheMainDoorFreezesThePlayerForItsShowThenHandsControlBack) {
  ZoneWorld w(DoorFloor("Shop2"), 100, {{"currentStepNumber", 6}});
  auto* follow = w.Get<CameraFollow>("Rig");
  auto* animator = w.Get<engine::Animator>("Player");
  w.Enter("Zone");
  w.Step(2);
  ASSERT_TRUE(w.Get<Area>("Zone")->IsUnLocked);
  EXPECT_FALSE(follow->enabled());
  EXPECT_TRUE(w.Find("Celebration")->activeSelf());
  EXPECT_EQ(w.prefs().GetInt("currentStepNumber"), 6) << "no step until the show is over";
  EXPECT_EQ(w.sounds().PlayCount("ribbon"), 1u);

  w.StepSeconds(0.3);
  const glm::vec3 facing = w.Find("Player")->transform()->forward();
  // The look-at point lies at x = 10, so facing it from the zone means a forward vector along +x.
  EXPECT_NEAR(facing.x, 1.0f, 1e-3f) << "turned toward the look-at point";
  EXPECT_TRUE(animator->GetTrigger("ChangeCloth_CafeOpen"));
  EXPECT_FALSE(animator->GetTrigger("Idle"));

  // Together with the 0.3 s above this passes the 3 s mark, so the same checks now find the
  // opposite state and the step goes from 6 to 7.
  w.StepSeconds(3.0);
  EXPECT_TRUE(animator->GetTrigger("Idle"));
  EXPECT_TRUE(follow->enabled());
  EXPECT_EQ(w.prefs().GetInt("currentStepNumber"), 7);
  EXPECT_TRUE(w.sceneRequests.empty()) << "only the sixth shop's door leads to the second world";
}

TEST(AreaCompletion, TheSixthShopsMainDoorOpensTheSecondWorldOnce) {
  ZoneWorld w(DoorFloor("Shop6"), 100);
  w.Enter("Zone");
  w.Step(3);
  EXPECT_EQ(w.sceneRequests, std::vector<std::string>{"SpaceScene"});
  EXPECT_EQ(w.prefs().GetInt("ShopCompleted"), 1);
  w.Leave();

  // A later play with the zone reset but the completion kept: the door is bought again and
  // the game stays in this world.
  w.prefs().SetInt("AreaZone", 0);
  // With the visit flag cleared too, the zone starts at its full scene price instead of a stored
  // remainder. ShopCompleted is left at 1, and that alone separates this purchase from the first.
  w.prefs().SetInt("AreaFirstVistZone", 0);
  w.Restart();
  ASSERT_FALSE(w.Get<Area>("Zone")->IsUnLocked);
  w.Enter("Zone");
  w.Step(3);
  EXPECT_TRUE(w.Get<Area>("Zone")->IsUnLocked);
  // The list still holds the first purchase's request, so one entry means the second purchase
  // added none.
  EXPECT_EQ(w.sceneRequests, std::vector<std::string>{"SpaceScene"});
}

TEST(AreaCompletion, TheDriveThruCounterZoomsTheCameraInAndOutThenMovesTheTutorialOn) {
  std::string floor = DoorFloor("Shop1");
  // The door's scene is reused for its look-at point and camera rig; only the zone type differs.
  Replace(floor, R"("Type": "MainDoor")", R"("Type": "DriveThruCounter")");
  ZoneWorld w(floor, 100, {{"currentStepNumber", 1}});
  auto* camera = w.Get<engine::Camera>("Rig/Main Camera");
  auto* follow = w.Get<CameraFollow>("Rig");
  // The reference rotation below must be taken once the camera has settled, or the final
  // comparison would use a passing view.
  w.StepSeconds(6.0);  // past the tutorial's own start-up presentation
  const glm::quat framed = camera->transform()->rotation();
  w.Enter("Zone");
  w.Step(2);
  ASSERT_TRUE(w.Get<Area>("Zone")->IsUnLocked);
  EXPECT_FALSE(follow->enabled());
  const glm::vec3 cached = w.Get<GameFlowManager>("Flow")->CacheCameraPosition;
  EXPECT_NEAR(glm::distance(cached, camera->transform()->position()), 0.0f, 1e-4f);

  // The waits add up: the checks fall about 2.0, 3.9, 4.9, 7.1 and 7.6 s after the purchase, each
  // inside or just past one phase. Changing one wait shifts all later checks.
  w.StepSeconds(2.0);  // turned to the drive-thru
  const glm::vec3 toLook = glm::normalize(w.Find("Look")->transform()->position() - camera->transform()->position());
  // Both vectors have unit length, so a dot product above 0.999 means within about 2.6 degrees.
  EXPECT_GT(glm::dot(camera->transform()->forward(), toLook), 0.999f);
  w.StepSeconds(1.9);  // zoomed in over 2 s
  EXPECT_NEAR(camera->orthographicSize, 4.0f, 0.05f);
  w.StepSeconds(1.0);
  EXPECT_FLOAT_EQ(camera->orthographicSize, 4.0f) << "held for 2 s";
  EXPECT_FALSE(w.log().Contains("ortho is 11"));
  w.StepSeconds(2.2);  // the hold's end and the zoom out over 1 s
  // The size starts at 7, drops to 4 and ends at 11, so the show does not return to the scene's
  // own value.
  EXPECT_NEAR(camera->orthographicSize, 11.0f, 1e-3f);
  EXPECT_TRUE(w.log().Contains("ortho is 11"));
  EXPECT_FALSE(follow->enabled());
  EXPECT_EQ(w.prefs().GetInt("currentStepNumber"), 1);
  w.StepSeconds(0.5);  // turned back to the view it had before the show
  EXPECT_TRUE(w.log().Contains("Look At Player"));
  // A quaternion and its negative are the same rotation, hence the absolute value; the limit
  // allows about half a degree.
  EXPECT_GT(std::abs(glm::dot(camera->transform()->rotation(), framed)), 0.99999f);
  EXPECT_TRUE(follow->enabled());
  EXPECT_EQ(w.prefs().GetInt("currentStepNumber"), 2);
}

}  // namespace
}  // namespace zones_test
