// Bodies: velocity-driven movement on the floor, what blocks it, kinematic bodies that
// follow their objects, static colliders that are moved, colliders on child objects.
#include <cmath>

#include "PhysicsTestKit.h"

using namespace physics_test;

namespace {

class Bodies : public PhysicsScene {};

enum class Obstacle { Wall, TurnedWallWithOffset, TriggerWall, StandingKinematic };

struct BlockCase {
  const char* name;
  Obstacle obstacle;
  bool blocks;
};

class Blocking : public PhysicsScene, public ::testing::WithParamInterface<BlockCase> {};

}  // namespace

TEST_F(Bodies, VelocityMovesOnTheFloorKeepsHeightAndFollowsATeleport) {
  GameObject* body = Walker("Body", {1, 2.5f, -1}, {0, 0, 0});
  auto* rb = body->GetComponent<Rigidbody>();
  body->GetComponent<Driver>()->velocity = {3, 7, -2};  // y is not the floor's
  Step(50);
  const glm::vec3 p = body->transform()->position();
  EXPECT_NEAR(p.x, 1 + 3 * 50 * kDt, 1e-3);
  EXPECT_NEAR(p.z, -1 - 2 * 50 * kDt, 1e-3);
  EXPECT_EQ(p.y, 2.5f);
  EXPECT_EQ(rb->velocity(), glm::vec3(3, 0, -2));

  // The game moves the object (a restored position): the body goes on from there.
  body->transform()->SetPosition({-10, 2.5f, 10});
  Step(10);
  const glm::vec3 q = body->transform()->position();
  EXPECT_NEAR(q.x, -10 + 3 * 10 * kDt, 1e-3);
  EXPECT_NEAR(q.z, 10 - 2 * 10 * kDt, 1e-3);
}

TEST_P(Blocking, BodyDrivenIntoObstacle) {
  const BlockCase& c = GetParam();
  // The obstacle's near face is at x = 1.8 in every case; the body has radius 0.5.
  GameObject* obstacle = nullptr;
  switch (c.obstacle) {
    case Obstacle::Wall:
      obstacle = Object("Wall", "Untagged", {2, 0, 0});
      Box(obstacle, {0.4f, 1, 10}, false);
      break;
    case Obstacle::TurnedWallWithOffset:
      // Turned a quarter about y: local x runs along world -z, so the long side and the
      // offset end up on the body's path only if the turn is read the engine's way.
      obstacle = Object("Wall", "Untagged", {2, 0, 3});
      obstacle->transform()->SetEulerAngles({0, 90, 0});
      Box(obstacle, {10, 1, 0.4f}, false)->center = {3, 0, 0};
      ASSERT_NEAR(obstacle->transform()->TransformPoint({3, 0, 0}).z, 0.0f, 1e-5);
      break;
    case Obstacle::TriggerWall:
      obstacle = Object("Wall", "Untagged", {2, 0, 0});
      Box(obstacle, {0.4f, 1, 10}, true);
      break;
    case Obstacle::StandingKinematic:
      obstacle = Object("Customer", "Customer", {2.3f, 0, 0});
      obstacle->AddComponent<Rigidbody>()->isKinematic = true;
      Circle(obstacle, 0.5f, false);
      break;
  }
  const glm::vec3 obstacleAt = obstacle->transform()->position();
  GameObject* body = Walker("Body", {-2, 0, 0}, {5, 0, 0});
  Step(60);  // 6 units of travel if nothing stops it
  const float x = body->transform()->position().x;
  if (c.blocks) {
    EXPECT_NEAR(x, 1.3f, 0.05f);
    EXPECT_NEAR(body->transform()->position().z, 0.0f, 1e-3);
  } else {
    EXPECT_NEAR(x, 4.0f, 1e-3);
  }
  EXPECT_EQ(obstacle->transform()->position(), obstacleAt) << "nothing pushes a static or kinematic obstacle";
}

INSTANTIATE_TEST_SUITE_P(Physics, Blocking,
                         ::testing::Values(BlockCase{"wall", Obstacle::Wall, true},
                                           BlockCase{"turned_wall", Obstacle::TurnedWallWithOffset, true},
                                           BlockCase{"trigger", Obstacle::TriggerWall, false},
                                           BlockCase{"kinematic_walker", Obstacle::StandingKinematic, true}),
                         [](const ::testing::TestParamInfo<BlockCase>& info) { return std::string(info.param.name); });

