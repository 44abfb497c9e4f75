// The drawable components as content sets them, their run-time operations, and the lists
// the renderer walks.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/graphics/BlobShadow.h"
#include "engine/graphics/Light.h"
#include "engine/graphics/LineRenderer.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/ParticleBurst.h"
#include "engine/graphics/ShowEffect.h"
#include "engine/graphics/SpriteRenderer.h"
#include "tests/render/graphics/GraphicsFixture.h"

namespace engine::graphics_test {
namespace {

template <class T>
bool Listed(T* item) {
  for (T* t : T::Enabled())
    if (t == item) return true;
  return false;
}

using Components = GraphicsWorld;

TEST_F(Components, ContentSetsEveryFieldAndLeavesTheRestAtDefaults) {
  Load(R"([
    {"name": "Box", "components": [{"type": "MeshRenderer", "primitive": "Capsule", "color": "#FF000080",
       "material": "Skin", "size": [0.5, 2, 0.5], "offset": [0, 1, 0], "part": "LeftArm"}]},
    {"name": "Plain", "components": [{"type": "MeshRenderer"}, {"type": "SpriteRenderer"}, {"type": "LineRenderer"},
       {"type": "ParticleBurst"}, {"type": "Light"}, {"type": "BlobShadow"}]},
    {"name": "Marker", "components": [{"type": "SpriteRenderer", "mode": "Billboard", "color": [0, 1, 0],
       "size": [2, 3], "sprite": "Ring", "sortingOrder": 4}]},
    {"name": "Guide", "components": [{"type": "LineRenderer", "points": [[0, 0, 0], [1, 0, 2], [3, 0, 3]],
       "useWorldSpace": false, "startWidth": 0.5, "endWidth": 0.1, "color": [1, 1, 0], "alignment": "Floor"}]},
    {"name": "Sparks", "components": [{"type": "ParticleBurst", "count": 30, "speed": 5, "lifetime": 1.5,
       "size": 0.3, "gravity": 2, "spread": 90, "color": [0, 0, 1], "playOnAwake": true}]},
    {"name": "Sun", "components": [{"type": "Light", "direction": [0, -1, 0], "color": [1, 0, 0],
       "intensity": 2, "ambient": 0.1}]},
    {"name": "Shadow", "components": [{"type": "BlobShadow", "radius": 1, "opacity": 0.5, "floorHeight": 0.2,
       "fadeHeight": 4}]}])");

  auto* mesh = Get<MeshRenderer>("Box");
  EXPECT_EQ(mesh->primitive, Primitive::Capsule);
  EXPECT_EQ(mesh->color, (Color{1, 0, 0, 128 / 255.0f}));
  EXPECT_EQ(mesh->material, "Skin");
  EXPECT_EQ(mesh->size, glm::vec3(0.5f, 2, 0.5f));
  EXPECT_EQ(mesh->offset, glm::vec3(0, 1, 0));
  EXPECT_EQ(mesh->part, BodyPart::LeftArm);

  auto* plainMesh = Get<MeshRenderer>("Plain");
  EXPECT_EQ(plainMesh->primitive, Primitive::Box);
  EXPECT_EQ(plainMesh->color, (Color{1, 1, 1, 1}));
  EXPECT_EQ(plainMesh->part, BodyPart::None);
  auto* plainSprite = Get<SpriteRenderer>("Plain");
  EXPECT_EQ(plainSprite->mode, SpriteMode::Floor);
  EXPECT_EQ(plainSprite->shape(), SpriteShape::Square);
  EXPECT_EQ(Get<LineRenderer>("Plain")->positionCount(), 0);
  EXPECT_FALSE(Get<ParticleBurst>("Plain")->isPlaying());

  auto* marker = Get<SpriteRenderer>("Marker");
  EXPECT_EQ(marker->mode, SpriteMode::Billboard);
  EXPECT_EQ(marker->shape(), SpriteShape::Ring);
  EXPECT_EQ(marker->size, glm::vec2(2, 3));
  EXPECT_EQ(marker->sortingOrder, 4);

  auto* line = Get<LineRenderer>("Guide");
  ASSERT_EQ(line->positionCount(), 3);
  EXPECT_EQ(line->GetPosition(1), glm::vec3(1, 0, 2));
  EXPECT_FALSE(line->useWorldSpace);
  EXPECT_EQ(line->alignment, LineAlignment::Floor);
  EXPECT_FLOAT_EQ(line->WidthAt(0.5f), 0.3f);

  auto* sparks = Get<ParticleBurst>("Sparks");
  EXPECT_EQ(sparks->count, 30);
  EXPECT_FLOAT_EQ(sparks->lifetime, 1.5f);
  EXPECT_TRUE(sparks->isPlaying());  // playOnAwake

