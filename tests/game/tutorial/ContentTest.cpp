// The shipped Guidance and ScreenArrow prefabs in the tutorial's test scene: the line
// draws to its step's target from the arrow holder's anchor, the ground arrow follows the
// player, and the screen arrow's element is laid out where the camera projects its target
// while the edge indicator stays pinned to an edge.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/graphics/LineRenderer.h"
#include "engine/scene/Camera.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiQuery.h"
#include "game/tutorial/LineController.h"
#include "tests/game/tutorial/TutorialFixture.h"

namespace tutorial_test {
namespace {

constexpr const char* kExtra = R"(,
  {"name": "BillCounterPoint", "position": [4, 0, 9]},
  {"prefab": "Guidance", "components": {"LineController": {"registrationPoint": "BillCounterPoint"}}},
  {"prefab": "ScreenArrow"})";

TEST(ContentTest, ShippedGuidanceAndScreenArrowWork) {
  engine::LogCapture log;
  FlowGame g(2);
  ASSERT_TRUE(g.Load(PlainSteps(4), kExtra)) << g.error;
  for (const engine::LogLine& line : log.lines()) EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;

  // Step 2 reached and shown at start: the line runs from the anchor to the bill counter.
  g.player()->transform()->SetPosition({1.0f, 0.0f, 1.0f});
  g.Step(2);
  auto* ribbon = g.object("Guidance")->GetComponent<engine::LineRenderer>();
  EXPECT_TRUE(ribbon->enabled());
  EXPECT_FLOAT_EQ(ribbon->startWidth, LineController::kStartWidth);
  EXPECT_EQ(ribbon->GetPosition(1), glm::vec3(4.0f, 0.0f, 9.0f));
  EXPECT_EQ(ribbon->GetPosition(0), g.object("Guidance/ArrowHolder/Anchor")->transform()->position());
  EXPECT_TRUE(g.object("Guidance/ArrowHolder/Head")->activeSelf());
  EXPECT_EQ(g.object("Guidance/GroundArrow")->transform()->position(), glm::vec3(1.0f, 0.03f, 1.0f));

  // The flow's arrow is the shipped one: presenting step 3 points it at the step's object.
  g.step(3)->AddComponent<engine::SpriteRenderer>();  // its outline
  g.flow->Arrow = g.object("ScreenArrow/Arrow");
  g.flow->MakeGameFlow();
  g.Step(2);
  engine::GameObject* arrow = g.object("ScreenArrow/Arrow");
  ASSERT_TRUE(arrow->activeSelf());
  engine::Camera* camera = engine::Camera::Main(g.world);
  const glm::vec3 projected = camera->WorldToScreenPoint(g.step(3)->transform()->position());
  EXPECT_FALSE(g.object("ScreenArrow/EdgeHolder/EdgeIndicator")->activeSelf()) << "on screen";
  engine::ui::UpdateLayout(g.world);
  const glm::vec2 pivot = arrow->GetComponent<engine::ui::RectTransform>()->pivotScreenPosition();
  const float screenHeight = camera->screenSize().y;
  EXPECT_NEAR(pivot.x, projected.x, 0.5f);
  EXPECT_NEAR(screenHeight - pivot.y, projected.y + 10.0f, 0.5f) << "drawn where the arrow's position says";

  // Off screen: the indicator shows, pinned to the right edge of its holder.
  g.step(3)->transform()->SetPosition({300.0f, 0.0f, 3.0f});
  g.Step(1);
  engine::GameObject* indicator = g.object("ScreenArrow/EdgeHolder/EdgeIndicator");
  ASSERT_TRUE(indicator->activeSelf());
  EXPECT_FLOAT_EQ(indicator->transform()->localPosition().x, ArrowController::kEdgeX);
  EXPECT_TRUE(engine::ui::IsShown(*indicator)) << engine::ui::WhyHidden(*indicator);
}

}  // namespace
}  // namespace tutorial_test
