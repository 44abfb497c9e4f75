// Collectables: walking into a pickup's zone raises the touch limit once and jumps the pickup
// onto the pile beside targetPos; full limits, filled stacks and pickups already carried are
// refused; a rider's pickup goes to the stack two levels down its parent.
#include <memory>

#include "game/player/Collectables.h"
#include "tests/game/player/PlayerFixture.h"

namespace player_test {
namespace {

// Walks or places a player onto trigger zones and checks which stack takes the pickup, how the
// limit changes and where the pickup ends up. MakePickup builds the object, its turned child and
// the zone; the tests then step the world so that physics reports the overlap and the tweens play.
// The limit is raised before the stack decides whether it has room, so even a refused pickup
// leaves its mark on maxStack. The rider test builds its own world because the receiving stack
// depends on the hierarchy.
struct Pickup {
  engine::GameObject* object;
  engine::GameObject* look;
  Collectables* collectable;
};

// The component is added last: it takes initialRot from the child's local rotation as soon as it
// is added, so the child must already exist and be turned. The 45 degrees make that value differ
// from identity.
Pickup MakePickup(engine::World& world, const std::string& name, const glm::vec3& at) {
  engine::GameObject* gem = world.CreateObject(name);
  gem->transform()->SetPosition(at);
  engine::GameObject* look = world.CreateObject("Look", gem->transform());
  look->transform()->SetLocalEulerAngles({0.0f, 45.0f, 0.0f});
  auto* zone = gem->AddComponent<engine::Collider>();
  zone->shape = engine::ColliderShape::Circle;
  zone->radius = 0.5f;
  zone->isTrigger = true;
  return {gem, look, gem->AddComponent<Collectables>()};
}

TEST(CollectablesTest, WalkingIntoAPickupJumpsItOntoThePile) {
  PlayerWorld w;
  w.stack->targetPos = {1.0f, 0.0f, 2.0f};
  const Pickup gem = MakePickup(w.world, "Gem", {0.0f, 0.0f, 2.0f});
  const glm::vec3 size = gem.object->transform()->localScale();
  EXPECT_EQ(gem.collectable->initialRot, gem.look->transform()->localRotation());

  w.Stick(0.0f, 1.0f);
  // Stops on the frame the pickup is counted, so the frames stepped below are measured from the
  // start of the jump; 30 frames bound the walk if nothing is picked up.
  for (int f = 0; f < 30 && w.stack->stackCount == 0; ++f) w.Step();
  w.Stick(0.0f, 0.0f);
  ASSERT_EQ(w.stack->stackCount, 1);
  EXPECT_EQ(w.stack->maxStack, 1);
  EXPECT_TRUE(gem.collectable->addMax);
  EXPECT_EQ(gem.collectable->player.Get(), w.stack);
  ASSERT_EQ(w.pile().items.size(), 1u);
  EXPECT_EQ(w.pile().items[0].Get(), gem.object);
  EXPECT_NEAR(w.pile().distanceY, kOffsetY, 1e-6f);
  EXPECT_EQ(w.pile().count, 1);
  EXPECT_FALSE(w.pile().empty);
  EXPECT_TRUE(w.stack->hasStack);
  EXPECT_EQ(w.column->Resolution, 1.0f);

  float widest = 0.0f;
  // 18 frames of 1/60 s are 0.3 s, by which time the jump has landed. The largest scale is sampled
  // every frame because the pulse returns to its starting size and the final value alone would not
  // show it.
  for (int f = 0; f < 18; ++f) {
    w.Step();
    widest = std::max(widest, gem.object->transform()->localScale().x);
  }
  // The landing point is targetPos moved 0.5 along x, from 1.0 to 1.5, and raised by one item
  // offset.
  ExpectNear(gem.object->transform()->position(), {1.5f, kOffsetY, 2.0f}, 1e-5f, "beside targetPos");
  EXPECT_GT(widest, size.x + 0.15f) << "the scale pulse";
  w.StepSeconds(0.6);
  ExpectNear(gem.object->transform()->localScale(), size, 1e-5f, "the pulse ends where it began");
  EXPECT_LT(glm::angle(gem.object->transform()->rotation()), 1e-3f);
}

TEST(CollectablesTest, RefusedPickupsLeaveThePileAsItWas) {
  // In the first case the limit goes from 2 to 3, but 3 items are already carried, so there is
  // still no room. In the second there is room for 6 and only the filled flag refuses.
  struct Case {
    const char* label;
    int stackCount, maxStack;
    bool filled;
    int maxStackAfter;
  } cases[] = {
      {"the limit raised by one is still reached", 3, 2, false, 3},
      {"a filled stack counts nothing", 0, 5, true, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    PlayerWorld w;
    w.stack->stackCount = c.stackCount;
    w.stack->maxStack = c.maxStack;
    w.pile().filled = c.filled;
    const Pickup gem = MakePickup(w.world, "Gem", {0.0f, 0.0f, 3.0f});
    for (int visit = 0; visit < 2; ++visit) {  // the second visit raises nothing more
      w.player->transform()->SetPosition({0.0f, 0.0f, 3.0f});
      w.StepFixed(3);
      // Leaving the zone makes the next placement a fresh entry; addMax, set on the first visit,
      // is what keeps the limit from rising again.
      w.player->transform()->SetPosition({0.0f, 0.0f, -3.0f});
      w.StepFixed(3);
    }
    EXPECT_TRUE(gem.collectable->addMax);
    EXPECT_EQ(w.stack->maxStack, c.maxStackAfter);
    EXPECT_EQ(w.stack->stackCount, c.stackCount);
    EXPECT_TRUE(w.pile().items.empty());
    EXPECT_EQ(w.pile().distanceY, 0.0f);
    EXPECT_FALSE(w.stack->hasStack);
  }
}

TEST(CollectablesTest, APickupOnThePileIsNotStackedTwice) {
  PlayerWorld w;
  w.stack->targetPos = {0.0f, 0.0f, 3.0f};  // it lands where the player walks in again
  w.stack->maxStack = 10;                   // room for more: only the pile itself refuses
  const Pickup gem = MakePickup(w.world, "Gem", {0.0f, 0.0f, 3.0f});
  for (int visit = 0; visit < 3; ++visit) {
    // With targetPos at x = 0 the pickup lands at x = 0.5, so from the second visit on the player
    // enters exactly where it lies.
    w.player->transform()->SetPosition({0.5f, 0.0f, 3.0f});
    w.StepSeconds(0.3);
    w.player->transform()->SetPosition({0.0f, 0.0f, -4.0f});
    w.StepSeconds(0.3);
  }
  ASSERT_EQ(w.pile().items.size(), 1u);
  EXPECT_EQ(w.pile().items[0].Get(), gem.object);
  EXPECT_EQ(w.stack->stackCount, 1);
  EXPECT_NEAR(w.pile().distanceY, kOffsetY, 1e-6f);
  // One raise from 10 over three visits.
  EXPECT_EQ(w.stack->maxStack, 11);
}

TEST(CollectablesTest, RiderPickupGoesToTheSeatStackAndStopsItsIdleMotion) {
  // Declared before the world, which is given its address, so that it outlives it.
  engine::MemoryPreferenceStore prefs;
  engine::World world{engine::WorldConfig{5}};
  world.SetPrefs(&prefs);
  game::AttachGameSession(world);
  world.AddModule(std::make_unique<engine::PhysicsWorld>());
  engine::GameObject* scooter = world.CreateObject("Scooter");
  engine::GameObject* rider = world.CreateObject("Rider", scooter->transform());
  rider->SetTag("Player");
  rider->AddComponent<engine::Rigidbody>();
  rider->AddComponent<engine::Collider>()->shape = engine::ColliderShape::Circle;
  auto* own = rider->AddComponent<Stack_Controller>();  // not the one that receives
  // The rider's own stack gets a pile too, so a pickup sent to the wrong controller would show up
  // there.
  own->stackData.push_back(MakePile());
  // Two levels below the scooter, the rider's parent: scooter, rider, seat.
  engine::GameObject* seat = world.CreateObject("Seat", rider->transform());
  auto* seatStack = seat->AddComponent<Stack_Controller>();
  seatStack->stackData.push_back(MakePile());

  const Pickup gem = MakePickup(world, "Gem", {0.0f, 0.0f, 4.0f});
  gem.collectable->pickUp = true;
  // Loops without end, so it can only become inactive because the pickup stops it.
  const engine::TweenHandle idle =
      world.tweens()
          .LocalRotate(gem.object->transform(), {0.0f, 360.0f, 0.0f}, 2.0f, engine::RotateMode::FastBeyond360)
          .SetRelative()
          .SetLoops(-1);
  // Turned away from the initial 45 degrees, so the check below passes only if the pickup puts the
  // rotation back.
  gem.look->transform()->SetLocalEulerAngles({0.0f, 120.0f, 0.0f});
  // Lets the world run while the rider is still 4 units away, so the entry happens after the move
  // below.
  for (int i = 0; i < 5; ++i) world.Step(kFrame);

  rider->transform()->SetPosition({0.0f, 0.0f, 4.0f});
  for (int i = 0; i < 5; ++i) world.Step(kFrame);
  EXPECT_FALSE(world.tweens().IsActive(idle));
  // The inverse of the initial rotation times the current one is identity when they match, so the
  // angle left over is the error.
  EXPECT_LT(glm::angle(glm::inverse(gem.collectable->initialRot) * gem.look->transform()->localRotation()), 1e-4f);
  EXPECT_EQ(gem.collectable->player.Get(), seatStack);
  ASSERT_EQ(seatStack->stackData[0].items.size(), 1u);
  EXPECT_EQ(seatStack->stackCount, 1);
  EXPECT_TRUE(own->stackData[0].items.empty());
  EXPECT_EQ(seatStack->maxStack, 1) << "the last controller made is the one whose limit rises";
}

}  // namespace
}  // namespace player_test
