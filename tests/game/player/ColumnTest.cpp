// LerpManager: the carried items stand on a column from the base on the player's back to a
// top that trails the base; it leans back while the player steers (more for slower trailing
// rates) and straightens once the screen is let go.
#include <cmath>
#include <vector>

#include "game/player/StackManager.h"
#include "tests/game/player/PlayerFixture.h"

namespace player_test {
namespace {

using Helper::ItemType;

std::vector<engine::GameObject*> Carry(PlayerWorld& w, int n) {
  std::vector<ItemType> kinds(static_cast<size_t>(n), ItemType::Item);
  Station station(w, kinds, {0.0f, 0.0f, -3.0f});
  for (int i = 0; i < n; ++i)
    w.InFrame([&] {
      StackManager::Instance()->SaleStackToPlayer(w.player, station.stacks, Helper::WorldSpace::Global, 0.5f);
    });
  return {station.items.rbegin(), station.items.rend()};  // bottom of the pile first
}

TEST(ColumnTest, StandingStillThePileStandsStraightOnTheBaseFacingThePlayersWay) {
  PlayerWorld w;
  w.Stick(1.0f, 0.0f);
  w.StepFixed(40);
  w.Stick(0.0f, 0.0f);
  w.StepFixed(2);
  const std::vector<engine::GameObject*> pile = Carry(w, 4);
  w.StepSeconds(0.7);  // the jumps have landed

  const glm::vec3 base = w.base();
  const glm::quat facing = w.player->transform()->rotation();
  ASSERT_GT(glm::degrees(glm::angle(facing)), 80.0f) << "turned toward +x";
  for (size_t i = 0; i < pile.size(); ++i) {
    SCOPED_TRACE("item " + std::to_string(i));
    const glm::vec3 expected = base + glm::vec3(0.0f, kOffsetY * static_cast<float>(i), 0.0f);
    ExpectNear(pile[i]->transform()->position(), expected, 1e-4f);
    ExpectNear(w.column->Colelction[i], expected, 1e-4f, "recorded point");
    EXPECT_LT(glm::angle(glm::inverse(facing) * pile[i]->transform()->rotation()), 1e-3f);
  }
  EXPECT_EQ(w.column->FoloSpeed, 30.0f) << "nobody touches the screen";
  EXPECT_TRUE(w.world.tweens().IsTweening(w.startPoint->transform())) << "the idle shake of the base";
}

struct ResolutionCase {
  const char* label;
  float start;
  int items;
  float topFraction;  // height of the top item as a fraction of the base-to-top span
};

const ResolutionCase kResolutionCases[] = {
    {"from 0 the pile spans base to top", 0.0f, 3, 2.0f / 3.0f},
    {"from 10 it fills the lower part", 10.0f, 2, 1.0f / 12.0f},
    {"a count that reaches 0 keeps the bottom item on the base", -1.0f, 1, 0.0f},
};

TEST(ColumnTest, ResolutionSetsThePartOfTheSpanThePileFills) {
  for (const ResolutionCase& c : kResolutionCases) {
    SCOPED_TRACE(c.label);
    PlayerWorld w;
    w.column->Resolution = c.start;
    const std::vector<engine::GameObject*> pile = Carry(w, c.items);
    w.StepSeconds(0.7);
    const float span = kOffsetY * static_cast<float>(c.items);
    const glm::vec3 top = pile.back()->transform()->position();
    ASSERT_TRUE(std::isfinite(top.x) && std::isfinite(top.y) && std::isfinite(top.z));
    ExpectNear(top, w.base() + glm::vec3(0.0f, span * c.topFraction, 0.0f), 1e-4f);
    ExpectNear(w.endPoint->transform()->position(), w.base() + glm::vec3(0.0f, span, 0.0f), 1e-4f, "column top");
  }
}

TEST(ColumnTest, LeansBackWhileSteeringAndStraightensWhenLetGo) {
  float lagAtRate[2] = {0.0f, 0.0f};
  const float rates[2] = {3.0f, 15.0f};
  for (int r = 0; r < 2; ++r) {
    SCOPED_TRACE("trailing rate " + std::to_string(rates[r]));
    PlayerWorld w;
    // Lean grows with height: the bottom stays on the base, the top leans most.
    w.column->HorizontalCurve.keys = {{0.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 2.0f, 2.0f}};
    const std::vector<engine::GameObject*> pile = Carry(w, 6);
    w.StepSeconds(0.7);
    w.column->RunTimeFollowSpeed = rates[r];

    w.Stick(0.0f, 1.0f);  // straight ahead, +z
    int checked = 0;
    for (int f = 0; f < 60; ++f) {
      const glm::vec3 topBefore = w.endPoint->transform()->position();
      const glm::vec3 anchorBefore = w.base();
      const uint64_t steps = w.world.time().fixedStepCount;
      w.Step();
      if (w.world.time().fixedStepCount != steps + 1 || f < 2) continue;
      // One step: the top closes on the base by dt x rate of the gap, horizontally only.
      const float k = 0.02f * rates[r];
      const glm::vec3 expected{topBefore.x + (anchorBefore.x - topBefore.x) * k, topBefore.y,
                               topBefore.z + (anchorBefore.z - topBefore.z) * k};
      ExpectNear(w.endPoint->transform()->position(), expected, 1e-4f, "trailing step");
      ++checked;
    }
    EXPECT_GT(checked, 20);
    EXPECT_EQ(w.column->FoloSpeed, rates[r]);
    EXPECT_FALSE(w.world.tweens().IsTweening(w.startPoint->transform())) << "no shake while steering";

    // Laid out in the physics step, before the body moved: the pile trails the anchor by
    // one step of running (10 units/s for 0.02 s) and leans back from there.
    const glm::vec3 base = w.base();
    float previousLag = -1.0f;
    for (size_t i = 0; i < pile.size(); ++i) {
      const float lag = base.z - pile[i]->transform()->position().z;
      if (i == 0) {
        EXPECT_NEAR(lag, 0.2f, 1e-3f) << "the bottom item sits on the base";
      } else {
        EXPECT_GT(lag, previousLag + 1e-3f) << "item " << i << " leans further than the one below";
      }
      previousLag = lag;
    }
    lagAtRate[r] = base.z - w.endPoint->transform()->position().z;
    EXPECT_GT(lagAtRate[r], 0.1f);

    // Let go: the top catches up at 30 per second and the pile stands straight again.
    w.Stick(0.0f, 0.0f);
    w.input->ClearStick();
    w.StepSeconds(0.4);
    EXPECT_EQ(w.column->FoloSpeed, 30.0f);
    const glm::vec3 still = w.base();
    for (size_t i = 0; i < pile.size(); ++i) {
      const glm::vec3 p = pile[i]->transform()->position();
      EXPECT_NEAR(p.x, still.x, 1e-3f) << "item " << i;
      EXPECT_NEAR(p.z, still.z, 1e-3f) << "item " << i;
    }
  }
  EXPECT_GT(lagAtRate[0], lagAtRate[1] * 2.0f) << "the slower rate leans further";
}

TEST(ColumnTest, EmptyPileKeepsTheMarkerAndTopOnTheBase) {
  PlayerWorld w;
  // Already facing the way it walks, so the anchor on its back only moves with the body.
  w.player->transform()->SetEulerAngles({0.0f, glm::degrees(std::atan2(0.6f, 0.8f)), 0.0f});
  w.Stick(0.6f, 0.8f);
  int checked = 0;
  for (int f = 0; f < 90; ++f) {
    const glm::vec3 anchorBefore = w.base();
    const uint64_t steps = w.world.time().fixedStepCount;
    w.Step();
    if (w.world.time().fixedStepCount != steps + 1) continue;
    // Put on the base in the physics step; the marker then follows it over the frame.
    ExpectNear(w.target->transform()->position(), w.base(), 1e-5f, "marker");
    ExpectNear(w.endPoint->transform()->position(), anchorBefore, 1e-5f, "top");
    ++checked;
  }
  EXPECT_GT(checked, 50);
  EXPECT_GT(glm::length(w.base()), 5.0f) << "the player did walk";
}

TEST(ColumnTest, WithoutWaterThrowItemsAreNotLaidOut) {
  PlayerWorld w;
  w.column->Enable_WaterThrow = false;
  const std::vector<engine::GameObject*> pile = Carry(w, 2);
  w.StepSeconds(0.7);
  const glm::vec3 landed[2] = {pile[0]->transform()->position(), pile[1]->transform()->position()};
  const glm::vec3 top = w.endPoint->transform()->position();
  w.Stick(1.0f, 0.0f);
  w.StepSeconds(0.5);
  EXPECT_EQ(pile[0]->transform()->position(), landed[0]);
  EXPECT_EQ(pile[1]->transform()->position(), landed[1]);
  EXPECT_EQ(w.endPoint->transform()->position().y, top.y);
  EXPECT_NEAR(w.endPoint->transform()->position().x, top.x, 1e-6f) << "the top does not trail either";
}

TEST(ColumnTest, MissingColumnPointsAreReportedOnce) {
  PlayerWorld w;
  engine::LogCapture log;
  w.column->EndPoint = nullptr;
  w.column->FlowPoint = nullptr;
  w.StepSeconds(0.5);
  EXPECT_EQ(log.Count("LerpManager on PlayerRig: no EndPoint FlowPoint; the carried items are not laid out"), 1u);
}

}  // namespace
}  // namespace player_test
