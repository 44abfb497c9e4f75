/*
 * Checks how a camera maps world points to screen pixels and back, which boxes it sees, and which
 * camera counts as the main one of a world. Most tests build a CameraWorld, where the Input module
 * supplies the screen size and one object carries the camera, and compare its answers with values
 * worked out by hand. Points go from world to screen and back again, and in perspective also along
 * a ray. The remaining tests work on a plain World, because they need several cameras or bad
 * settings.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/scene/Camera.h"
#include "engine/scene/World.h"

using namespace engine;

namespace {

// A 540 x 960 screen: aspect 0.5625.
struct CameraWorld {
  // The members are initialised in this order and each builds on the one before, so world has to
  // stay first. The pointers refer to objects that live in world and are valid only as long as it
  // is.
  World world;
  Input* input = world.AddModule(std::make_unique<Input>());
  GameObject* go = world.CreateObject("Main Camera");
  Camera* camera = go->AddComponent<Camera>();

  // Sets the size for both kinds of projection, so a test only chooses which one is used. The
  // aspect is not set here; it follows from the screen size that Input starts with.
  CameraWorld(bool orthographic, glm::vec3 position = {0, 0, 0}, glm::vec3 euler = {0, 0, 0}) {
    camera->orthographic = orthographic;
    camera->orthographicSize = 5;
    camera->fieldOfView = 90;  // half-height = depth at any depth
    go->transform()->SetPosition(position);
    go->transform()->SetEulerAngles(euler);
  }
};

// The label names the table row, since the rows of a loop share the same source line on failure.
void ExpectVec(glm::vec3 actual, glm::vec3 expected, const std::string& label, float tol = 1e-3f) {
  EXPECT_NEAR(actual.x, expected.x, tol) << label;
  EXPECT_NEAR(actual.y, expected.y, tol) << label;
  EXPECT_NEAR(actual.z, expected.z, tol) << label;
}

struct Projection {
  glm::vec3 world;
  glm::vec3 screen;  // pixels, y up, then depth
};

}  // namespace

TEST(Camera, OrthographicProjectionOfKnownPoints) {
  // Looking along +Z: half-height 5, half-width 5 * 0.5625 = 2.8125.
  CameraWorld w(true);
  // The last row is halfway to both edges: 1.40625 of 2.8125 gives 270 + 135 = 405, and 2.5 of 5
  // gives 480 + 240 = 720. Its depth of 50 changes neither, as size does not depend on distance
  // here.
  const Projection cases[] = {
      {{0, 0, 10}, {270, 480, 10}},     {{0, 5, 10}, {270, 960, 10}},   {{0, -5, 3}, {270, 0, 3}},
      {{2.8125f, 0, 7}, {540, 480, 7}}, {{-2.8125f, -5, 1}, {0, 0, 1}}, {{1.40625f, 2.5f, 50}, {405, 720, 50}},
  };
  for (const Projection& c : cases) {
    const std::string label =
        "world " + std::to_string(c.world.x) + ", " + std::to_string(c.world.y) + ", " + std::to_string(c.world.z);
    ExpectVec(w.camera->WorldToScreenPoint(c.world), c.screen, label);
    // Viewport coordinates run from 0 to 1 across the screen, so pixel 405 of 540 is 0.75; the
    // depth is passed on unscaled.
    ExpectVec(w.camera->WorldToViewportPoint(c.world), {c.screen.x / 540, c.screen.y / 960, c.screen.z}, label);
    // The way back needs the depth in z, because a pixel alone fits a whole line of points.
    ExpectVec(w.camera->ScreenToWorldPoint(c.screen), c.world, label + " back");
  }
}

TEST(Camera, TopDownOrthographicCameraPutsFarthestFloorAtTheTop) {
  // Ten units up, pitched straight down: up the screen is world +Z, right is +X.
  CameraWorld w(true, {4, 10, -2}, {90, 0, 0});
  // The camera is at height 10 and looks down at a floor at 0, so the depth is 10 and the point
  // below it lands in the centre.
  ExpectVec(w.camera->WorldToScreenPoint({4, 0, -2}), {270, 480, 10}, "below the camera");
  ExpectVec(w.camera->WorldToScreenPoint({4, 0, 3}), {270, 960, 10}, "orthographicSize ahead");
  // 270 pixels cover 2.8125 units, which is 96 pixels per unit, so x is 366.
  ExpectVec(w.camera->WorldToScreenPoint({5, 0, -2}), {270 + 270 / 2.8125f, 480, 10}, "one unit right");

  // A tap at the top centre of the screen (touch pixels are y down) hits the floor there.
  const glm::vec2 screen = w.camera->TouchToScreenPoint({270, 0});
  // Touch y counts from the top and screen y from the bottom: 960 - 0 = 960.
  EXPECT_EQ(screen, glm::vec2(270, 960));
  glm::vec3 hit;
  ASSERT_TRUE(w.camera->ScreenPointToRay(screen).IntersectHorizontalPlane(0, hit));
  ExpectVec(hit, {4, 0, 3}, "floor under the tap");
  EXPECT_FALSE(w.camera->ScreenPointToRay(screen).IntersectHorizontalPlane(20, hit));  // above the camera
}

TEST(Camera, PerspectiveProjectionOfKnownPoints) {
  // fov 90: at depth d the view is d high each side of centre and 0.5625 d wide.
  CameraWorld w(false, {1, 2, 3});
  // The same 10 units of height reach the top edge at depth 10 (pixel 960), but only half of the
  // way at depth 20: 480 + 240 = 720. The factor 5.625 is 10 * 0.5625, the half-width at depth 10.
  const Projection cases[] = {
      {{1, 2, 13}, {270, 480, 10}},
      {{1, 12, 13}, {270, 960, 10}},
      {{1 + 5.625f, 2, 13}, {540, 480, 10}},
      {{1, 12, 23}, {270, 720, 20}},
      {{1 - 2.8125f, 2 - 5, 13}, {135, 240, 10}},
  };
  for (const Projection& c : cases) {
    const std::string label =
        "world " + std::to_string(c.world.x) + ", " + std::to_string(c.world.y) + ", " + std::to_string(c.world.z);
    ExpectVec(w.camera->WorldToScreenPoint(c.world), c.screen, label);
    ExpectVec(w.camera->ScreenToWorldPoint(c.screen), c.world, label + " back");
    // The ray through the point's pixel passes through the point.
    const Ray ray = w.camera->ScreenPointToRay({c.screen.x, c.screen.y});
    // The distance along the ray is the projection of toPoint on its direction, not the depth,
    // since rays away from the centre are slanted. GetPoint then gives the nearest point on the
    // ray, which equals the world point only if the ray passes through it.
    const glm::vec3 toPoint = c.world - ray.origin;
    const float along = glm::dot(toPoint, ray.direction);
    ExpectVec(ray.GetPoint(along), c.world, label + " ray");
    // The projection above is a distance only for a direction of unit length.
    EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
  }
  // Behind the camera the depth is negative.
  EXPECT_LT(w.camera->WorldToScreenPoint({1, 2, 0}).z, 0.0f);
}

TEST(Camera, MatricesMapTheClipPlanesToTheDepthRange) {
  for (bool ortho : {true, false}) {
    // With this yaw, and the camera at height 3, the point (distance, 3, 0) lies straight ahead at
    // that distance.
    CameraWorld w(ortho, {0, 3, 0}, {0, 90, 0});  // yawed to look along +X
    w.camera->nearClipPlane = 0.5f;
    w.camera->farClipPlane = 100;
    const glm::mat4 viewProjection = w.camera->projectionMatrix() * w.camera->worldToCameraMatrix();
    // Dividing by w matters for the perspective case, where w grows with distance; in the
    // orthographic case it is 1.
    auto ndcZ = [&](float distance) {
      glm::vec4 clip = viewProjection * glm::vec4(distance, 3, 0, 1);
      return clip.z / clip.w;
    };
    const std::string label = ortho ? "orthographic" : "perspective";
    // Near maps to -1 and far to 1, the clip range that both projections have to share.
    EXPECT_NEAR(ndcZ(0.5f), -1.0f, 1e-4f) << label;
    EXPECT_NEAR(ndcZ(100), 1.0f, 1e-4f) << label;
    ExpectVec(w.camera->WorldToScreenPoint({10, 3, 0}), {270, 480, 10}, label + " view centre");
    // The camera-to-world matrix undoes the view.
    const glm::mat4 round = w.camera->cameraToWorldMatrix() * w.camera->worldToCameraMatrix();
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) EXPECT_NEAR(round[i][j], i == j ? 1.0f : 0.0f, 1e-5f) << label;
  }
}

TEST(Camera, AspectFollowsTheScreenSize) {
  CameraWorld w(true);
  // The half-height stays 5 and the width follows the aspect: 5 * 2 = 10, so (10, 5) is the top
  // right corner.
  w.input->SetScreenSize(1000, 500);  // aspect 2: half-width 10
  EXPECT_FLOAT_EQ(w.camera->aspect(), 2.0f);
  EXPECT_EQ(w.camera->pixelWidth(), 1000);
  ExpectVec(w.camera->WorldToScreenPoint({10, 5, 1}), {1000, 500, 1}, "top right corner");

  World bare;  // no Input module: the default window
  Camera* c = bare.CreateObject("Cam")->AddComponent<Camera>();
  EXPECT_EQ(c->screenSize(), glm::vec2(540, 960));
}

// The boxes are given as a centre followed by an extent for each axis. A box counts as visible as
// soon as part of it is in view, even if its centre lies outside.
TEST(Camera, BoundsVisibility) {
  struct Case {
    const char* name;
    Bounds bounds;
    bool visible;
  };
  // Orthographic along +Z: x in +-2.8125, y in +-5, depth 0.3 to 1000.
  const Case orthoCases[] = {
      {"inside", {{0, 0, 10}, {1, 1, 1}}, true},
      {"right of the view", {{10, 0, 10}, {1, 1, 1}}, false},
      {"straddling the right edge", {{3, 0, 10}, {0.5f, 0.5f, 0.5f}}, true},
      {"above the view", {{0, 6, 10}, {0.5f, 0.5f, 0.5f}}, false},
      {"straddling the top edge", {{0, 5.2f, 10}, {0.5f, 0.5f, 0.5f}}, true},
      {"behind the camera", {{0, 0, -5}, {1, 1, 1}}, false},
      {"beyond the far plane", {{0, 0, 1000.5f}, {0.4f, 0.4f, 0.4f}}, false},
      {"straddling the far plane", {{0, 0, 1000}, {1, 1, 1}}, true},
      {"larger than the view", {{0, 0, 10}, {100, 100, 100}}, true},
      {"flat sprite inside", {{0, -4, 20}, {1, 0, 1}}, true},
  };
  CameraWorld ortho(true);
  for (const Case& c : orthoCases) EXPECT_EQ(ortho.camera->IsVisible(c.bounds), c.visible) << "ortho " << c.name;

  // Perspective fov 90 along +Z: at depth 10 the view spans y in +-10, x in +-5.625.
  const Case perspectiveCases[] = {
      {"inside", {{0, 0, 10}, {1, 1, 1}}, true},
      {"above the view", {{0, 13, 10}, {1, 1, 1}}, false},
      {"straddling the top edge", {{0, 10.5f, 10}, {1, 1, 1}}, true},
      {"wide at depth", {{0, 40, 50}, {1, 1, 1}}, true},
      {"right of the view", {{8, 0, 10}, {1, 1, 1}}, false},
      {"before the near plane", {{0, 0, 0.1f}, {0.05f, 0.05f, 0.05f}}, false},
      {"behind the camera", {{0, 0, -10}, {1, 1, 1}}, false},
  };
  CameraWorld persp(false);
  for (const Case& c : perspectiveCases)
    EXPECT_EQ(persp.camera->IsVisible(c.bounds), c.visible) << "perspective " << c.name;

  // The test follows the camera: turned around, the box behind is in view.
  persp.go->transform()->SetEulerAngles({0, 180, 0});
  // The half turn swaps the two results from the table: the box behind comes into view and the one
  // in front leaves it.
  EXPECT_TRUE(persp.camera->IsVisible({{0, 0, -10}, {1, 1, 1}}));
  EXPECT_FALSE(persp.camera->IsVisible({{0, 0, 10}, {1, 1, 1}}));
}

// The steps build on each other: each one changes a single thing and asks again, so their order
// cannot be changed freely.
TEST(Camera, MainIsTheFirstEnabledCameraTaggedMainCamera) {
  World world;
  EXPECT_EQ(Camera::Main(world), nullptr);
  GameObject* untagged = world.CreateObject("Minimap");
  // This camera comes first but has no MainCamera tag, so it must never be chosen.
  untagged->AddComponent<Camera>();
  GameObject* rig = world.CreateObject("CameraRig");
  GameObject* first = world.CreateObject("Main Camera", rig->transform());
  first->SetTag("MainCamera");
  auto* firstCamera = first->AddComponent<Camera>();
  GameObject* second = world.CreateObject("Cutscene Camera");
  second->SetTag("MainCamera");
  auto* secondCamera = second->AddComponent<Camera>();

  EXPECT_EQ(Camera::Main(world), firstCamera);
  rig->SetActive(false);  // a parent hidden hides the camera
  EXPECT_EQ(Camera::Main(world), secondCamera);
  // The order is that of enabling, not of creation. Showing the rig again puts firstCamera behind
  // secondCamera.
  rig->SetActive(true);  // enabled again: now later in order
  EXPECT_EQ(Camera::Main(world), secondCamera);
  secondCamera->SetEnabled(false);
  EXPECT_EQ(Camera::Main(world), firstCamera);
  // The tag counts at the moment of asking: removing it takes effect at once, and setting it again
  // brings the camera back.
  first->SetTag("Untagged");
  EXPECT_EQ(Camera::Main(world), nullptr);
  first->SetTag("MainCamera");
  // secondCamera is still disabled from above, so no candidate is left once a frame has run and
  // this object is gone.
  world.Destroy(first);
  world.Step(1.0 / 60);
  EXPECT_EQ(Camera::Main(world), nullptr);

  // Cameras of another world are not this world's main camera.
  World other;
  GameObject* elsewhere = other.CreateObject("Main Camera");
  elsewhere->SetTag("MainCamera");
  elsewhere->AddComponent<Camera>();
  EXPECT_EQ(Camera::Main(world), nullptr);
  EXPECT_NE(Camera::Main(other), nullptr);
}

TEST(Camera, BadContentIsReportedAndReplaced) {
  LogCapture log;
  World world;
  GameObject* go = world.CreateObject("Rig");
  GameObject* cam = world.CreateObject("Cam", go->transform());
  // The object is hidden while the bad values are set, because the settings are checked when the
  // camera becomes active.
  cam->SetActive(false);
  Camera* c = cam->AddComponent<Camera>();
  c->fieldOfView = 0;
  c->orthographicSize = -1;
  c->nearClipPlane = 0;
  c->farClipPlane = -4;
  cam->SetActive(true);
  EXPECT_TRUE(log.Contains("Camera on 'Rig/Cam': fieldOfView 0.000000 must be between 0 and 180; using 60"));
  EXPECT_TRUE(log.Contains("Camera on 'Rig/Cam': orthographicSize -1.000000 must be above 0; using 5"));
  EXPECT_TRUE(
      log.Contains("Camera on 'Rig/Cam': nearClipPlane 0.000000 must be above 0 for a perspective camera; using 0.3"));
  // The near plane is replaced before the far plane is checked, so the message compares with 0.3
  // and the new far value is 0.3 + 1000 = 1000.3.
  EXPECT_TRUE(log.Contains(
      "Camera on 'Rig/Cam': farClipPlane -4.000000 must be beyond nearClipPlane 0.300000; using near + 1000"));
  EXPECT_EQ(c->fieldOfView, 60.0f);
  EXPECT_EQ(c->orthographicSize, 5.0f);
  EXPECT_FLOAT_EQ(c->farClipPlane, 1000.3f);
  // Projections work with the replaced values.
  EXPECT_NEAR(c->WorldToScreenPoint({0, 0, 10}).x, 270.0f, 1e-3f);
}
