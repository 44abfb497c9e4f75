// The small presentation components, each on a scene of its own, stepped in 1/60 s frames.
#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "game/ui/SceneUtilities.h"
#include "tests/support/GameWorld.h"

namespace {

// Runs each small scene component in a world built from inline JSON, then reads back transforms
// and active flags after a set stretch of simulated time. Find looks objects up by slash-separated
// path, hidden ones included, and records a test failure when there is none while still returning
// null. The timing checks depend on running totals: each step continues from where the last one
// stopped, so changing one duration shifts the checks after it.
engine::GameObject* Find(testsupport::GameWorld& g, const char* path) {
  engine::GameObject* go = g.world.FindAny(path);
  EXPECT_NE(go, nullptr) << path;
  return go;
}

TEST(SceneUtilities, ABillboardFacesTheCameraAndAHiddenObjectHidesAtStart) {
  testsupport::GameWorld g(1);
  ASSERT_TRUE(g.LoadText(R"({"objects": [
    {"name": "Main Camera", "tag": "MainCamera", "position": [0, 12, -14], "rotation": [45, 0, 0],
     "components": [{"type": "Camera"}]},
    {"name": "Label", "position": [3, 1, 2], "components": [{"type": "LookAtCamera"}]},
    {"name": "Hint", "components": [{"type": "ActiveFalse"}]}]})",
                         "billboard.json"))
      << g.error;
  g.Step(1);
  engine::Transform* label = Find(g, "Label")->transform();
  // Both vectors have unit length, so the dot product is the cosine of the angle between them;
  // above 0.999 means within about 2.6 degrees.
  const glm::vec3 toCamera = glm::normalize(Find(g, "Main Camera")->transform()->position() - label->position());
  EXPECT_GT(glm::dot(label->forward(), toCamera), 0.999f);
  // Moving the camera shows that the label keeps turning and was not just aimed once at the start.
  Find(g, "Main Camera")->transform()->SetPosition({-8, 4, 0});
  g.Step(1);
  EXPECT_GT(glm::dot(label->forward(), glm::normalize(glm::vec3(-8, 4, 0) - label->position())), 0.999f);
  EXPECT_FALSE(Find(g, "Hint")->activeSelf());
}

TEST(SceneUtilities, AnObjectSwitchedOffComesBackEveryTenSecondsEvenUnderAHiddenParent) {
  testsupport::GameWorld g(1);
  ASSERT_TRUE(g.LoadText(R"({"objects": [
    {"name": "Free", "components": [{"type": "CheckObjectActivation"}]},
    {"name": "Parent", "children": [{"name": "Child", "components": [{"type": "CheckObjectActivation"}]}]}]})",
                         "activation.json"))
      << g.error;
  engine::GameObject* free = Find(g, "Free");
  engine::GameObject* child = Find(g, "Parent/Child");
  free->SetActive(false);
  Find(g, "Parent")->SetActive(false);
  // The child is switched off itself as well as hidden by its parent, so its own flag and its
  // visibility can be checked apart.
  child->SetActive(false);
  // 9.5 s stays short of the check at 10 s; the further 1.0 s brings the total to 10.5 s, just
  // past it.
  g.StepSeconds(9.5);
  EXPECT_FALSE(free->activeSelf()) << "not before the first check";
  g.StepSeconds(1.0);
  EXPECT_TRUE(free->activeInHierarchy());
  EXPECT_TRUE(child->activeSelf());
  EXPECT_FALSE(child->activeInHierarchy()) << "its parent still hides it";
  // Switched off again, both come back at the next check, and the child keeps trying.
  free->SetActive(false);
  child->SetActive(false);
  // Runs from 10.5 s to 20.5 s, which takes in the second check at 20 s.
  g.StepSeconds(10.0);
  EXPECT_TRUE(free->activeSelf());
  EXPECT_TRUE(child->activeSelf());
  EXPECT_FALSE(child->activeInHierarchy());
}

TEST(SceneUtilities, TheFirstBodyIntoTheCameraZoneSwapsTheCamerasAndNothingSwapsBack) {
  testsupport::GameWorld g(1);
  ASSERT_TRUE(g.LoadText(R"({"objects": [
    {"name": "MainCam"}, {"name": "LocalCam", "active": false},
    {"name": "Zone", "components": [{"type": "Collider", "shape": "Box", "size": [2, 1, 2], "isTrigger": true},
                                    {"type": "ChangeCameraDetection", "mainCamera": "MainCam", "localCamera": "LocalCam"}]},
    {"name": "Walker", "position": [5, 0, 0],
     "components": [{"type": "Rigidbody", "isKinematic": true}, {"type": "Collider", "shape": "Circle", "radius": 0.3}]},
    {"name": "Other", "position": [-5, 0, 0],
     "components": [{"type": "Rigidbody", "isKinematic": true}, {"type": "Collider", "shape": "Circle", "radius": 0.3}]}]})",
                         "camera-zone.json"))
      << g.error;
  // The zone is 2 wide and centred on the origin, so it spans x from -1 to 1. Bodies at 5 and -5
  // are well outside, and the cameras must stay as authored.
  g.Step(5);
  EXPECT_TRUE(Find(g, "MainCam")->activeSelf());
  EXPECT_FALSE(Find(g, "LocalCam")->activeSelf());
  Find(g, "Walker")->transform()->SetPosition({0, 0, 0});
  g.Step(5);
  EXPECT_FALSE(Find(g, "MainCam")->activeSelf());
  EXPECT_TRUE(Find(g, "LocalCam")->activeSelf());
  // A second body entering changes nothing further, nor does the first one leaving.
  Find(g, "Other")->transform()->SetPosition({0.5f, 0, 0});
  g.Step(5);
  // Walker leaves while Other is still inside at x 0.5, after Other's entry has had its own frames
  // to act.
  Find(g, "Walker")->transform()->SetPosition({5, 0, 0});
  g.Step(5);
  EXPECT_FALSE(Find(g, "MainCam")->activeSelf());
  EXPECT_TRUE(Find(g, "LocalCam")->activeSelf());
}

