// The shipped customer and door prefabs, and the door's behaviour with bodies walking through
// its zone.
#include <gtest/gtest.h>

#include <string>

#include "engine/anim/Animator.h"
#include "engine/graphics/SpriteRenderer.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/WorldText.h"
#include "game/selling/CustomerMovement.h"
#include "game/selling/DoorManager.h"
#include "game/selling/ItemImageLookAt.h"
#include "tests/support/GameWorld.h"

namespace {

// Checks shipped prefabs against what the game code expects of them, then drives a door with real
// bodies. The customer test instantiates each prefab and follows its references between movement,
// bubble, bags and emojis. The door tests load a small scene: one moves bodies through the zone
// and reads the animator's Open flag, the other calls the purchase and leaf animation methods
// directly and looks at the resulting objects and scales.
TEST(CustomerContentTest, ShippedCustomersCarryWhatTheVisitNeeds) {
  struct Case {
    const char* prefab;
    Helper::CustomerType type;
    bool multiPurchase;
  };
  const Case cases[] = {
      {"Customer", Helper::CustomerType::Normal, false},
      {"CustomerVip", Helper::CustomerType::Vip, false},
      {"CustomerRepeat", Helper::CustomerType::Normal, true},
  };
  testsupport::GameWorld g(1);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.prefab);
    std::string error;
    const engine::GameObject* prefab = g.content->Prefab(k.prefab, error);
    ASSERT_NE(prefab, nullptr) << error;
    engine::GameObject* c = g.world.Instantiate(*prefab);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->tag(), "Customer");
    auto* body = c->GetComponent<engine::Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(body->isKinematic) << "moved by its agent, seen by zones";
    auto* collider = c->GetComponent<engine::Collider>();
    ASSERT_NE(collider, nullptr);
    EXPECT_FALSE(collider->isTrigger) << "zones are triggers; two triggers never meet";
    auto* agent = c->GetComponent<engine::NavMeshAgent>();
    ASSERT_NE(agent, nullptr);
    // An agent that stops farther than kReachDistance from its slot never places its order, so the
    // prefab must stop within half of that and leave room for error.
    EXPECT_LT(agent->stoppingDistance, 0.5f * CustomerMovement::kReachDistance);
    EXPECT_NEAR(agent->speed, 3.5f, 0.5f);
    ASSERT_NE(c->GetComponent<engine::Animator>(), nullptr);

    auto* m = c->GetComponent<CustomerMovement>();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->CustomerType, k.type);
    EXPECT_EQ(m->multiPurchase, k.multiPurchase);
    ASSERT_NE(m->OrderPanel(), nullptr);
    ASSERT_NE(m->BubbleRoot(), nullptr);
    auto* look = m->BubbleRoot()->GetComponent<ItemImageLookAt>();
    ASSERT_NE(look, nullptr);
    // The bubble and the customer must point at each other; a prefab wired to another customer's
    // movement would fail here.
    EXPECT_EQ(look->cutomerMovement.Get(), m);
    EXPECT_EQ(look->UIObject.Get(), m->OrderPanel());
    EXPECT_NE(look->IconSprite.Get(), nullptr);
    EXPECT_FALSE(m->BubbleRoot()->activeSelf());
    ASSERT_NE(m->NoSeatPanel(), nullptr);
    ASSERT_EQ(m->Data.size(), 1u);
    // The data entry and the customer's own Items field must name the same transform, or goods
    // would be looked for in two places.
    EXPECT_EQ(m->Data[0].parent.Get(), m->Items.Get());
    ASSERT_EQ(m->ShoppingBag.size(), 4u);
    for (const auto& bag : m->ShoppingBag) {
      ASSERT_TRUE(bag);
      ASSERT_GT(bag->transform()->childCount(), 0);
      ASSERT_GT(bag->transform()->GetChild(0)->childCount(), 0) << "the bag's colour is on its first grandchild";
      EXPECT_FALSE(bag->activeSelf());
    }
    for (engine::GameObject* hidden : {m->AngryEmoji.Get(), m->HappyEmoji.Get(), m->ShoppingTrayObject.Get()}) {
      ASSERT_NE(hidden, nullptr);
      EXPECT_FALSE(hidden->activeSelf());
    }
  }
}

