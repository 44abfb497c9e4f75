// The pile of finished boxes: who is given boxes (never on top of loose goods), at what pace,
// up to what, and that the player's and a worker's loading are separate, each stopped only by
// its own carrier leaving.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "game/player/StackManager.h"
#include "game/production/PackagePickup.h"
#include "game/staff/Worker.h"
#include "game/ui/UIManager.h"
#include "tests/game/player/PlayerFixture.h"

namespace production_test {
namespace {

using Helper::ItemType;
using player_test::kFrame;

const glm::vec3 kPileAt{0.0f, 0.0f, 6.0f};
// The trigger zone built below reaches one unit from its centre at kPileAt, so a body placed here
// is well clear of it.
const glm::vec3 kAway{-8.0f, 0.0f, 0.0f};
constexpr float kBoxStep = 0.35f;

// A player world with one box pile in a trigger zone. The tests put a body into the zone with
// Move, let time run with Step or StepSeconds, then compare what left the pickup with what arrived
// on the carrier. `boxes` keeps the original order, so a test can still name a box after it has
// changed hands.
struct PileWorld : player_test::PlayerWorld {
  PackagePickup* pickup = nullptr;
  engine::GameObject* holder = nullptr;
  engine::GameObject* maxTag = nullptr;
  std::vector<engine::GameObject*> boxes;  // bottom first

  explicit PileWorld(int boxCount) {
    UIManager* screen = world.CreateObject("HUD")->AddComponent<UIManager>();
    maxTag = world.CreateObject("PlayerMaxTag");
    maxTag->SetActive(false);
    screen->PlayerMaxTag = maxTag;

    engine::GameObject* pileObject = world.CreateObject("PackagePickup");
    pileObject->transform()->SetPosition(kPileAt);
    auto* zone = pileObject->AddComponent<engine::Collider>();
    zone->isTrigger = true;
    zone->size = {2.0f, 1.0f, 2.0f};
    pickup = pileObject->AddComponent<PackagePickup>();
    holder = world.CreateObject("Pile", pileObject->transform());
    Helper::StackData pile = player_test::MakePile();
    pile.offSetYForPackageItem = kBoxStep;
    pile.parent = holder->transform();
    // distanceY is the height at which the next box goes: boxes land at 0, 0.35, 0.70, and after
    // three of them it stands at 1.05.
    for (int i = 0; i < boxCount; ++i) {
      engine::GameObject* box =
          MakeItem(ItemType::ItemPackage, "Box" + std::to_string(i), glm::vec3(0.0f), holder->transform());
      box->transform()->SetLocalPosition({0.0f, pile.distanceY, 0.0f});
      pile.items.push_back(box);
      pile.distanceY += kBoxStep;
      boxes.push_back(box);
    }
    // push_back stores a copy, so the pile has to be complete by now; later changes to the local
    // one would not reach the pickup.
    pickup->stackData.push_back(pile);
    Step();
  }

  // The worker gets no walking agent, so only Move changes its place. `maxStack` is its own limit,
  // apart from the player's CheckMaxStack.
  Worker* AddWorker(const std::string& name, const glm::vec3& at, Helper::WorkerState assignment, int maxStack = 2) {
    engine::GameObject* body = world.CreateObject(name);
    body->SetTag("Worker");
    body->transform()->SetPosition(at);
    body->AddComponent<engine::Rigidbody>()->isKinematic = true;
    body->AddComponent<engine::Collider>()->size = {0.6f, 1.0f, 0.6f};
    Worker* worker = body->AddComponent<Worker>();
    worker->animator = body->AddComponent<engine::Animator>();
    worker->MaxStack = maxStack;
    worker->Data = player_test::MakePile();
    worker->Data.offSetYForPackageItem = kBoxStep;
    worker->Data.parent = body->transform();
    // Two fields differing only in case: `State` is the errand the worker is sent on, `state` is
    // whether it is walking or standing.
    worker->State = assignment;
    worker->state = Helper::AIState::Running;  // walking in
    return worker;
  }

