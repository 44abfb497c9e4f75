// StackManager's transfers: station to player (and worker), the player's spacing rule for
// Item4 and Item7, taking from the player, placing on a station stack and at rack places,
// the trailing-rate tables, and a paced station loop with the player's capacity.
#include <memory>
#include <vector>

#include "game/player/PickupItems.h"
#include "game/player/SandboxSource.h"
#include "game/player/StackManager.h"
#include "game/staff/Worker.h"
#include "tests/game/player/PlayerFixture.h"

namespace player_test {
namespace {

using Helper::ItemType;
using Helper::WorldSpace;

// The call is queued for the Caller's Update, so it runs mid-frame once the column's base is on
// the anchor. Each Give takes one frame. Capturing by reference is sound because InFrame steps
// that frame, and so makes the call, before it returns.
void Give(PlayerWorld& w, Station& s) {
  w.InFrame([&] { StackManager::Instance()->SaleStackToPlayer(w.player, s.stacks, WorldSpace::Global, 0.5f); });
}

// Takes the player's top item during a frame. The result is written through the captured reference
// before InFrame returns, and it starts null so that a pile with nothing to give can be told from
// a successful take.
engine::GameObject* Take(PlayerWorld& w, TrailingRate rate = nullptr) {
  engine::GameObject* taken = nullptr;
  w.InFrame([&] { taken = StackManager::Instance()->TakeItemFromPlayer(*w.stack, rate); });
  return taken;
}

// Follows three goods from station to player and back, checking after every hand-over that the
// pile's list, the column's two lists, Resolution and stackCount agree.
TEST(StackTransferTest, PlayerPileIsLastInFirstOut) {
  PlayerWorld w;
  Station station(w, {ItemType::Item, ItemType::Item2, ItemType::Item3});
  const float stationHeight = station.top().distanceY;
  // Three gives last only three frames, so the checks below see goods that have just left the
  // station: lists, counts and heights change at the hand-over, not on landing.
  for (int i = 0; i < 3; ++i) Give(w, station);

  // The station's top (the last item) went first, so it is at the bottom of the pile.
  const std::vector<engine::Ref<engine::GameObject>> expected{station.items[2], station.items[1], station.items[0]};
  EXPECT_EQ(w.pile().items, expected);
  EXPECT_EQ(w.column->Colelctiongame, expected);
  EXPECT_EQ(w.column->Colelction.size(), 3u);
  // Resolution tracks the number of goods in the column: the fixture starts it at 0, three gives
  // make it 3, and three takes bring it back to 0.
  EXPECT_EQ(w.column->Resolution, 3.0f);
  EXPECT_EQ(w.stack->stackCount, 3);
  EXPECT_EQ(w.pile().count, 3);
  EXPECT_FALSE(w.pile().empty);
  EXPECT_NEAR(w.pile().distanceY, 3 * kOffsetY, 1e-6f);
  EXPECT_TRUE(station.top().items.empty());
  EXPECT_NEAR(stationHeight, 0.75f, 1e-6f);
  // Exact comparison holds here because the station's step of 0.25 has an exact binary value, so
  // three steps off 0.75 leave no rounding error.
  EXPECT_EQ(station.top().distanceY, 0.0f);
  // The manager's obj and controller keep the last hand-over. The bottom item of the station went
  // last, so it is items[0].
  EXPECT_EQ(StackManager::Instance()->obj.Get(), station.items[0]);
  EXPECT_EQ(StackManager::Instance()->controller.Get(), w.stack);

  // Taken back in the reverse order, the column losing its top entry each time.
  for (int i = 0; i < 3; ++i) {
    engine::GameObject* taken = Take(w);
    // With i = 0 this is expected[2], the good that was given last; with i = 2 it is expected[0],
    // the first one given.
    EXPECT_EQ(taken, expected[2 - static_cast<size_t>(i)].Get()) << "take " << i;
    EXPECT_EQ(w.column->Colelctiongame.size(), static_cast<size_t>(2 - i));
    EXPECT_EQ(w.column->Colelction.size(), static_cast<size_t>(2 - i));
    EXPECT_EQ(w.stack->stackCount, 2 - i);
  }
  EXPECT_EQ(w.column->Resolution, 0.0f);
  EXPECT_EQ(Take(w), nullptr) << "nothing left";
  EXPECT_EQ(w.stack->stackCount, 0);
}

// An empty station is an ordinary state for a polling loop, so the call must change neither counts
// nor guides and must not log anything.
TEST(StackTransferTest, GivingFromAnEmptyStationChangesNothing) {
  PlayerWorld w;
  // No kinds still leaves one StackData in stacks, so this covers a pile without items, not a
  // station without piles.
  Station station(w, {});
  const glm::vec3 marker = w.target->transform()->position();
  const glm::vec3 top = w.endPoint->transform()->position();
  engine::LogCapture log;
  Give(w, station);
  EXPECT_EQ(w.stack->stackCount, 0);
  EXPECT_EQ(w.column->Resolution, 0.0f);
  EXPECT_TRUE(w.column->Colelction.empty());
  EXPECT_EQ(w.pile().distanceY, 0.0f);
  EXPECT_EQ(w.pile().count, 0);
  EXPECT_EQ(w.target->transform()->position(), marker);
  EXPECT_EQ(w.endPoint->transform()->position(), top);
  EXPECT_TRUE(log.lines().empty());
}

// One delivery sequence and the rise it should cause. The test indexes steps by the position in
// given, so the two lists must have the same length.
struct SpacingCase {
  const char* label;
  std::vector<ItemType> given;  // in the order they reach the player
  std::vector<float> steps;     // the pile's rise for each
};

// Item4 and Item7 change the spacing for the goods after them as well as for themselves. Item7,
// Item4, Item gives heights 1.2, 1.4 and 1.6: the last Item keeps 0.2 instead of returning to the
// pile's 0.3. Garbage and ItemPackage rise by their own steps.
const SpacingCase kSpacingCases[] = {
    {"ordinary goods use the pile's step", {ItemType::Item, ItemType::Item2}, {kOffsetY, kOffsetY}},
    {"Item4 stacks 0.2 apart", {ItemType::Item4, ItemType::Item4, ItemType::Item4}, {0.2f, 0.2f, 0.2f}},
    {"Item7 stacks 1.2 apart", {ItemType::Item7, ItemType::Item7}, {1.2f, 1.2f}},
    {"after Item7 other goods keep 1.2", {ItemType::Item7, ItemType::Item, ItemType::Item3}, {1.2f, 1.2f, 1.2f}},
    {"until an Item4 comes", {ItemType::Item7, ItemType::Item4, ItemType::Item}, {1.2f, 0.2f, 0.2f}},
    {"garbage rises by its own step", {ItemType::Item, ItemType::Garbage}, {kOffsetY, kGarbageStep}},
    {"the first package kind by the package step",
     {ItemType::ItemPackage, ItemType::ItemPackage2},
     {kPackageStep, kOffsetY}},
};

// Each case gets a fresh world, because the spacing left by an Item4 or Item7 would otherwise
// carry over into the next case.
TEST(StackTransferTest, PileRisesByTheStepOfEachKindWithTheItem4AndItem7Rule) {
  for (const SpacingCase& c : kSpacingCases) {
    SCOPED_TRACE(c.label);
    PlayerWorld w;
    // The station's top is the first to go, so it holds the list reversed.
    std::vector<ItemType> stacked(c.given.rbegin(), c.given.rend());
    Station station(w, stacked);
    // Read once before the gives: the player stands still, so every expected height can be
    // measured from the same base.
    const glm::vec3 base = w.base();
    float height = 0.0f;
    for (size_t i = 0; i < c.given.size(); ++i) {
      Give(w, station);
      // The marker already includes the step of the item just given, so the first ordinary good
      // lands at 0.3 above the base, not on it.
      height += c.steps[i];
      EXPECT_NEAR(w.pile().distanceY, height, 1e-5f) << "item " << i;
      ExpectNear(w.target->transform()->position(), base + glm::vec3(0, height, 0), 1e-5f, "landing marker");
      ExpectNear(w.endPoint->transform()->position(), base + glm::vec3(0, height, 0), 1e-5f, "column top");
    }
  }
}

// The height is 0.3 + 0.2 = 0.5 after both gives. Each take removes the current spacing of 0.2,
// leaving 0.3 and then 0.1, so an emptied pile has to be reset to zero rather than merely lowered.
TEST(StackTransferTest, TakingTheLastItemPutsTheGuidesBackOnTheBase) {
  PlayerWorld w;
  // An Item4 changes the spacing mid-pile, so the steps taken off differ from those put on.
  Station station(w, {ItemType::Item4, ItemType::Item});
  Give(w, station);  // Item: 0.3
  Give(w, station);  // Item4: 0.2, and the spacing is 0.2 from now on
  // Carry changes on a check, so one is made here to start from 1; otherwise the later drop to 0
  // would prove nothing.
  w.movement->CheckCarrayState();
  ASSERT_EQ(w.animator->GetFloat("Carry"), 1.0f);
  w.StepSeconds(0.7);
  const glm::vec3 base = w.base();

  Take(w, TrailingRates::CounterFromPlayer);
  EXPECT_NEAR(w.pile().distanceY, 0.3f, 1e-5f);
  ExpectNear(w.target->transform()->position(), base + glm::vec3(0, 0.3f, 0), 1e-5f, "marker one step lower");
  // The counter table gives 9 for sizes up to 2, so this holds whether the size is read before the
  // take (2) or after it (1).
  EXPECT_EQ(w.column->RunTimeFollowSpeed, 9.0f);
  EXPECT_EQ(w.animator->GetFloat("Carry"), 1.0f);

  Take(w, TrailingRates::CounterFromPlayer);
  EXPECT_EQ(w.pile().distanceY, 0.0f) << "the 0.1 remainder is not kept";
  // Compared exactly, since the guides are put on the base itself; lowering them by the last step
  // would leave them 0.1 too high.
  EXPECT_EQ(w.target->transform()->position(), base);
  EXPECT_EQ(w.endPoint->transform()->position(), base);
  EXPECT_TRUE(w.column->Colelction.empty());
  EXPECT_TRUE(w.column->Colelctiongame.empty());
  EXPECT_EQ(w.stack->stackCount, 0);
  EXPECT_EQ(w.animator->GetFloat("Carry"), 0.0f) << "the take refreshes the carry state";

  // The next item starts the pile from the base again.
  Station more(w, {ItemType::Item2});
  Give(w, more);
  // The Item2 rises by 0.2, not the pile's 0.3: emptying the pile resets its height, but the
  // spacing set by the earlier Item4 stays.
  ExpectNear(w.target->transform()->position(), w.base() + glm::vec3(0, 0.2f, 0), 1e-5f, "fresh pile");
}

// The three sizes differ so that swapped axes would show, and the item starts tilted so that its
// straightening can be measured.
TEST(StackTransferTest, PlayerItemJumpsOntoTheMarkerAndShrinksWhenAsked) {
  PlayerWorld w;
  w.column->Enable_WaterThrow = false;  // the column would lay it out over the jump's end
  Station station(w, {ItemType::Item});
  auto* pickup = station.items[0]->GetComponent<PickupItems>();
  pickup->decreasedSizeOnPickUp = true;
  pickup->sizeX = 0.5f;
  pickup->sizeY = 0.6f;
  pickup->sizeZ = 0.7f;
  station.items[0]->transform()->SetEulerAngles({0.0f, 70.0f, 10.0f});
  const glm::vec3 from = station.items[0]->transform()->position();

  Give(w, station);
  // Read after the give, because the give itself raises the marker to the place where this item
  // will land.
  const glm::vec3 landing = w.target->transform()->position();
  // The carried size is already in place in the hand-over frame; it does not wait for the landing.
  EXPECT_EQ(station.items[0]->transform()->localScale(), glm::vec3(0.5f, 0.6f, 0.7f));
  float peak = from.y;
  // 32 frames are about 0.53 s, just past the 0.5 s passed to the transfer, so the item has landed
  // when the loop ends.
  for (int i = 0; i < 32; ++i) {
    w.Step();
    peak = std::max(peak, station.items[0]->transform()->position().y);
  }
  ExpectNear(station.items[0]->transform()->position(), landing, 1e-5f, "landed on the marker");
  // The start is at height 0 and the landing at 1.0 + 0.3 = 1.3, so the peak must pass 3.3.
  // Measuring from the higher end keeps the climb to the pile from counting as part of the arc.
  EXPECT_GT(peak, std::max(from.y, landing.y) + 2.0f) << "a jump of power 3";
  EXPECT_LT(glm::angle(station.items[0]->transform()->rotation()), 1e-3f) << "straightened";
  EXPECT_EQ(station.items[0]->transform()->parent(), nullptr);
}

// A worker's goods go under the tray's parent in local space, and the player's column plays no
// part, so these calls are made directly instead of through InFrame.
TEST(StackTransferTest, WorkerReceivesOnItsTray) {
  PlayerWorld w;
  engine::GameObject* worker = w.world.CreateObject("Worker1");
  worker->SetTag("Worker");
  engine::GameObject* carry = w.world.CreateObject("CarryPoint", worker->transform());
  worker->transform()->SetPosition({-2.0f, 0.0f, 1.0f});
  carry->transform()->SetLocalPosition({0.0f, 1.2f, 0.3f});

  Station station(w, {ItemType::Garbage, ItemType::Item2});
  // No worker on the object: the transfer is abandoned with the loading line.
  {
    engine::LogCapture log;
    StackManager::Instance()->SaleStackToPlayer(worker, station.stacks, WorldSpace::Local, 0.5f);
    EXPECT_TRUE(log.Contains("Excepetion in Worker Loading: no worker stack is known for Worker1"));
    // Both goods are still listed: the worker is looked up before anything leaves the station.
    EXPECT_EQ(station.top().items.size(), 2u);
  }

  Worker* hired = worker->AddComponent<Worker>();
  // A reference, so the assignments below set up the worker's own Data and the checks read what
  // the manager wrote there.
  Helper::StackData& gTray = hired->Data;
  gTray = MakePile(0.35f);
  gTray.parent = carry->transform();
  // A non-zero start shows that goods land at the height before their own rise. Item2 lands at 0.1
  // and raises the tray to 0.45; the garbage lands at 0.45 and raises it by 0.5 to 0.95.
  gTray.distanceY = 0.1f;
  StackManager::Instance()->SaleStackToPlayer(worker, station.stacks, WorldSpace::Local, 0.5f);
  StackManager::Instance()->SaleStackToPlayer(worker, station.stacks, WorldSpace::Local, 0.5f);

  ASSERT_EQ(gTray.items.size(), 2u);
  EXPECT_EQ(gTray.items[0].Get(), station.items[1]);
  EXPECT_EQ(gTray.count, 2);
  EXPECT_NEAR(gTray.distanceY, 0.1f + 0.35f + kGarbageStep, 1e-5f);
  EXPECT_NEAR(station.top().distanceY, 0.0f, 1e-6f);
  EXPECT_EQ(w.stack->stackCount, 0) << "the player's pile is not touched";
  w.StepSeconds(0.6);
  EXPECT_EQ(station.items[1]->transform()->parent(), carry->transform());
  ExpectNear(station.items[1]->transform()->localPosition(), {0.0f, 0.1f, 0.0f}, 1e-5f, "first on the tray");
  ExpectNear(station.items[0]->transform()->localPosition(), {0.0f, 0.45f, 0.0f}, 1e-5f, "second one step up");
}

// A carrier tagged neither player nor worker is ignored silently, while a player or item lacking a
// needed part gives one log line. In each case nothing may have been changed halfway.
TEST(StackTransferTest, OtherCarriersAndFaultsLeaveTheStationAlone) {
  PlayerWorld w;
  Station station(w, {ItemType::Item});
  engine::GameObject* stranger = w.world.CreateObject("Customer1");
  stranger->SetTag("Customer");
  engine::LogCapture log;
  StackManager::Instance()->SaleStackToPlayer(stranger, station.stacks, WorldSpace::Global, 0.5f);
  EXPECT_EQ(station.top().items.size(), 1u);
  EXPECT_TRUE(log.lines().empty());

  // A player without a column cannot take the item: one line, nothing moves.
  w.stack->lerpManager = nullptr;
  Give(w, station);
  EXPECT_TRUE(
      log.Contains("Excepetion in Worker Loading: the Stack_Controller on PlayerRig/Player has no lerpManager"));
  EXPECT_EQ(station.top().items.size(), 1u);
  EXPECT_EQ(w.stack->stackCount, 0);
  EXPECT_EQ(w.pile().distanceY, 0.0f);

  // A top that is not an item.
  w.stack->lerpManager = w.column;
  // The Rock becomes the top and blocks the valid item beneath it: the transfer looks at the top
  // alone and does not search further down.
  station.top().items.push_back(w.world.CreateObject("Rock"));
  Give(w, station);
  EXPECT_TRUE(log.Contains("Excepetion in Worker Loading: Rock has no PickupItems"));
  EXPECT_EQ(station.top().items.size(), 2u);
  EXPECT_EQ(w.stack->stackCount, 0);
}

// The area type selects the jump's power, and space says whether the target is taken relative to
// the parent or as a world point; power is the arc height expected for a level jump.
struct RackCase {
  const char* label;
  Helper::AreaType type;
  WorldSpace space;
  float power;
};

const RackCase kRackCases[] = {
    {"counter: local places, local power", Helper::AreaType::Rack, WorldSpace::Local, 4.0f},
    {"machine output: world places", Helper::AreaType::Machine, WorldSpace::Global, 2.0f},
};

TEST(StackTransferTest, GenerateStackAtRackLandsExactlyOnTheNextPlace) {
  for (const RackCase& c : kRackCases) {
    SCOPED_TRACE(c.label);
    PlayerWorld w;
    engine::GameObject* station = w.world.CreateObject("Station");
    station->transform()->SetPosition({4.0f, 0.0f, 6.0f});
    // The station is moved and turned so that local and world coordinates differ; with an identity
    // transform, mixing them up would still land on the right place.
    station->transform()->SetEulerAngles({0.0f, 30.0f, 0.0f});
    engine::GameObject* point = w.world.CreateObject("GeneratePosition", station->transform());
    point->transform()->SetLocalPosition({0.0f, 0.9f, 0.0f});
    std::vector<Helper::StackData> stacks{MakePile(0.25f)};
    const glm::vec3 places[] = {{-0.4f, 0.0f, 0.0f}, {0.4f, 0.0f, 0.0f}, {0.0f, 0.3f, 0.0f}};
    for (int i = 0; i < 3; ++i) {
      engine::GameObject* place = w.world.CreateObject("Place" + std::to_string(i), point->transform());
      place->transform()->SetLocalPosition(places[i]);
      stacks[0].RackPlace.push_back(place->transform());
    }

    std::vector<engine::GameObject*> items;
    for (int i = 0; i < 3; ++i) {
      // A counter parents the item to its placement point first; a machine's new item has no parent.
      engine::GameObject* item = w.MakeItem(ItemType::Item2, "Box" + std::to_string(i), point->transform()->position(),
                                            c.type == Helper::AreaType::Rack ? point->transform() : nullptr);
      const float startY = item->transform()->position().y;
      // The next place follows from how many items the pile already holds, so item i must land on
      // RackPlace[i].
      StackManager::Instance()->GenerateStackAtRack(item, point->transform(), stacks, 0, c.space, c.type);
      float peak = startY;
      for (int f = 0; f < 32; ++f) {
        w.Step();
        peak = std::max(peak, item->transform()->position().y);
      }
      ExpectNear(item->transform()->position(), stacks[0].RackPlace[static_cast<size_t>(i)]->position(), 1e-5f,
                 "on its place");
      // The first two places are level with the start, but the third is 0.3 higher, which would
      // distort the measured arc.
      if (i < 2) {
        EXPECT_NEAR(peak - startY, c.power, 0.1f) << "arc height of a level jump";
      }
      items.push_back(item);
    }
    EXPECT_EQ(stacks[0].items.size(), 3u);
    EXPECT_EQ(stacks[0].count, 3);
    // The height counts three steps of 0.25 although two of the places are side by side: distanceY
    // follows the items, not the places' positions.
    EXPECT_NEAR(stacks[0].distanceY, 0.75f, 1e-5f);
    EXPECT_FALSE(stacks[0].empty);

    // Every place is taken: the next item stays where it is.
    engine::LogCapture log;
    engine::GameObject* extra = w.MakeItem(ItemType::Item2, "Extra", {9.0f, 0.0f, 9.0f});
    StackManager::Instance()->GenerateStackAtRack(extra, point->transform(), stacks, 0, c.space, c.type);
    w.StepSeconds(0.6);
    EXPECT_TRUE(log.Contains("GenerateStackAtRack at Station/GeneratePosition: no free place for Extra"));
    EXPECT_EQ(extra->transform()->position(), glm::vec3(9.0f, 0.0f, 9.0f));
    EXPECT_EQ(stacks[0].items.size(), 3u);
  }
}

TEST(StackTransferTest, PlacedGoodsSquashAsTheyLandAndSettleOnTheirOwnScale) {
  // Both placing operations: the squash comes after the 0.5 s jump, widens and lowers the
  // good, and ends exactly on the scale it had.
  for (bool atRack : {true, false}) {
    SCOPED_TRACE(atRack ? "GenerateStackAtRack" : "GenerateStack");
    // One setup serves both operations: GenerateStackAtRack uses the RackPlace entry,
    // GenerateStack the pile's parent.
    PlayerWorld w;
    engine::GameObject* pileParent = w.world.CreateObject("Pile");
    engine::GameObject* point = w.world.CreateObject("GeneratePosition");
    std::vector<Helper::StackData> stacks{MakePile(0.25f)};
    stacks[0].parent = pileParent->transform();
    engine::GameObject* place = w.world.CreateObject("Place0", pileParent->transform());
    stacks[0].RackPlace.push_back(place->transform());
    engine::GameObject* item = w.MakeItem(ItemType::Item, "Box", {2.0f, 0.0f, 2.0f});
    // An uneven scale other than 1 shows that the squash returns to the good's own scale and not
    // to a default.
    const glm::vec3 rest{1.5f, 0.8f, 1.2f};
    item->transform()->SetLocalScale(rest);
    if (atRack)
      StackManager::Instance()->GenerateStackAtRack(item, point->transform(), stacks, 0, WorldSpace::Global,
                                                    Helper::AreaType::Machine);
    else
      StackManager::Instance()->GenerateStack(item, point->transform(), stacks, 0, WorldSpace::Global);

    float widest = 0.0f, lowest = 10.0f;
    // 29 frames are about 0.48 s, just short of the 0.5 s jump, so any change of scale in here
    // would be a squash starting too early.
    for (int f = 0; f < 29; ++f) {  // the jump: the good keeps its size in the air
      w.Step();
      EXPECT_EQ(item->transform()->localScale(), rest) << "frame " << f;
    }
    for (int f = 0; f < 30; ++f) {
      w.Step();
      // Divided by the resting scale, so the limits below are fractions of the good's own size.
      widest = std::max(widest, item->transform()->localScale().x / rest.x);
      lowest = std::min(lowest, item->transform()->localScale().y / rest.y);
    }
    EXPECT_GT(widest, 1.1f);
    EXPECT_LT(lowest, 0.85f);
    EXPECT_GT(lowest, 0.5f) << "a squash, not a flattening";
    EXPECT_EQ(item->transform()->localScale(), rest) << "settled on its own scale";
    EXPECT_FALSE(item->GetComponent<PickupItems>()->squashing());
  }
}

// Two operations compete for the scale: the squash wants to end on the size it began with, the
// pickup sets the carried size. The pickup has to stop the squash or the good would grow back on
// the player.
TEST(StackTransferTest, AGoodTakenWhileItSquashesKeepsTheCarriedScale) {
  PlayerWorld w;
  w.column->Enable_WaterThrow = false;
  Station station(w, {});
  engine::GameObject* place = w.world.CreateObject("Place0");
  place->transform()->SetPosition({3.0f, 0.0f, 0.0f});
  station.stacks[0].RackPlace.push_back(place->transform());
  engine::GameObject* item = w.MakeItem(ItemType::Item, "Box", {3.0f, 0.0f, 1.0f});
  auto* pickup = item->GetComponent<PickupItems>();
  pickup->decreasedSizeOnPickUp = true;
  pickup->sizeX = pickup->sizeY = pickup->sizeZ = 0.5f;
  // Placing also lists the item in the station's pile, which is what lets the Give below take it.
  // The placement point is null here, and the world-space placing works without one.
  StackManager::Instance()->GenerateStackAtRack(item, nullptr, station.stacks, 0, WorldSpace::Global,
                                                Helper::AreaType::Machine);
  // 0.05 s after the 0.5 s jump ends, which falls inside the squash. The asserts that follow make
  // sure of it, as the test would prove nothing otherwise.
  w.StepSeconds(0.55);
  ASSERT_TRUE(pickup->squashing());
  ASSERT_NE(item->transform()->localScale(), glm::vec3(1.0f)) << "caught mid-squash";
  Give(w, station);
  EXPECT_FALSE(pickup->squashing());
  // Waits well beyond the squash's length, so a squash still running would have had time to
  // overwrite the scale.
  w.StepSeconds(1.0);
  EXPECT_EQ(item->transform()->localScale(), glm::vec3(0.5f)) << "carried size, whatever the squash was doing";
}

// How much a kind adds to the pile's distanceY after it is placed; zero means the next good lands
// at the same height.
struct PileCase {
  ItemType kind;
  float rise;
};

TEST(StackTransferTest, GenerateStackJumpsOntoThePileAndRaisesItForItsKinds) {
  // The landing heights come to 0, 0.25, 0.5, 0.9, 1.4 and 1.4: Item6 adds nothing, so
  // ItemPackage2 lands level with it. On the player's pile ItemPackage2 does rise, by the ordinary
  // step.
  const PileCase kinds[] = {
      {ItemType::Item, 0.25f},           {ItemType::Item5, 0.25f}, {ItemType::ItemPackage, kPackageStep},
      {ItemType::Garbage, kGarbageStep}, {ItemType::Item6, 0.0f},  {ItemType::ItemPackage2, 0.0f}};
  for (WorldSpace space : {WorldSpace::Local, WorldSpace::Global}) {
    PlayerWorld w;
    engine::GameObject* bag = w.world.CreateObject("BagPoint");
    bag->transform()->SetPosition({1.0f, 0.5f, -2.0f});
    engine::GameObject* marker = w.world.CreateObject("ItemPosition");
    std::vector<Helper::StackData> stacks{MakePile(0.25f)};
    stacks[0].parent = bag->transform();
    stacks[0].distanceX = 0.1f;
    stacks[0].distanceZ = -0.2f;
    float height = 0.0f;
    for (const PileCase& k : kinds) {
      SCOPED_TRACE(std::string(space == WorldSpace::Local ? "Local " : "Global ") +
                   std::string(Helper::NameOf(k.kind)));
      engine::GameObject* item =
          w.MakeItem(k.kind, "Thing", {5.0f, 0.0f, 5.0f}, space == WorldSpace::Local ? bag->transform() : nullptr);
      StackManager::Instance()->GenerateStack(item, marker->transform(), stacks, 0, space);
      w.StepSeconds(0.55);
      // Built before height grows, because a good lands at the pile's height as it was and raises
      // it afterwards. In Global the bag's own position of (1, 0.5, -2) is not added.
      const glm::vec3 numbers{0.1f, height, -0.2f};
      // Local: relative to the pile's parent; Global: the same three numbers as a world point.
      ExpectNear(space == WorldSpace::Local ? item->transform()->localPosition() : item->transform()->position(),
                 numbers, 1e-5f, "landing");
      height += k.rise;
      EXPECT_NEAR(stacks[0].distanceY, height, 1e-5f);
    }
    EXPECT_EQ(marker->transform()->parent(), bag->transform()) << "the position goes under the pile's parent";
    EXPECT_EQ(stacks[0].count, 6);
    EXPECT_EQ(stacks[0].items.size(), 6u);
  }
}

// The sizes sit on both sides of each change of rate, since an off-by-one there is the likely
// mistake: for the machine, 2 still gives 15 and 3 already gives 12.
TEST(StackTransferTest, TrailingRatesByPileSize) {
  struct Row {
    TrailingRate rate;
    const char* label;
    std::vector<std::pair<int, float>> table;
  };
  const Row rows[] = {
      {TrailingRates::MachineToPlayer,
       "machine",
       {{0, 15}, {2, 15}, {3, 12}, {5, 12}, {6, 5}, {8, 5}, {9, 4}, {40, 4}}},
      {TrailingRates::CounterFromPlayer, "counter", {{0, 9}, {2, 9}, {3, 7}, {5, 7}, {6, 5}, {8, 5}, {9, 3.5f}}},
      {TrailingRates::DeliveryOrderFromPlayer, "delivery", {{1, 9}, {4, 7}, {7, 5}, {12, 3.5f}}},
      {TrailingRates::PackagePickupToPlayer, "package", {{0, 7.5f}, {5, 7.5f}, {30, 7.5f}}},
      {TrailingRates::TableGarbageToPlayer, "garbage", {{0, 7}, {7, 7}, {8, 5}, {24, 5}, {25, 2.5f}}},
  };
  for (const Row& row : rows)
    for (const auto& [size, rate] : row.table) EXPECT_EQ(row.rate(size), rate) << row.label << " at " << size;
}

TEST(StackTransferTest, StationHandsOverOneItemPerPaceUpToTheCapacity) {
  PlayerWorld w;
  // The template lives in a tree of its own, outside the world, so it is never stepped or found
  // there as a good.
  engine::ObjectTree templates;
  engine::GameObject* box = templates.Create("Box");
  box->AddComponent<PickupItems>()->ItemType = ItemType::Item;

  engine::GameObject* machine = w.world.CreateObject("Machine");
  machine->transform()->SetPosition({0.0f, 0.0f, 8.0f});
  auto* zone = machine->AddComponent<engine::Collider>();
  zone->isTrigger = true;
  zone->size = {3.0f, 1.0f, 3.0f};
  engine::GameObject* spawn = w.world.CreateObject("Spawn", machine->transform());
  auto* source = machine->AddComponent<SandboxSource>();
  source->itemPrefab.name = "Box";
  source->itemPrefab.prefab = box;
  source->GeneratePosition = spawn->transform();
  source->stackData.push_back(MakePile(0.25f));
  // Six places limit the output to six goods, which the counts below rely on.
  for (int i = 0; i < 6; ++i) {
    engine::GameObject* place = w.world.CreateObject("Place" + std::to_string(i), machine->transform());
    place->transform()->SetLocalPosition({1.2f, 0.2f + 0.3f * i, 0.0f});
    source->stackData[0].RackPlace.push_back(place->transform());
  }
  w.stack->CheckMaxStack = 4;
  // Six production periods of 0.75 s and 0.2 s to spare. The player waits at the origin, outside
  // the zone around z = 8, so nothing is handed over yet.
  w.StepSeconds(0.75 * 6 + 0.2);
  ASSERT_EQ(source->itemsOnOutput(), 6);
  ASSERT_EQ(w.stack->stackCount, 0);
  source->CancelInvoke("Produce");  // the counts below are the loop's alone

  // Walk in and stand: one item at the first step inside, then one every 0.05 s until four.
  w.player->transform()->SetPosition({0.0f, 0.0f, 8.0f});
  std::vector<double> gaveAt;
  int last = 0;
  for (int f = 0; f < 60; ++f) {
    w.Step();
    // Notes the time of each change in the count; the check inside would catch two items given in
    // one frame.
    if (w.stack->stackCount != last) {
      EXPECT_EQ(w.stack->stackCount, last + 1) << "one item per step of the loop";
      last = w.stack->stackCount;
      gaveAt.push_back(w.world.time().time);
    }
  }
  ASSERT_EQ(gaveAt.size(), 4u);
  // The pace of 0.05 s is three frames long, and since changes are seen only at frame ends, a gap
  // may be off by one frame.
  for (size_t i = 1; i < gaveAt.size(); ++i) EXPECT_NEAR(gaveAt[i] - gaveAt[i - 1], 0.05, kFrame + 1e-6);
  EXPECT_EQ(w.stack->stackCount, 4) << "stops at the capacity";
  EXPECT_EQ(source->itemsOnOutput(), 2);
  EXPECT_EQ(w.column->RunTimeFollowSpeed, 12.0f) << "machine rate for 4 carried";
  EXPECT_EQ(w.animator->GetFloat("Carry"), 1.0f);

  // More room: the loop, still running, carries on.
  w.stack->CheckMaxStack = 5;
  // Two paces, enough for the one item the raised capacity allows; the rate stays 12 because 5 is
  // in the same band as 4.
  w.StepSeconds(0.1);
  EXPECT_EQ(w.stack->stackCount, 5);
  EXPECT_EQ(w.column->RunTimeFollowSpeed, 12.0f);
  // Outside the zone nothing more comes, whatever the room.
  w.stack->CheckMaxStack = 10;
  w.player->transform()->SetPosition({0.0f, 0.0f, 0.0f});
  // Ten paces long, with one good still on the output and room for five more, so only leaving the
  // zone can explain that the count stays put.
  w.StepSeconds(0.5);
  EXPECT_EQ(w.stack->stackCount, 5);
}

}  // namespace
}  // namespace player_test
