// The four single-instance bases: who takes the shared slot on creation, the find-or-make
// accessor, the survivor across scene loads and the editor rename.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "game/core/Singletons.h"

namespace core_test {
namespace {

// Small components, one per singleton base, are created in short-lived worlds so the tests can
// watch who ends up in the static instance slot. That slot belongs to the component type, not to a
// world, so tests using the same type share it and rely on each world emptying it when destroyed.
// Components are added directly or through Make, and the slot is then compared with the pointer
// that came back.
class LocalManager : public SingletonLocal<LocalManager> {
  ENGINE_COMPONENT(LocalManager)
 public:
  int awakes = 0;
  void Awake() override {
    SingletonLocal::Awake();
    ++awakes;
  }
};

class InternalManager : public SingletonInternal<InternalManager> {
  ENGINE_COMPONENT(InternalManager)
};

class ServiceManager : public SingletonPersistent<ServiceManager> {
  ENGINE_COMPONENT(ServiceManager)
 public:
  int setups = 0;
  void Awake() override {
    SingletonPersistent::Awake();
    // The base Awake has to run first, since it settles whether this copy is a duplicate. A copy
    // that lost the slot returns here and keeps setups at 0.
    if (duplicate()) return;
    ++setups;
  }
};

class NamedManager : public Singleton<NamedManager> {
  ENGINE_COMPONENT(NamedManager)
};

template <class T>
T* Make(engine::World& world, const char* name) {
  return world.CreateObject(name)->AddComponent<T>();
}

TEST(SingletonLocal, InstanceMakesExactlyOneWhenNoneExistsAndReturnsItAfterwards) {
  engine::World world;
  // Counted relative to the start, so the test does not depend on a new world being empty.
  const size_t before = world.objectCount();
  LocalManager* made = SingletonLocal<LocalManager>::Instance();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(world.objectCount(), before + 1);
  EXPECT_EQ(made->gameObject()->name(), "LocalManager");
  EXPECT_EQ(made->awakes, 1);
  EXPECT_EQ(SingletonLocal<LocalManager>::Instance(), made);
  EXPECT_EQ(world.objectCount(), before + 1);
}

TEST(SingletonLocal, TheFirstCreatedKeepsTheSlotAndAnEmptySlotFindsTheSceneOne) {
  engine::World world;
  engine::GameObject* root = world.CreateObject("Services");
  auto* first = world.CreateObject("Sound", root->transform())->AddComponent<LocalManager>();
  auto* second = Make<LocalManager>(world, "Sound2");
  EXPECT_EQ(LocalManager::instance.get(), first);
  EXPECT_NE(second, first);

  // With the slot emptied, the accessor finds the first active one in the scene, not a new one.
  LocalManager::instance = nullptr;
  // Both managers still exist, so switching off the first leaves one valid answer: a search that
  // included inactive objects could return the first instead.
  first->gameObject()->SetActive(false);
  const size_t count = world.objectCount();
  EXPECT_EQ(SingletonLocal<LocalManager>::Instance(), second);
  EXPECT_EQ(world.objectCount(), count);
}

TEST(SingletonLocal, WithNoWorldTheAccessorSaysSoAndGivesNothing) {
  // The other tests keep their worlds in local scope, so none is current here. With one alive, the
  // accessor would make an object instead of logging.
  ASSERT_EQ(engine::World::Current(), nullptr);
  engine::LogCapture log;
  EXPECT_EQ(SingletonLocal<LocalManager>::Instance(), nullptr);
  EXPECT_EQ(log.Count("SingletonLocal<LocalManager>.Instance: there is no world"), 1u);
}

TEST(SingletonInternal, TheNewestAlwaysTakesTheSlot) {
  engine::World world;
  auto* first = Make<InternalManager>(world, "A");
  EXPECT_EQ(InternalManager::instance.get(), first);
  auto* second = Make<InternalManager>(world, "B");
  EXPECT_EQ(InternalManager::instance.get(), second);
  // The older manager A still exists at this point, which is what makes the empty slot below
  // meaningful.
  world.Destroy(second->gameObject());
  world.Step(1.0 / 60);
  EXPECT_EQ(InternalManager::instance.get(), nullptr) << "the slot does not fall back to an older one";
}

TEST(SingletonPersistent, TheFirstSurvivesSceneLoadsAndALaterCopyRemovesItself) {
  engine::World world;
  engine::GameObject* services = world.CreateObject("Services");
  auto* first = world.CreateObject("Ads", services->transform())->AddComponent<ServiceManager>();
  EXPECT_TRUE(services->persistent()) << "the whole tree survives, so the mark is on its root";
  EXPECT_EQ(first->setups, 1);

  // The next scene brings its own copy.
  engine::GameObject* copy = world.CreateObject("Ads");
  auto* duplicate = copy->AddComponent<ServiceManager>();
  EXPECT_EQ(duplicate->setups, 0);
  EXPECT_EQ(ServiceManager::instance.get(), first);
  // Taken before the step, because a raw pointer cannot be tested once its object is gone, while
  // the Ref turns false.
  engine::Ref<engine::GameObject> copyRef(copy);
  world.Step(1.0 / 60);
  EXPECT_FALSE(copyRef) << "the copy destroyed its own object";

  engine::Ref<ServiceManager> firstRef(first);
  // The manager sits on a child of Services, so it survives only if the mark on the root covers
  // the whole tree.
  world.UnloadScene();
  ASSERT_TRUE(firstRef);
  EXPECT_EQ(ServiceManager::instance.get(), first);
}

TEST(Singleton, ValidationNamesTheObjectAfterItsType) {
  engine::World world;
  auto* named = Make<NamedManager>(world, "GameObject (3)");
  named->OnValidate();
  EXPECT_EQ(named->gameObject()->name(), "NamedManager");
  EXPECT_EQ(NamedManager::instance.get(), nullptr) << "the plain base only holds the slot";
  NamedManager::instance = named;
  EXPECT_EQ(NamedManager::instance.get(), named);
}

TEST(SingletonSlots, AWorldGoingAwayEmptiesEverySlot) {
  {
    // The inner scope destroys this world before the next one is built, so the slots are emptied
    // by its teardown and not by a replacement.
    engine::World world;
    Make<LocalManager>(world, "L");
    Make<InternalManager>(world, "I");
    EXPECT_NE(LocalManager::instance.get(), nullptr);
  }
  engine::World next;
  EXPECT_EQ(LocalManager::instance.get(), nullptr);
  EXPECT_EQ(InternalManager::instance.get(), nullptr);
  // The next world starts from scratch: a new first one takes the slot.
  auto* fresh = Make<LocalManager>(next, "L");
  EXPECT_EQ(LocalManager::instance.get(), fresh);
}

}  // namespace
}  // namespace core_test
