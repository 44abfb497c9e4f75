// The bar filler: each enabling empties the image and fills it linearly over timeToFill.
#include <gtest/gtest.h>

#include "engine/ui/Image.h"
#include "game/zones/CircularBarFiller.h"
#include "tests/game/zones/ZonesFixture.h"

namespace zones_test {
namespace {

// Drives one ring that is both the filler's owner and its image, first through a full fill and
// then through a second enabling. The image starts at 1, so reading 0.5 after one of two seconds
// also proves that it was emptied first.
TEST(CircularBarFiller, EachEnablingFillsTheImageFromEmptyLinearly) {
  ZoneWorld w(R"({"name": "HUD", "components": [{"type": "Canvas"}],
     "children": [{"name": "Ring", "components": [{"type": "RectTransform"}, {"type": "Image", "fillMethod": "Radial360", "fillAmount": 1},
                                                   {"type": "CircularBarFiller", "fillImage": "HUD/Ring", "timeToFill": 2}]}]})");
  auto* image = w.Get<engine::ui::Image>("HUD/Ring");
  ASSERT_NE(image, nullptr);
  w.StepSeconds(1.0);
  EXPECT_NEAR(image->fillAmount, 0.5f, 0.02f) << "half way after half the time: linear";
  w.StepSeconds(1.1);
  // After 2.1 s the time is over, and the amount stays at exactly 1.
  EXPECT_FLOAT_EQ(image->fillAmount, 1.0f);

  engine::GameObject* ring = w.Find("HUD/Ring");
  ring->SetActive(false);
  ring->SetActive(true);
  // No frame has run since SetActive, so the enabling itself must do the emptying.
  EXPECT_FLOAT_EQ(image->fillAmount, 0.0f) << "enabled again: from empty";
  w.StepSeconds(0.5);
  EXPECT_NEAR(image->fillAmount, 0.25f, 0.02f);
}

}  // namespace
}  // namespace zones_test