  auto* sun = Get<Light>("Sun");
  EXPECT_FLOAT_EQ(sun->intensity, 2.0f);
  EXPECT_EQ(sun->Shade({0, 1, 0}), glm::vec3(2.1f, 0, 0));  // facing the light: ambient + intensity
  EXPECT_EQ(sun->Shade({1, 0, 0}), glm::vec3(0.1f, 0, 0));  // edge-on: ambient only
  EXPECT_EQ(sun->Shade({0, -1, 0}), glm::vec3(0.1f, 0, 0));  // away: ambient only

  auto* shadow = Get<BlobShadow>("Shadow");
  EXPECT_FLOAT_EQ(shadow->radius, 1.0f);
  EXPECT_FLOAT_EQ(shadow->floorHeight, 0.2f);
}

TEST_F(Components, BadValuesAreNamedWhereTheyAre) {
  EXPECT_NE(LoadError(R"([{"name": "A", "components": [{"type": "MeshRenderer", "primitive": "Torus"}]}])")
                .find("/objects/0/components/0/primitive"),
            std::string::npos);
  EXPECT_NE(LoadError(R"([{"name": "A", "components": [{"type": "SpriteRenderer", "mode": "Wall"}]}])")
                .find("mode"),
            std::string::npos);
  EXPECT_NE(LoadError(R"([{"name": "A", "components": [{"type": "LineRenderer", "points": [[0, 0]]}]}])")
                .find("/objects/0/components/0/points/0"),
            std::string::npos);

  // Values that parse but make no sense are fixed at wake-up, with a line naming the object.
  LogCapture log;
  Load(R"([{"name": "Icon", "components": [{"type": "SpriteRenderer", "sprite": "Star"}]},
           {"name": "Burst", "components": [{"type": "ParticleBurst", "count": 5000, "lifetime": 0}]},
           {"name": "Flat", "components": [{"type": "MeshRenderer", "size": [-1, 2, 1]}]}])");
  EXPECT_TRUE(log.Contains("SpriteRenderer on 'Icon': unknown sprite 'Star'"));
  EXPECT_EQ(Get<SpriteRenderer>("Icon")->shape(), SpriteShape::Square);
  EXPECT_TRUE(log.Contains("ParticleBurst on 'Burst': count 5000 must be between 0 and 256"));
  EXPECT_EQ(Get<ParticleBurst>("Burst")->count, ParticleBurst::kMaxCount);
  EXPECT_FLOAT_EQ(Get<ParticleBurst>("Burst")->lifetime, 0.8f);
  EXPECT_EQ(Get<MeshRenderer>("Flat")->size, glm::vec3(1, 2, 1));
}

TEST_F(Components, EnabledListsFollowActivationDestructionAndCopies) {
  Load(R"([{"name": "Crate", "components": [{"type": "MeshRenderer"}, {"type": "SpriteRenderer"},
             {"type": "BlobShadow"}, {"type": "Light"}]},
           {"name": "Hidden", "active": false, "components": [{"type": "MeshRenderer"}]}])");
  GameObject* crate = world_.Find("Crate");
  auto* mesh = crate->GetComponent<MeshRenderer>();
  auto* hidden = world_.FindAny("Hidden")->GetComponent<MeshRenderer>();
  EXPECT_TRUE(Listed(mesh));
  EXPECT_FALSE(Listed(hidden));

  // A copy is listed on its own and leaves its original listed when it goes.
  GameObject* copy = world_.Instantiate(*crate);
  auto* copyMesh = copy->GetComponent<MeshRenderer>();
  EXPECT_TRUE(Listed(copyMesh));
  crate->SetActive(false);
  EXPECT_FALSE(Listed(mesh));
  EXPECT_FALSE(Listed(crate->GetComponent<SpriteRenderer>()));
  EXPECT_TRUE(Listed(copyMesh));
  world_.FindAny("Hidden")->SetActive(true);
  EXPECT_TRUE(Listed(hidden));
  crate->SetActive(true);
  EXPECT_TRUE(Listed(mesh));

  world_.Destroy(copy);
  world_.Step(kFrame);
  for (MeshRenderer* m : MeshRenderer::Enabled()) EXPECT_NE(m->world(), nullptr);
  int mine = 0;
  for (MeshRenderer* m : MeshRenderer::Enabled()) mine += m->world() == &world_;
  EXPECT_EQ(mine, 2);  // Crate and Hidden
  EXPECT_EQ(Light::Main(world_), crate->GetComponent<Light>());
}