TEST_F(Bodies, KinematicChildOfMovingParentFollowsItThroughWallsAndTriggersStaticZone) {
  // A truck object without physics carries a kinematic rider; a wall and a zone stand on
  // its way. The rider goes where its object goes and meets the zone.
  GameObject* truck = Object("Truck", "Untagged", {-3, 0, 0});
  truck->AddComponent<Mover>()->perStep = {0.1f, 0, 0};
  GameObject* rider = Object("Rider", "Truck", {-3, 0, 0}, truck->transform());
  rider->AddComponent<Rigidbody>()->isKinematic = true;
  Circle(rider, 0.5f, false);
  Listen(rider);
  Box(Object("Wall", "Untagged", {-1.5f, 0, 0}), {0.2f, 1, 10}, false);
  Zone("Stop", {0.05f, 0, 0}, {1, 1, 1}, "TruckStop");

  bool wasInside = false;
  int enters = 0, exits = 0;
  for (int i = 0; i < 60; ++i) {
    Step();
    const uint64_t step = world.time().fixedStepCount;
    const float x = rider->transform()->position().x;
    EXPECT_NEAR(x, -3 + 0.1f * static_cast<float>(i + 1), 1e-4) << "the rider keeps to its object";
    // Overlap while |x - 0.05| < 1 (radius 0.5 plus the zone's half width); the zone is
    // placed so that no step lands near an edge.
    const bool inside = std::abs(x - 0.05f) < 1.0f;
    int enterNow = 0, exitNow = 0;
    for (const Report& r : log)
      if (r.step == step && r.self == "Stop") {
        enterNow += r.kind == "Enter";
        exitNow += r.kind == "Exit";
        EXPECT_EQ(r.otherTag, "Truck");
      }
    EXPECT_EQ(enterNow, inside && !wasInside ? 1 : 0) << "step " << step << " x " << x;
    EXPECT_EQ(exitNow, !inside && wasInside ? 1 : 0) << "step " << step << " x " << x;
    enters += enterNow;
    exits += exitNow;
    wasInside = inside;
  }
  EXPECT_EQ(enters, 1);
  EXPECT_EQ(exits, 1);
  EXPECT_EQ(Count("Rider", "Enter", "Stop"), 1u);
  EXPECT_EQ(Count("Rider", "Enter", "Wall"), 0u) << "solid against solid is no trigger";
}

TEST_F(Bodies, StaticZoneMovedByItsObjectMeetsStandingBody) {
  GameObject* zone = Zone("Carried", {10, 0, 0}, {2, 1, 2});
  Walker("Body", {0, 0, 0}, {0, 0, 0});
  Step(2);
  EXPECT_TRUE(log.empty());
  zone->transform()->SetPosition({0.5f, 0, 0});
  Step();
  EXPECT_EQ(Count("Carried", "Enter", "Body"), 1u);
  zone->transform()->SetPosition({-10, 0, 0});
  Step();
  EXPECT_EQ(Count("Carried", "Exit", "Body"), 1u);
  EXPECT_EQ(Count("Body", "Exit", "Carried"), 1u);
}

TEST_F(Bodies, ChildColliderRidesOnItsRigidbodyAndBothObjectsHear) {
  // The player faces +x (a quarter turn); its sensor sits 2 ahead on a child object.
  GameObject* player = Object("Player", "Player", {0, 0, 0});
  player->transform()->SetEulerAngles({0, 90, 0});
  auto* rb = player->AddComponent<Rigidbody>();
  Listen(player);
  GameObject* sensor = Object("Sensor", "Player", {0, 0, 0}, player->transform());
  sensor->transform()->SetLocalPosition({0, 0, 2});
  Collider* sensorCollider = Circle(sensor, 0.3f, true);
  Listen(sensor);
  GameObject* ahead = Object("Ahead", "Counter", {2, 0, 0});
  Box(ahead, {1, 1, 1}, false);
  Listen(ahead);
  GameObject* unturned = Object("Unturned", "Counter", {0, 0, 2});  // where an unturned offset would land
  Box(unturned, {1, 1, 1}, false);
  Listen(unturned);

  Step();
  EXPECT_EQ(sensorCollider->attachedRigidbody(), rb);
  EXPECT_EQ(Count("Ahead", "Enter", "Sensor"), 1u);
  EXPECT_EQ(Count("Sensor", "Enter", "Ahead"), 1u);
  EXPECT_EQ(Count("Player", "Enter", "Ahead"), 1u) << "the rigidbody's object hears its child's reports";
  EXPECT_TRUE(Heard("Unturned").empty());

  // The body moves (x, z written back to the root); the child and its sensor go along.
  rb->SetVelocity({0, 0, 5});
  Step(10);
  EXPECT_NEAR(sensor->transform()->position().z, 1.0f, 1e-3);
  EXPECT_EQ(Count("Ahead", "Exit", "Sensor"), 1u);
  EXPECT_EQ(Count("Player", "Exit", "Ahead"), 1u);
}

TEST_F(Bodies, ZoneCarriedByKinematicTruckMeetsKinematicWalkersWithoutPushingThem) {
  // Traffic: a truck on its path carries a trigger zone ahead of it; a car stands in the
  // way. Both are kinematic: neither pushes the other, and the zone still reports.
  GameObject* truck = Object("Truck", "Truck", {-6, 0, 0});
  truck->AddComponent<Rigidbody>()->isKinematic = true;
  Box(truck, {2, 1, 4}, false);
  truck->AddComponent<Mover>()->perStep = {0.1f, 0, 0};
  Listen(truck);
  GameObject* ahead = Object("AheadZone", "TruckAhead", {-3, 0, 0}, truck->transform());
  Box(ahead, {2, 1, 2}, true);
  Listen(ahead);
  GameObject* car = Object("Car", "Car", {0.05f, 0, 0});
  car->AddComponent<Rigidbody>()->isKinematic = true;
  Box(car, {2, 1, 2}, false);
  Listen(car);

  Step(100);  // the truck drives 10 units, through the car
  EXPECT_NEAR(truck->transform()->position().x, 4.0f, 1e-4);
  EXPECT_EQ(car->transform()->position(), glm::vec3(0.05f, 0, 0));
  EXPECT_EQ(Count("Car", "Enter", "AheadZone"), 1u);
  EXPECT_EQ(Count("Car", "Exit", "AheadZone"), 1u);
  EXPECT_EQ(Count("AheadZone", "Enter", "Car"), 1u);
  EXPECT_EQ(Count("Truck", "Enter", "Car"), 1u) << "the carrier hears what its zone meets";
  EXPECT_EQ(Count("Car", "Enter", "Truck"), 0u) << "two solid bodies are no trigger pair";
}
