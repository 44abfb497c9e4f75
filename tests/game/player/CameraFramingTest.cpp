// The shipped camera rig frames the part of the first shop the player works in: at phone
// and desktop sizes every framed object of the reached stage is on screen wherever the
// player stands in it, and the view widens as the shop grows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Camera.h"
#include "engine/scene/GameObject.h"
#include "game/player/CameraFollow.h"
#include "game/player/CameraFraming.h"
#include "tests/support/GameWorld.h"

namespace {

struct Stage {
  const char* label;
  int step;
  std::vector<const char*> bought;  // "Area" + zone name stored as bought
  glm::vec3 player;
  int inShop = 0;                         // "PlayerInShop": the shop last walked into
  std::vector<glm::vec3> elsewhere = {};  // floor points of another shop: off screen
};

// The first shop's stages as a save holds them: the tutorial step reached and the zones
// bought, which the game shows again at start.
const Stage kStages[] = {
    {"fresh start, at the starter cash", 0, {}, {0.4f, 0, -7}},
    {"the first shelf to build, at the desk", 3, {"ZoneBillDesk"}, {-5.5f, 0, -0.8f}},
    {"the second shelf to build, at the far machine", 10, {"ZoneBillDesk", "ZoneRack0"}, {4, 0, 8.6f}},
    {"the way out to build, at its zone",
     14,
     {"ZoneBillDesk", "ZoneRack0", "ZoneRack1", "ZoneRack2"},
     {5.2f, 0, -7.4f}},
};

struct Framed {
  float zoom = 0.0f;
  int count = 0;
};

Framed Frame(int width, int height, const Stage& stage) {
  SCOPED_TRACE(std::string(stage.label) + " at " + std::to_string(width) + "x" + std::to_string(height));
  testsupport::GameWorld g(1);
  g.input->SetScreenSize(width, height);
  g.prefs.SetInt("currentStepNumber", stage.step);
  if (stage.inShop != 0) g.prefs.SetInt("PlayerInShop", stage.inShop);
  for (const char* zone : stage.bought) g.prefs.SetInt(std::string("Area") + zone, 1);
  g.world.SetSceneLoader(g.content->MakeSceneLoader());
  std::string error;
  EXPECT_TRUE(g.world.LoadSceneNow({"Game", -1}, error)) << error;
  engine::GameObject* player = g.world.FindAny("PlayerRig/Player");
  engine::GameObject* rig = g.world.FindAny("CameraRig");
  if (!player || !rig) {
    ADD_FAILURE() << "no player or camera rig in the game scene";
    return {};
  }
  auto* framing = rig->GetComponent<CameraFraming>();
  EXPECT_NE(framing, nullptr);
  if (!framing) return {};
  // Past the tutorial's first presentation and any camera show it starts.
  for (int i = 0; i < 9 * 60; ++i) {
    player->transform()->SetPosition(stage.player);
    g.world.Step(testsupport::GameWorld::kFrame);
  }
  const engine::Camera* camera = engine::Camera::Main(g.world);
  EXPECT_NE(camera, nullptr);
  if (!camera) return {};
  EXPECT_FALSE(camera->orthographic) << "a three-quarter perspective view";

  int framed = 0;
  auto inView = [&](const std::string& what, glm::vec3 p) {
    glm::vec3 v = camera->WorldToViewportPoint(p);
    EXPECT_GT(v.z, 0.0f) << what;
    EXPECT_TRUE(v.x >= 0.0f && v.x <= 1.0f && v.y >= 0.0f && v.y <= 1.0f)
        << what << " shows at viewport (" << v.x << ", " << v.y << ")";
  };
  for (const FramedObject& f : framing->framed) {
    const engine::GameObject* o = f.object.Get();
    EXPECT_NE(o, nullptr);
    if (!o || !o->activeInHierarchy() || stage.step < f.fromStep || (f.untilStep >= 0 && stage.step > f.untilStep) ||
        (f.shop >= 0 && f.shop != stage.inShop))
      continue;
    ++framed;
    const glm::vec3 at = o->transform()->position();
    for (float dx : {-f.radius, f.radius})
      for (float dz : {-f.radius, f.radius})
        for (float y : {0.0f, f.height}) inView(o->Path(), at + glm::vec3(dx, y, dz));
  }
  for (const glm::vec3& p : stage.elsewhere) {
    const glm::vec3 v = camera->WorldToViewportPoint(p);
    EXPECT_FALSE(v.z > 0.0f && v.x >= 0.0f && v.x <= 1.0f && v.y >= 0.0f && v.y <= 1.0f)
        << "another shop's station at (" << p.x << ", " << p.z << ") is framed too";
  }
  inView("the player", player->transform()->position());
  inView("the player's head", player->transform()->position() + glm::vec3(0, 2, 0));
  // Settled (or nearly: the rig may still be closing in): no wider than the fit needs.
  EXPECT_NEAR(framing->currentZoom(), framing->wantedZoom(), 0.1f * framing->wantedZoom());
  return {framing->currentZoom(), framed};
}

TEST(CameraFraming, EveryFramedObjectOfTheStageIsOnScreenAndTheViewGrowsWithTheShop) {
  for (glm::ivec2 size : {glm::ivec2(540, 960), glm::ivec2(1080, 1920), glm::ivec2(1280, 720)}) {
    std::vector<Framed> seen;
    for (const Stage& stage : kStages) seen.push_back(Frame(size.x, size.y, stage));
    // Each stage frames more of the shop than the first; the last frames the most.
    for (size_t i = 1; i < seen.size(); ++i) EXPECT_GT(seen[i].count, seen[0].count) << kStages[i].label;
    EXPECT_GT(seen.back().zoom, seen.front().zoom * 1.1f) << size.x << "x" << size.y;
  }
}

TEST(CameraFraming, OnlyTheShopThePlayerLastWalkedIntoIsFramed) {
  // On the path between the first two shops, outside both: the shop last walked into is
  // framed, the other is left out (both are open).
  const std::vector<const char*> bought = {"ZoneBillDesk", "ZoneRack0", "ZoneNextShop"};
  const glm::vec3 outsideFirst(7.6f, 0, -7.4f), outsideSecond(15.5f, 0, -7.4f);
  const glm::vec3 firstShelfZone(-4.5f, 0, 3.5f), secondShopsDoorZone(29.2f, 0, 2.5f);
  for (glm::ivec2 size : {glm::ivec2(540, 960)}) {  // a phone held upright: a street's width across
    const Framed fromFirst =
        Frame(size.x, size.y, {"left the first shop", 15, bought, outsideFirst, 0, {secondShopsDoorZone}});
    const Framed fromSecond =
        Frame(size.x, size.y, {"left the second shop", 15, bought, outsideSecond, 1, {firstShelfZone}});
    EXPECT_GT(fromFirst.count, 1);
    EXPECT_GT(fromSecond.count, 1);
  }
}

TEST(CameraFraming, TheCameraEasesToANewFramingAndStandsAsideForTheCloseUp) {
  testsupport::GameWorld g(1);
  g.world.SetSceneLoader(g.content->MakeSceneLoader());
  std::string error;
  ASSERT_TRUE(g.world.LoadSceneNow({"Game", -1}, error)) << error;
  engine::GameObject* rig = g.world.FindAny("CameraRig");
  ASSERT_NE(rig, nullptr);
  auto* framing = rig->GetComponent<CameraFraming>();
  auto* follow = rig->GetComponent<CameraFollow>();
  ASSERT_TRUE(framing && follow);
  g.StepSeconds(1.0);
  const float settled = framing->currentZoom();
  // A new zone far off: the wanted view jumps out at once, the camera eases after it.
  engine::GameObject* far = g.world.FindAny("Shop1/ZoneNextShop");
  ASSERT_NE(far, nullptr);
  far->SetActive(true);
  g.Step(1);
  EXPECT_GT(framing->wantedZoom(), settled + 1.0f);
  EXPECT_LT(framing->currentZoom(), framing->wantedZoom());
  EXPECT_GT(framing->currentZoom(), settled);
  g.StepSeconds(4.0);
  EXPECT_NEAR(framing->currentZoom(), framing->wantedZoom(), 0.05f * framing->wantedZoom());

  // The close-up owns the camera until the zoom back has landed on the normal place.
  engine::Transform* camera = g.world.FindAny("CameraRig/Main Camera")->transform();
  follow->MoveCameraAnimation(true);
  g.StepSeconds(follow->duration + 0.1);
  EXPECT_LT(glm::distance(camera->localPosition(), follow->TempCameraPosition->localPosition()), 1e-3f);
  follow->MoveCameraAnimation(false);
  g.StepSeconds(follow->duration + 0.1);
  EXPECT_LT(glm::distance(camera->localPosition(), follow->orignalCameraPosition->localPosition()), 0.05f);
  EXPECT_FALSE(follow->zoomInCharge());
}

}  // namespace
