// World::Find (active objects, by name or root path), FindAny (inactive too) and the tag finds.
#include <gtest/gtest.h>

#include "engine/scene/World.h"

using namespace engine;

namespace {

// Shop1 (active)            Shop2 (inactive)       Dup
//   Rack (tag Rack)           Rack (tag Rack)
//     Counter (inactive)      Counter
//   Cash (tag Cash)
//   Dup
struct Scene {
  World world;
  GameObject *shop1, *rack1, *counter1, *cash, *shop2, *rack2, *counter2, *dupChild, *dupRoot;
  Scene() {
    shop1 = world.CreateObject("Shop1");
    rack1 = world.CreateObject("Rack", shop1->transform());
    counter1 = world.CreateObject("Counter", rack1->transform());
    cash = world.CreateObject("Cash", shop1->transform());
    dupChild = world.CreateObject("Dup", shop1->transform());
    shop2 = world.CreateObject("Shop2");
    rack2 = world.CreateObject("Rack", shop2->transform());
    counter2 = world.CreateObject("Counter", rack2->transform());
    dupRoot = world.CreateObject("Dup");
    rack1->SetTag("Rack");
    rack2->SetTag("Rack");
    cash->SetTag("Cash");
    counter1->SetActive(false);
    shop2->SetActive(false);
  }
};

TEST(Find, ByNameOrPathAmongActiveObjectsOrAll) {
  Scene s;
  struct Case {
    const char* query;
    GameObject* Scene::*active;  // what Find gives (nullptr member: nothing)
    GameObject* Scene::*any;     // what FindAny gives
  };
  const Case cases[] = {
      {"Shop1", &Scene::shop1, &Scene::shop1},
      {"Rack", &Scene::rack1, &Scene::rack1},  // depth first from the first root
      {"Cash", &Scene::cash, &Scene::cash},
      {"Counter", nullptr, &Scene::counter1},  // inactive itself
      {"Shop2", nullptr, &Scene::shop2},
      {"Shop1/Rack", &Scene::rack1, &Scene::rack1},
      {"/Shop1/Rack", &Scene::rack1, &Scene::rack1},  // a leading slash names a root
      {"Shop1/Rack/Counter", nullptr, &Scene::counter1},
      {"Shop2/Rack/Counter", nullptr, &Scene::counter2},  // active itself, inactive parent
      {"Rack/Counter", nullptr, nullptr},                 // paths start at a root
      {"Shop1/Nope", nullptr, nullptr},
      {"Dup", &Scene::dupChild, &Scene::dupChild},
      {"", nullptr, nullptr},
      {"/", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    GameObject* active = c.active ? s.*c.active : nullptr;
    GameObject* any = c.any ? s.*c.any : nullptr;
    EXPECT_EQ(s.world.Find(c.query), active) << c.query;
    EXPECT_EQ(s.world.FindAny(c.query), any) << c.query;
  }
  // Activation changes what Find sees.
  s.shop2->SetActive(true);
  EXPECT_EQ(s.world.Find("Shop2/Rack/Counter"), s.counter2);
  s.dupChild->SetActive(false);
  EXPECT_EQ(s.world.Find("Dup"), s.dupRoot);
}

TEST(Find, ByTagAmongActiveObjects) {
  Scene s;
  EXPECT_EQ(s.world.FindWithTag("Rack"), s.rack1);
  EXPECT_EQ(s.world.FindWithTag("Cash"), s.cash);
  EXPECT_EQ(s.world.FindWithTag("Nope"), nullptr);
  EXPECT_EQ(s.world.FindGameObjectsWithTag("Rack"), std::vector<GameObject*>{s.rack1});
  s.shop2->SetActive(true);
  EXPECT_EQ(s.world.FindGameObjectsWithTag("Rack"), (std::vector<GameObject*>{s.rack1, s.rack2}));
  s.shop1->SetActive(false);
  EXPECT_EQ(s.world.FindWithTag("Rack"), s.rack2);
  EXPECT_EQ(s.world.FindWithTag("Cash"), nullptr);
  EXPECT_TRUE(s.world.FindGameObjectsWithTag("Untagged").size() >= 3u);  // the default tag
  // Destroyed objects are not found once the frame has ended.
  s.world.Destroy(s.rack2);
  EXPECT_EQ(s.world.FindWithTag("Rack"), s.rack2) << "still there until the frame ends";
  s.world.Step(1.0 / 60);
  EXPECT_EQ(s.world.FindWithTag("Rack"), nullptr);
}

}  // namespace
