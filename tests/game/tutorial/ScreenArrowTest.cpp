// The screen arrow: it hovers over its target's projection; the edge indicator shows only
// while the target's outline is off screen and then points from itself towards the arrow;
// with changeArrowEdge it is pinned to the left or right edge by its angle.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/scene/Camera.h"
#include "tests/game/tutorial/TutorialFixture.h"

namespace tutorial_test {
namespace {

float Wrap(float degrees) {
  float w = std::fmod(degrees, 360.0f);
  return w < 0.0f ? w + 360.0f : w;
}

struct ArrowGame : FlowGame {
  bool Load() {
    const std::string extra = R"(,
  {"name": "Sign", "components": [{"type": "SpriteRenderer", "size": [1, 1]}]},
  {"name": "Plain", "position": [1, 0, 0]})";
    if (!FlowGame::Load(PlainSteps(3), extra)) return false;
    controller = arrowController();
    edge = object("Edge");
    arrow()->SetActive(true);
    return true;
  }
  ArrowController* controller = nullptr;
  engine::GameObject* edge = nullptr;
};

TEST(ScreenArrowTest, TheIndicatorShowsOnlyWhileTheTargetIsOffScreenAndPointsTowardsTheArrow) {
  ArrowGame g;
  ASSERT_TRUE(g.Load()) << g.error;
  engine::Transform* sign = g.object("Sign")->transform();
  g.controller->target3D = sign;
  g.Step(1);
  engine::Camera* camera = engine::Camera::Main(g.world);
  ASSERT_NE(camera, nullptr);
  const glm::vec3 projected = camera->WorldToScreenPoint(sign->position());
  EXPECT_EQ(g.arrow()->transform()->position(), projected + glm::vec3(0.0f, g.controller->OffSetAtY, 0.0f));
  EXPECT_TRUE(g.controller->isVisible);
  EXPECT_FALSE(g.edge->activeSelf()) << "on screen: no indicator";

  sign->SetPosition({200.0f, 0.0f, 0.0f});
  g.Step(1);
  EXPECT_FALSE(g.controller->isVisible);
  ASSERT_TRUE(g.edge->activeSelf());
  const glm::vec3 from = g.edge->transform()->position();
  const glm::vec3 to = g.arrow()->transform()->position();
  const float expected = glm::degrees(std::atan2(to.y - from.y, to.x - from.x));
  EXPECT_NEAR(Wrap(g.edge->transform()->eulerAngles().z), Wrap(expected), 1e-2f);
  EXPECT_GT(to.x, from.x) << "the target lies off the right side";
  EXPECT_LT(std::abs(expected), 45.0f) << "so the indicator points right";

  sign->SetPosition({0.0f, 0.0f, 0.0f});
  g.Step(1);
  EXPECT_FALSE(g.edge->activeSelf()) << "back on screen";

  // A target without an outline shows no indicator, on screen or off.
  g.controller->target3D = g.object("Plain")->transform();
  g.edge->SetActive(true);
  g.Step(1);
  EXPECT_FALSE(g.edge->activeSelf());

  // Hiding the arrow hides its indicator; showing it shows it again until the next test.
  g.arrow()->SetActive(false);
  EXPECT_FALSE(g.edge->activeSelf());
  g.controller->target3D = nullptr;
  g.arrow()->SetActive(true);
  EXPECT_TRUE(g.edge->activeSelf());
}

TEST(ScreenArrowTest, ChangeArrowEdgePinsTheIndicatorByItsAngle) {
  ArrowGame g;
  ASSERT_TRUE(g.Load()) << g.error;
  struct Case {
    float angle;
    float x;  // local x afterwards; the start is 12
  };
  const Case cases[] = {{45, 366},  {0, 366},    {78.9f, 366}, {79.5f, 12}, {85, 12},  {90, 12},
                        {91, -366}, {180, -366}, {269, -366},  {270, 12},   {300, 12}, {-45, 12}};
  engine::Transform* t = g.edge->transform();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle);
    t->SetLocalPosition({12.0f, -30.0f, 0.0f});
    t->SetLocalEulerAngles({0.0f, 0.0f, c.angle});
    g.controller->ChangeArrowEdge();
    EXPECT_FLOAT_EQ(t->localPosition().x, c.x);
    EXPECT_FLOAT_EQ(t->localPosition().y, -30.0f) << "only x moves";
  }
}

TEST(ScreenArrowTest, WithChangeArrowEdgeEveryFramePinsTheIndicatorOfAnOffScreenTarget) {
  ArrowGame g;
  ASSERT_TRUE(g.Load()) << g.error;
  g.controller->changeArrowEdge = true;
  g.controller->target3D = g.object("Sign")->transform();
  g.object("Sign")->transform()->SetPosition({200.0f, 0.0f, 0.0f});  // far right: angle near 0
  g.Step(1);
  ASSERT_TRUE(g.edge->activeSelf());
  EXPECT_FLOAT_EQ(g.edge->transform()->localPosition().x, ArrowController::kEdgeX);
  g.object("Sign")->transform()->SetPosition({-200.0f, 0.0f, 0.0f});  // far left: angle near 180
  g.Step(1);
  EXPECT_FLOAT_EQ(g.edge->transform()->localPosition().x, -ArrowController::kEdgeX);
}

}  // namespace
}  // namespace tutorial_test
