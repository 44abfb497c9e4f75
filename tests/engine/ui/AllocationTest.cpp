// A UI in steady use allocates nothing per frame: layout every frame (a joystick panel),
// a finger held and dragged on a button, hit tests and the renderer's draw list. Counts
// global operator new (this test binary replaces it).
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "tests/engine/ui/UiFixture.h"

#include "tests/support/CountingAllocator.h"

using testsupport::gHeapAllocations;

using namespace engine;
using namespace engine::ui_test;

TEST(UiAllocation, SteadyUseAllocatesNothingPerFrame) {
  UiWorld ui;
  GameObject* pad = ui.Element("JoystickPanel", nullptr, {{0, 0}, {1, 0.4f}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
  pad->AddComponent<Joystick>();
  ui.stick->SetActive(false);
  for (int row = 0; row < 10; ++row) {
    GameObject* panel =
        ui.Element("Row" + std::to_string(row), nullptr, {{0, 1}, {1, 1}, {0.5f, 1}, {0, -50.0f * row}, {0, 48}});
    panel->AddComponent<ui::Image>()->fillMethod = ui::FillMethod::Horizontal;
    GameObject* label = ui.Element("Label", panel, {{0, 0}, {0.5f, 1}, {0, 0.5f}, {0, 0}, {0, 0}});
    label->AddComponent<ui::Text>()->text = "Row";
    ui.AddButton("Buy", panel, {{1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-4, 0}, {100, 40}});
  }
  std::vector<ui::DrawItem> items;
  items.reserve(128);
  int frame = 0;
  auto play = [&] {
    // A finger held on Row0's button, wandering across it; another steering the stick.
    const float wobble = static_cast<float>(frame % 20);
    ui.input->QueueTouchMove(1, 480 + wobble, 24);
    ui.input->QueueTouchMove(2, 200 + wobble, 800);
    pad->transform()->SetLocalPosition({0, wobble, 0});
    ui.Step();
    ui::CollectDrawList(ui.world, items);
    ui::UiHit hit;
    ui::Raycast(ui.world, {480, 24 + 50.0f * (frame % 10)}, hit);
    ++frame;
  };
  ui.input->QueueTouchDown(1, 480, 24);
  ui.input->QueueTouchDown(2, 200, 800);
  for (int i = 0; i < 30; ++i) play();
  ASSERT_TRUE(ui.world.FindAny("HUD/Row0/Buy")->GetComponent<ui::Button>()->pressed());

  const long before = gHeapAllocations.load();
  for (int i = 0; i < 120; ++i) play();
  EXPECT_EQ(gHeapAllocations.load() - before, 0);
  EXPECT_EQ(items.size(), 30u);
}