TEST_F(Components, MeshBoundsAndPoseAnimatorFollowTheHierarchy) {
  Load(R"([{"name": "Hero", "position": [1, 0, 2], "rotation": [0, 90, 0],
            "components": [{"type": "Animator"}],
            "children": [{"name": "Arm", "position": [0.4, 1, 0],
              "components": [{"type": "MeshRenderer", "primitive": "Capsule", "size": [0.2, 0.8, 0.2],
                              "offset": [0, -0.4, 0], "part": "RightArm"}]},
                         {"name": "Hat", "components": [{"type": "MeshRenderer", "size": [2, 1, 4]}]}]}])");
  auto* arm = Get<MeshRenderer>("Hero/Arm");
  EXPECT_EQ(arm->poseAnimator(), world_.Find("Hero")->GetComponent<Animator>());
  EXPECT_EQ(Get<MeshRenderer>("Hero/Hat")->poseAnimator(), nullptr);  // part None never poses

  // Turned 90 degrees about y, the hat's 2 x 4 footprint becomes 4 x 2.
  Bounds hat = Get<MeshRenderer>("Hero/Hat")->bounds();
  EXPECT_NEAR(hat.center.x, 1, 1e-5);
  EXPECT_NEAR(hat.center.z, 2, 1e-5);
  EXPECT_NEAR(hat.extents.x, 2, 1e-5);
  EXPECT_NEAR(hat.extents.y, 0.5, 1e-5);
  EXPECT_NEAR(hat.extents.z, 1, 1e-5);
  // The arm hangs from its shoulder: centre 0.4 below it.
  EXPECT_NEAR(arm->bounds().center.y, 0.6, 1e-5);
}

TEST_F(Components, LinePointsInLocalSpaceMoveWithTheObject) {
  Load(R"([{"name": "Guide", "position": [10, 0, 0], "scale": 2,
            "components": [{"type": "LineRenderer", "useWorldSpace": false, "points": [[0, 0, 0], [1, 0, 0]]}]}])");
  auto* line = Get<LineRenderer>("Guide");
  EXPECT_EQ(line->WorldPoint(1), glm::vec3(12, 0, 0));
  line->useWorldSpace = true;
  EXPECT_EQ(line->WorldPoint(1), glm::vec3(1, 0, 0));

  line->SetPositionCount(4);  // grows with copies of the last point
  EXPECT_EQ(line->GetPosition(3), glm::vec3(1, 0, 0));
  line->SetPosition(2, {5, 0, 5});
  EXPECT_EQ(line->GetPosition(2), glm::vec3(5, 0, 5));
  LogCapture log;
  line->SetPosition(4, {9, 9, 9});
  EXPECT_TRUE(log.Contains("point 4 is outside its 4 points"));
  line->SetPositionCount(1);
  EXPECT_EQ(line->positionCount(), 1);
}

TEST_F(Components, BlobShadowShrinksAndFadesAsItsObjectRises) {
  Load(R"([{"name": "Hero", "position": [2, 0, 3],
            "components": [{"type": "BlobShadow", "radius": 0.6, "opacity": 0.4, "fadeHeight": 2}]}])");
  auto* shadow = Get<BlobShadow>("Hero");
  Transform* t = world_.Find("Hero")->transform();
  struct Case {
    float height, radius, opacity;
  } cases[] = {{0.0f, 0.6f, 0.4f}, {1.0f, 0.45f, 0.2f}, {2.0f, 0.3f, 0.0f}, {5.0f, 0.3f, 0.0f}, {-1.0f, 0.0f, 0.0f}};
  for (const Case& c : cases) {
    t->SetPosition({2, c.height, 3});
    BlobShadow::Disc d = shadow->disc();
    EXPECT_NEAR(d.radius, c.radius, 1e-5) << "height " << c.height;
    EXPECT_NEAR(d.opacity, c.opacity, 1e-5) << "height " << c.height;
    if (c.opacity > 0) {
      EXPECT_EQ(d.center.x, 2);
      EXPECT_EQ(d.center.z, 3);
      EXPECT_NEAR(d.center.y, 0.01, 1e-6);  // on the floor, whatever the height
    }
  }
}

TEST_F(Components, AShowEffectCelebratesAnObjectShownInPlayButNotOneRestoredAtTheStart) {
  Load(R"([
    {"name": "Restored", "components": [{"type": "ShowEffect", "bursts": ["Restored/Sparks"]}],
     "children": [{"name": "Sparks", "components": [{"type": "ParticleBurst", "lifetime": 0.5}]}]},
    {"name": "Bought", "active": false, "components": [{"type": "ShowEffect", "bursts": ["Bought/Sparks"]}],
     "children": [{"name": "Sparks", "components": [{"type": "ParticleBurst", "lifetime": 0.5}]}]}])");
  StepSeconds(0.1);
  auto* restored = Get<ShowEffect>("Restored");
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(restored->shows(), 0);
  EXPECT_FALSE(Get<ParticleBurst>("Restored/Sparks")->isPlaying());

  StepSeconds(1.5);
  world_.FindAny("Bought")->SetActive(true);
  auto* bought = Get<ShowEffect>("Bought");
  EXPECT_EQ(bought->shows(), 1);
  EXPECT_TRUE(Get<ParticleBurst>("Bought/Sparks")->isPlaying());
  StepSeconds(1.0);
  EXPECT_FALSE(Get<ParticleBurst>("Bought/Sparks")->isPlaying()) << "a burst, not a fountain";
  // Hidden and shown again (another purchase of the same object would not happen, but a
  // panel toggling it does): it celebrates again.
  world_.FindAny("Bought")->SetActive(false);
  world_.FindAny("Bought")->SetActive(true);
  EXPECT_EQ(bought->shows(), 2);
}

}  // namespace
}  // namespace engine::graphics_test