// The bodies start side by side, 4 units in front of the door. Player and Shopper are 1 apart with
// radii 0.4 and 0.3, so 0.3 remains between them and they can pass through the zone without
// touching.
constexpr const char* kDoorScene = R"({"name": "DoorScene", "objects": [
  {"prefab": "Door", "name": "MainDoor", "position": [0, 0, 0]},
  {"name": "Player", "tag": "Player", "position": [0, 0, -4],
   "components": [{"type": "Rigidbody", "mass": 1}, {"type": "Collider", "shape": "Circle", "radius": 0.4}]},
  {"name": "Shopper", "tag": "Customer", "position": [1, 0, -4],
   "components": [{"type": "Rigidbody", "isKinematic": true}, {"type": "Collider", "shape": "Circle", "radius": 0.3}]},
  {"name": "Crate", "tag": "Untagged", "position": [-1, 0, -4],
   "components": [{"type": "Rigidbody", "isKinematic": true}, {"type": "Collider", "shape": "Circle", "radius": 0.3}]}
]})";

TEST(DoorTest, OpensForPlayersAndCustomersAndTheFirstToLeaveClosesIt) {
  testsupport::GameWorld g(1);
  ASSERT_TRUE(g.LoadText(kDoorScene, "DoorScene")) << g.error;
  engine::GameObject* door = g.world.Find("MainDoor");
  auto* animator = door->GetComponent<engine::Animator>();
  ASSERT_EQ(door->GetComponent<DoorManager>()->DoorAnimator.Get(), animator);
  auto moveTo = [&](const char* name, float z) {
    // Only z changes, so each body keeps its own lane. The frames stepped afterwards let physics
    // notice the zone being entered or left before the flag is read.
    g.world.Find(name)->transform()->SetPosition({g.world.Find(name)->transform()->position().x, 0, z});
    g.Step(3);
  };

  // The crate goes first, while the door is still closed; after a player had opened it, a wrongly
  // accepted crate would go unnoticed.
  moveTo("Crate", 0.0f);
  EXPECT_FALSE(animator->GetBool("Open")) << "only players and customers open it";
  moveTo("Player", 0.0f);
  EXPECT_TRUE(animator->GetBool("Open"));
  moveTo("Shopper", 0.0f);
  EXPECT_TRUE(animator->GetBool("Open"));
  moveTo("Shopper", 4.0f);
  EXPECT_FALSE(animator->GetBool("Open")) << "the first to leave closes it, the player still inside";
  moveTo("Crate", 4.0f);
  EXPECT_FALSE(animator->GetBool("Open"));
  // The player has stood in the zone all along, so it is the new entry that opens the door again,
  // not the presence of someone inside.
  moveTo("Shopper", 0.0f);
  EXPECT_TRUE(animator->GetBool("Open"));
}

TEST(DoorTest, BoughtMainDoorShowsConfettiDropsTheLockAndSwingsItsLeaves) {
  testsupport::GameWorld g(1);
  ASSERT_TRUE(g.LoadText(kDoorScene, "DoorScene")) << g.error;
  DoorManager* door = g.world.Find("MainDoor")->GetComponent<DoorManager>();
  ASSERT_EQ(door->doors.size(), 2u);
  EXPECT_FALSE(door->confettiParticles->activeSelf());
  EXPECT_TRUE(door->lockObject->activeSelf());
  door->ConfettiParticles();
  EXPECT_TRUE(door->confettiParticles->activeSelf());
  EXPECT_FALSE(door->lockObject->activeSelf());

  // The two targets differ, so a leaf that used the other one's offset would be caught.
  door->door1XOpenOffset = 0.2f;
  door->door2XOpenOffset = 0.4f;
  door->MainDoorAnimate();
  g.StepSeconds(0.5);
  // Strictly between the start of 1.0 and the target of 0.2, which shows a gradual move and not a
  // jump. The next wait brings the total to 1.1 s, by which time both leaves must have arrived.
  const float halfway = door->doors[0]->transform()->localScale().x;
  EXPECT_LT(halfway, 1.0f);
  EXPECT_GT(halfway, 0.2f);
  g.StepSeconds(0.6);
  EXPECT_NEAR(door->doors[0]->transform()->localScale().x, 0.2f, 1e-4f);
  EXPECT_NEAR(door->doors[1]->transform()->localScale().x, 0.4f, 1e-4f);
  // Only the width shrinks; the height has to stay at full scale.
  EXPECT_NEAR(door->doors[1]->transform()->localScale().y, 1.0f, 1e-4f);

  // A door without a lock is bought the same way.
  door->lockObject.Reset();
  // Switched off again because the first purchase left it on, and the last check would otherwise
  // pass without the call doing anything.
  door->confettiParticles->SetActive(false);
  door->ConfettiParticles();
  EXPECT_TRUE(door->confettiParticles->activeSelf());
}

}  // namespace
