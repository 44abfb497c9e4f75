// Customers waiting at their slots (bubble turned to the camera, patience counting down,
// arrival checks every frame) allocate nothing per frame.
#include <gtest/gtest.h>

#include "tests/game/customers/CustomerFixture.h"
#include "tests/support/CountingAllocator.h"

namespace customers_test {
namespace {

// Fills one rack with waiting customers, lets them settle, then compares the global heap
// allocation count across three seconds of stepping. The shop scene has no camera, so this one is
// loaded beside it.
constexpr const char* kCamera = R"({"name": "Cam", "objects": [
  {"name": "Main Camera", "tag": "MainCamera", "position": [0, 12, -14], "rotation": [45, 0, 0],
   "components": [{"type": "Camera"}]}]})";

TEST(CustomerAllocationTest, WaitingCustomersAllocateNothingPerFrame) {
  Shop shop;
  ShopLayout layout;
  layout.perRack = 3;
  // Both wanted types name the only rack's goods; the default second type has no rack here.
  layout.wanted2 = "Item";
  shop.Load(layout);
  ASSERT_TRUE(shop.LoadText(kCamera, "Cam")) << shop.error;
  ASSERT_TRUE(shop.StepUntil(
      [&] { return shop.spawner->MaxCounter > 0 && !shop.spawner->instantiateRunning; }, 30.0));
  ASSERT_EQ(shop.spawner->AIList.size(), 10u);
  shop.StepSeconds(3.0);
  int waiting = 0;
  for (const auto& ref : shop.spawner->AIList)
    if (ref->gameObject()->activeSelf() && ref->CustomerCurrentStep == Helper::CurrentStep::OnCounter &&
        ref->updatingTheCustomer && ref->timerStart)
      ++waiting;
  // Guards against an empty pass: without three customers counting down, zero allocations would
  // prove nothing.
  ASSERT_EQ(waiting, 3);

  // Read after all setup, so only the stepping below is measured.
  const uint64_t before = testsupport::gHeapAllocations.load();
  shop.StepSeconds(3.0);
  EXPECT_EQ(testsupport::gHeapAllocations.load() - before, 0u);
  for (const auto& ref : shop.spawner->AIList) {
    if (ref->gameObject()->activeSelf()) {
      EXPECT_TRUE(ref->BubbleRoot()->activeSelf());
    }
  }
}

}  // namespace
}  // namespace customers_test