  // The fixed step lets physics notice the body entering or leaving the zone before the caller
  // goes on; setting the position alone would leave the pickup unaware.
  void Move(engine::GameObject* body, const glm::vec3& at) {
    body->transform()->SetPosition(at);
    StepFixed(1);
  }
  // Loads the player with `kinds`, bottom first, from a station of its own.
  void Carry(const std::vector<ItemType>& kinds) {
    // The station hands over its last item first, so the list is reversed: for {ItemPackage, Item}
    // it holds {Item, ItemPackage}, the package goes first and ends up at the bottom.
    std::vector<ItemType> stacked(kinds.rbegin(), kinds.rend());
    player_test::Station station(*this, stacked, {-3.0f, 0.0f, -3.0f});
    // One call, in a frame of its own, for each item wanted.
    for (size_t i = 0; i < kinds.size(); ++i)
      InFrame([&] {
        StackManager::Instance()->SaleStackToPlayer(player, station.stacks, Helper::WorldSpace::Global, 0.5f);
      });
  }
  int OnPile() const { return pickup->BoxCount(); }
};

TEST(PackagePickupTest, ThePlayerIsGivenBoxesOnlyOnAnEmptyPileOrOnBoxes) {
  struct Case {
    const char* label;
    std::vector<ItemType> carried;  // bottom first
    int capacity;
    int given;
    bool fullMarker;
  };
  // The last two rows separate the two outcomes: loose goods on top refuse the boxes in both, yet
  // the marker shows only where the count has reached the capacity, 2 of 2.
  const Case cases[] = {
      {"empty-handed, room for all", {}, 10, 3, false},
      {"empty-handed, room for two", {}, 2, 2, true},
      {"carrying a box", {ItemType::ItemPackage}, 10, 3, false},
      {"loose goods on top", {ItemType::ItemPackage, ItemType::Item}, 10, 0, false},
      {"loose goods, full", {ItemType::Item, ItemType::Item}, 2, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // A fresh world for each row, so neither the pile nor the saved tutorial value carries over.
    PileWorld w(3);
    w.stack->CheckMaxStack = c.capacity;
    w.Carry(c.carried);
    // Read after Carry, so the difference below counts boxes from this pile only.
    const int before = w.stack->stackCount;
    w.Move(w.player, kPileAt);
    w.StepSeconds(0.5);
    EXPECT_EQ(w.stack->stackCount - before, c.given);
    EXPECT_EQ(w.OnPile(), 3 - c.given);
    EXPECT_FALSE(w.pickup->isUnloadRunning) << "the routine ended by itself";
    EXPECT_EQ(w.maxTag->activeSelf(), c.fullMarker) << "the marker follows the count only";
    for (int i = 0; i < c.given; ++i) {
      // From the top of the pile down, onto the player's pile, free of the pile's holder.
      const engine::GameObject* box = w.boxes[static_cast<size_t>(2 - i)];
      EXPECT_EQ(w.pile().items[static_cast<size_t>(before + i)].Get(), box);
      EXPECT_EQ(box->transform()->parent(), nullptr);
    }
    if (c.given > 0) {
      EXPECT_FLOAT_EQ(w.column->RunTimeFollowSpeed, 7.5f);
      EXPECT_FLOAT_EQ(w.animator->GetFloat("Carry"), 1.0f) << "carrying";
      // Each box given lowers the pile by one step: with two of three gone, 0.35 remains.
      EXPECT_NEAR(w.pickup->stackData[0].distanceY, kBoxStep * static_cast<float>(3 - c.given), 1e-5f);
    }
    // The fourth row already carries a package and still expects 0, so the value depends on this
    // pickup giving a box, not on holding one.
    EXPECT_EQ(w.prefs.GetInt("CollectPackageItemTutorial"), c.given > 0 ? 1 : 0);
  }
}

TEST(PackagePickupTest, ThePlayerGetsABoxEveryTwentiethOfASecondAndLeavingStopsIt) {
  PileWorld w(6);
  w.Move(w.player, kPileAt);
  std::vector<double> givenAt;
  // Stops at three of six boxes, so that leaving interrupts a routine with more to give. The frame
  // limit keeps a stalled pickup from looping forever. Two boxes in one frame would be recorded
  // with the same time and show up as a gap of 0.
  for (int frame = 0; frame < 60 && w.stack->stackCount < 3; ++frame) {
    w.Step();
    while (static_cast<int>(givenAt.size()) < w.stack->stackCount) givenAt.push_back(w.world.time().time);
  }
  ASSERT_EQ(givenAt.size(), 3u);
  // A handover is only seen at the end of a frame, so a gap may be off by one frame; 1e-9 absorbs
  // rounding.
  for (size_t i = 1; i < givenAt.size(); ++i) EXPECT_NEAR(givenAt[i] - givenAt[i - 1], 0.05, kFrame + 1e-9);
  w.Move(w.player, kAway);
  // Read after the move, so a box given before the exit was noticed is not mistaken for one given
  // afterwards.
  const int carried = w.stack->stackCount;
  w.StepSeconds(0.5);
  EXPECT_EQ(w.stack->stackCount, carried) << "stopped on leaving";
  EXPECT_FALSE(w.pickup->isUnloadRunning);
  EXPECT_EQ(w.OnPile(), 6 - carried);
}

TEST(PackagePickupTest, AWorkerSentForBoxesIsLoadedAQuarterSecondApartAndSentToTheDriveThru) {
  engine::LogCapture log;
  PileWorld w(5);
  Worker* fetcher = w.AddWorker("Fetcher", kAway, Helper::WorkerState::OnPackagePickupCounter, 3);
  Worker* passer = w.AddWorker("Passer", {8.0f, 0.0f, 0.0f}, Helper::WorkerState::OnPackageCounter);
  w.Step();

  // Half a unit off centre is still inside the zone. The passer is left standing there, so the
  // fetcher is later served with another worker present.
  w.Move(passer->gameObject(), kPileAt + glm::vec3(0.5f, 0.0f, 0.0f));
  w.StepSeconds(0.5);
  EXPECT_EQ(passer->Data.count, 0) << "a worker on another errand is left alone";
  EXPECT_EQ(passer->state, Helper::AIState::Running);
  EXPECT_FALSE(passer->isWorkerTriger);

  w.Move(fetcher->gameObject(), kPileAt);
  const double arrived = w.world.time().time;
  EXPECT_TRUE(fetcher->isWorkerTriger);
  EXPECT_EQ(fetcher->state, Helper::AIState::Idle) << "stopped to be loaded";
  std::vector<double> givenAt;
  // Runs all its frames instead of stopping at three boxes, so a fourth one beyond the capacity
  // would be caught. Five on the pile means that the capacity, not an empty pile, ends the
  // loading.
  for (int frame = 0; frame < 90; ++frame) {
    w.Step();
    while (static_cast<int>(givenAt.size()) < fetcher->Data.count) givenAt.push_back(w.world.time().time);
  }
  ASSERT_EQ(givenAt.size(), 3u) << "up to its capacity";
  // The first box comes after a shorter wait than the later ones. Both the arrival and the
  // handover fall on step boundaries, hence two frames of tolerance.
  EXPECT_NEAR(givenAt[0] - arrived, 0.1, 2 * kFrame);
  for (size_t i = 1; i < givenAt.size(); ++i) EXPECT_NEAR(givenAt[i] - givenAt[i - 1], 0.25, kFrame + 1e-9);
  EXPECT_EQ(w.OnPile(), 2);
  // Boxes 4, 3 and 2 were taken in that order, so the last one received is index 2.
  EXPECT_EQ(fetcher->Data.items.back().Get(), w.boxes[2]) << "the third box from the top";
  EXPECT_EQ(w.boxes[2]->transform()->parent(), fetcher->transform()) << "on the worker's tray";
  EXPECT_FLOAT_EQ(fetcher->animator->GetFloat("Carry"), 1.0f);
  EXPECT_FALSE(w.pickup->isWorkerUnloadRunning);
  // This worker has no agent: the walk it is sent on is refused with its reason.
  EXPECT_TRUE(log.Contains("Worker Fetcher cannot walk to the drive-thru counter"));
}

TEST(PackagePickupTest, PlayerAndWorkerLoadTogetherAndEachLeavingStopsOnlyItsOwn) {
  for (const bool playerLeaves : {true, false}) {
    SCOPED_TRACE(playerLeaves ? "the player leaves first" : "the worker leaves first");
    // An emptied pile would end the player's routine by itself and hide what leaving does, so the
    // pile is large. At 0.25 s a box, the worker's capacity of 8 is not reached in this test
    // either.
    PileWorld w(12);
    Worker* fetcher = w.AddWorker("Fetcher", kAway, Helper::WorkerState::OnPackagePickupCounter, 8);
    w.Step();
    w.Move(w.player, kPileAt);
    w.Move(fetcher->gameObject(), kPileAt + glm::vec3(0.8f, 0.0f, 0.0f));
    w.StepSeconds(0.2);
    ASSERT_TRUE(w.pickup->isUnloadRunning);
    ASSERT_TRUE(w.pickup->isWorkerUnloadRunning);
    EXPECT_GT(w.stack->stackCount, 0);
    EXPECT_GT(fetcher->Data.count, 0);

    w.Move(playerLeaves ? w.player : fetcher->gameObject(), kAway);
    const int player = w.stack->stackCount, worker = fetcher->Data.count;
    // Longer than the worker's 0.25 s pace, so a worker still being loaded must gain at least one
    // box.
    w.StepSeconds(0.3);
    if (playerLeaves) {
      EXPECT_FALSE(w.pickup->isUnloadRunning);
      EXPECT_EQ(w.stack->stackCount, player);
      EXPECT_TRUE(w.pickup->isWorkerUnloadRunning);
      EXPECT_GT(fetcher->Data.count, worker) << "the worker is still being loaded";
    } else {
      EXPECT_FALSE(w.pickup->isWorkerUnloadRunning);
      EXPECT_FALSE(fetcher->isWorkerTriger);
      EXPECT_EQ(fetcher->Data.count, worker);
      // At 0.05 s a box the player may already be full, in which case its routine has rightly
      // ended.
      EXPECT_TRUE(w.pickup->isUnloadRunning || w.stack->stackCount == w.stack->CheckMaxStack);
      EXPECT_GT(w.stack->stackCount, player) << "the player is still being loaded";
    }
    // With two routines drawing on one pile, the sum would show a box lost or given twice.
    EXPECT_EQ(w.OnPile() + w.stack->stackCount + fetcher->Data.count, 12) << "every box is somewhere";
  }
}

}  // namespace
}  // namespace production_test