TEST(SceneUtilities, AShakeWandersWithinItsStrengthAndEndsWhereItStarted) {
  testsupport::GameWorld g(1);
  ASSERT_TRUE(g.LoadText(R"({"objects": [{"name": "Planet", "position": [1, 2, 3],
    "components": [{"type": "ShakePlanet", "duration": 1.5, "strength": 0.5, "vibrato": 10}]}]})",
                         "shake.json"))
      << g.error;
  engine::Transform* planet = Find(g, "Planet")->transform();
  float farthest = 0.0f;
  // 80 frames are about 1.33 s, so each sample falls inside the 1.5 s shake.
  for (int i = 0; i < 80; ++i) {
    g.Step(1);
    const float off = glm::length(planet->position() - glm::vec3(1, 2, 3));
    // The small allowance covers float rounding at the full strength of 0.5.
    EXPECT_LE(off, 0.5f + 1e-4f);
    farthest = std::max(farthest, off);
  }
  // Without a minimum distance, a planet that never moved would pass the limit above.
  EXPECT_GT(farthest, 0.1f) << "it moved";
  // Takes the total to about 2.33 s, past the end of the shake, when the planet must be back at
  // (1, 2, 3).
  g.StepSeconds(1.0);
  EXPECT_NEAR(glm::length(planet->position() - glm::vec3(1, 2, 3)), 0.0f, 1e-5f);
}

TEST(SceneUtilities, TheToyCarImagesSlideInTurnAndGoBackToTheirAnchors) {
  testsupport::GameWorld g(1);
  ASSERT_TRUE(g.LoadText(R"({"objects": [{"name": "Strip",
    "components": [{"type": "CarToyMovement", "speed": 0.5, "transformAtZ": 4, "firstImage": "Strip/First",
                    "secondImage": "Strip/Second", "firstImageTransform": "Strip/FirstHome",
                    "secondImageTransform": "Strip/SecondHome"}],
    "children": [{"name": "First", "position": [0, 0, -4]}, {"name": "Second", "position": [1, 0, 2]},
                 {"name": "FirstHome"}, {"name": "SecondHome"}]}]})",
                         "toy-car.json"))
      << g.error;
  engine::GameObject* first = Find(g, "Strip/First");
  engine::GameObject* second = Find(g, "Strip/Second");
  // Both home objects are authored without a position, so these values show that the component
  // copied each image's starting place into its anchor.
  EXPECT_EQ(Find(g, "Strip/FirstHome")->transform()->localPosition(), glm::vec3(0, 0, -4));
  EXPECT_EQ(Find(g, "Strip/SecondHome")->transform()->localPosition(), glm::vec3(1, 0, 2));
  EXPECT_TRUE(first->activeSelf());
  EXPECT_FALSE(second->activeSelf());
  // Half of a 0.5 s slide. Even motion from -4 to 4 would be near 0 here; the bound of -2 leaves
  // room for easing.
  g.StepSeconds(0.25);
  EXPECT_GT(first->transform()->localPosition().z, -2.0f) << "well on its way from -4 to 4";
  EXPECT_LT(first->transform()->localPosition().z, 4.0f);
  // About 0.55 s in total: the first slide ended at 0.5 s and the second image has only just set
  // off from z 2 towards 0.
  g.StepSeconds(0.3);
  // The first slide is over: the first image is home, hidden, and the second slides to z 0.
  EXPECT_EQ(first->transform()->localPosition(), glm::vec3(0, 0, -4));
  EXPECT_FALSE(first->activeSelf());
  EXPECT_TRUE(second->activeSelf());
  EXPECT_LT(second->transform()->localPosition().z, 2.0f);
  EXPECT_GT(second->transform()->localPosition().z, 0.0f);
  // About 1.05 s in total: the second slide ended near 1.0 s, so the first image is again close to
  // its home at z -4.
  g.StepSeconds(0.5);
  // And round again: the second is home and hidden, the first slides from its home.
  EXPECT_EQ(second->transform()->localPosition(), glm::vec3(1, 0, 2));
  EXPECT_FALSE(second->activeSelf());
  EXPECT_TRUE(first->activeSelf());
  EXPECT_LT(first->transform()->localPosition().z, -2.0f);
  // About 1.55 s in total, one more handover: the first image is home again and the second is
  // showing, so the cycle repeats beyond its first round.
  g.StepSeconds(0.5);
  EXPECT_EQ(first->transform()->localPosition(), glm::vec3(0, 0, -4));
  EXPECT_TRUE(second->activeSelf());
}

}  // namespace
