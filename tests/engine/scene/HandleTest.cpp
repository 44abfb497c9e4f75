#include <gtest/gtest.h>

#include "engine/scene/World.h"

using namespace engine;

namespace {

class Probe : public Behaviour {
  ENGINE_COMPONENT(Probe)
 public:
  int updates = 0;
  void Update() override { ++updates; }
};

}  // namespace

TEST(Handle, DestroyedObjectAndItsComponentsReadAsEmpty) {
  World world;
  GameObject* go = world.CreateObject("Thing");
  GameObject* child = world.CreateObject("Child", go->transform());
  auto* probe = child->AddComponent<Probe>();
  Ref<GameObject> goRef(go), childRef(child);
  Ref<Probe> probeRef(probe);
  Ref<Transform> transformRef(child->transform());

  world.Step(1.0 / 60);
  EXPECT_EQ(probe->updates, 1);
  world.Destroy(go);
  // Deferred: still there for the rest of the frame.
  EXPECT_TRUE(goRef);
  world.Step(1.0 / 60);
  EXPECT_FALSE(goRef);
  EXPECT_FALSE(childRef);
  EXPECT_FALSE(probeRef);
  EXPECT_FALSE(transformRef);
  EXPECT_EQ(world.Find("Thing"), nullptr);

  // A new object reusing the slot does not revive the old handle.
  GameObject* next = world.CreateObject("Next");
  EXPECT_FALSE(goRef);
  EXPECT_EQ(Ref<GameObject>(next).Get(), next);
}
