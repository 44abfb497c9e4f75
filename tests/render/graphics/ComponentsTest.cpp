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
#include "engine/graphics/Motion.h"
#include "engine/graphics/ParticleBurst.h"
#include "engine/graphics/ShowEffect.h"
#include "engine/graphics/SpriteRenderer.h"
#include "engine/scene/SceneClock.h"
#include "tests/render/graphics/GraphicsFixture.h"

namespace engine::graphics_test {
namespace {

// Loads small inline JSON scenes into a world, steps its clock by hand, and checks the components'
// fields, bounds and transforms. The fixture gives each test a fresh world_ and library_: Load
// puts the scene into the world, Get finds a component by path, and StepSeconds runs whole frames
// of 1/60 s. Checks made straight after Load or SetActive cover what happens at once; easing,
// rolling and pops need steps first. The Enabled() lists belong to a component type and not to a
// world, so Listed searches for one pointer and ignores the other entries.
template <class T>
bool Listed(T* item) {
  for (T* t : T::Enabled())
    if (t == item) return true;
  return false;
}

using Components = GraphicsWorld;

// "Plain" holds bare components, so its checks pin the defaults; the other objects each set the
// fields of one component type. A changed default breaks the "Plain" checks, and a field that
// stops being read breaks its own object's checks.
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
  // The eight-digit form ends in alpha: 0x80 is 128, so 128/255. The comparison is exact, so the
  // parser has to divide by 255 in the same way.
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
  // With no "points" in the content the line is empty; it does not start with placeholder points.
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
  // The width runs linearly from start to end: 0.5 + (0.1 - 0.5) * 0.5 = 0.3 at the middle.
  EXPECT_FLOAT_EQ(line->WidthAt(0.5f), 0.3f);

  auto* sparks = Get<ParticleBurst>("Sparks");
  EXPECT_EQ(sparks->count, 30);
  EXPECT_FLOAT_EQ(sparks->lifetime, 1.5f);
  EXPECT_TRUE(sparks->isPlaying());  // playOnAwake

  auto* sun = Get<Light>("Sun");
  EXPECT_FLOAT_EQ(sun->intensity, 2.0f);
  // Shade takes the surface normal, here exactly opposite to the light's direction. The light's
  // red colour tints the ambient part too, which is why green and blue stay 0.
  EXPECT_EQ(sun->Shade({0, 1, 0}), glm::vec3(2.1f, 0, 0));  // facing the light: ambient + intensity
  EXPECT_EQ(sun->Shade({1, 0, 0}), glm::vec3(0.1f, 0, 0));  // edge-on: ambient only
  // The part that depends on direction stops at 0 for a surface turned away; unclamped it would
  // give -2 + 0.1 = -1.9.
  EXPECT_EQ(sun->Shade({0, -1, 0}), glm::vec3(0.1f, 0, 0));  // away: ambient only

  auto* shadow = Get<BlobShadow>("Shadow");
  EXPECT_FLOAT_EQ(shadow->radius, 1.0f);
  EXPECT_FLOAT_EQ(shadow->floorHeight, 0.2f);
}

// Two kinds of bad content are told apart. A value that cannot be parsed makes the whole load
// fail, with a JSON path to the spot; a value that parses but is unusable lets the scene load and
// is replaced.
TEST_F(Components, BadValuesAreNamedWhereTheyAre) {
  EXPECT_NE(LoadError(R"([{"name": "A", "components": [{"type": "MeshRenderer", "primitive": "Torus"}]}])")
                .find("/objects/0/components/0/primitive"),
            std::string::npos);
  EXPECT_NE(LoadError(R"([{"name": "A", "components": [{"type": "SpriteRenderer", "mode": "Wall"}]}])")
                .find("mode"),
            std::string::npos);
  // A point needs three numbers. The path ends in the index of the offending point, so one bad
  // entry in a long list can be found.
  EXPECT_NE(LoadError(R"([{"name": "A", "components": [{"type": "LineRenderer", "points": [[0, 0]]}]}])")
                .find("/objects/0/components/0/points/0"),
            std::string::npos);

  // Values that parse but make no sense are fixed at wake-up, with a line naming the object.
  LogCapture log;
  // The capture has to exist before this call, as the messages are written during Load and no step
  // follows.
  Load(R"([{"name": "Icon", "components": [{"type": "SpriteRenderer", "sprite": "Star"}]},
           {"name": "Burst", "components": [{"type": "ParticleBurst", "count": 5000, "lifetime": 0}]},
           {"name": "Flat", "components": [{"type": "MeshRenderer", "size": [-1, 2, 1]}]}])");
  EXPECT_TRUE(log.Contains("SpriteRenderer on 'Icon': unknown sprite 'Star'"));
  EXPECT_EQ(Get<SpriteRenderer>("Icon")->shape(), SpriteShape::Square);
  EXPECT_TRUE(log.Contains("ParticleBurst on 'Burst': count 5000 must be between 0 and 256"));
  // Clamped to the nearer limit: 5000 becomes the maximum, not the default count.
  EXPECT_EQ(Get<ParticleBurst>("Burst")->count, ParticleBurst::kMaxCount);
  // A lifetime of 0 has no sensible nearest value, so it is replaced by 0.8.
  EXPECT_FLOAT_EQ(Get<ParticleBurst>("Burst")->lifetime, 0.8f);
  // A negative size loses its sign, axis by axis: (-1, 2, 1) becomes (1, 2, 1).
  EXPECT_EQ(Get<MeshRenderer>("Flat")->size, glm::vec3(1, 2, 1));
}

// Membership of the Enabled() lists must follow activity exactly, since the renderer walks them: a
// missing entry is not drawn, and a stale one points at a component that is gone.
TEST_F(Components, EnabledListsFollowActivationDestructionAndCopies) {
  Load(R"([{"name": "Crate", "components": [{"type": "MeshRenderer"}, {"type": "SpriteRenderer"},
             {"type": "BlobShadow"}, {"type": "Light"}]},
           {"name": "Hidden", "active": false, "components": [{"type": "MeshRenderer"}]}])");
  GameObject* crate = world_.Find("Crate");
  auto* mesh = crate->GetComponent<MeshRenderer>();
  // Hidden starts inactive, so it is fetched with FindAny. Its component exists and can be pointed
  // at although it is not listed.
  auto* hidden = world_.FindAny("Hidden")->GetComponent<MeshRenderer>();
  EXPECT_TRUE(Listed(mesh));
  EXPECT_FALSE(Listed(hidden));

  // A copy is listed on its own and leaves its original listed when it goes.
  GameObject* copy = world_.Instantiate(*crate);
  auto* copyMesh = copy->GetComponent<MeshRenderer>();
  EXPECT_TRUE(Listed(copyMesh));
  // No step follows: an object leaves the lists of all its component types as soon as it is
  // switched off, and its copy is unaffected.
  crate->SetActive(false);
  EXPECT_FALSE(Listed(mesh));
  EXPECT_FALSE(Listed(crate->GetComponent<SpriteRenderer>()));
  EXPECT_TRUE(Listed(copyMesh));
  world_.FindAny("Hidden")->SetActive(true);
  EXPECT_TRUE(Listed(hidden));
  crate->SetActive(true);
  EXPECT_TRUE(Listed(mesh));

  // The step after Destroy gives the removal a frame to complete before the list is walked.
  world_.Destroy(copy);
  world_.Step(kFrame);
  // Every entry left must still belong to a world, so a destroyed component may not linger here.
  for (MeshRenderer* m : MeshRenderer::Enabled()) EXPECT_NE(m->world(), nullptr);
  int mine = 0;
  // Filters by world because the list is shared by the type; counting entries without the filter
  // would also take in meshes of any other live world.
  for (MeshRenderer* m : MeshRenderer::Enabled()) mine += m->world() == &world_;
  EXPECT_EQ(mine, 2);  // Crate and Hidden
  // The copy had a light of its own, and Crate's light went off and on again in between. With the
  // copy gone, Crate's is the one Main must return for this world.
  EXPECT_EQ(Light::Main(world_), crate->GetComponent<Light>());
}

// Hero stands at (1, 0, 2) turned about y, so a bounds or pose lookup that ignored the parent
// would give different results for both children.
TEST_F(Components, MeshBoundsAndPoseAnimatorFollowTheHierarchy) {
  Load(R"([{"name": "Hero", "position": [1, 0, 2], "rotation": [0, 90, 0],
            "components": [{"type": "Animator"}],
            "children": [{"name": "Arm", "position": [0.4, 1, 0],
              "components": [{"type": "MeshRenderer", "primitive": "Capsule", "size": [0.2, 0.8, 0.2],
                              "offset": [0, -0.4, 0], "part": "RightArm"}]},
                         {"name": "Hat", "components": [{"type": "MeshRenderer", "size": [2, 1, 4]}]}]}])");
  auto* arm = Get<MeshRenderer>("Hero/Arm");
  // The Animator sits on the parent, not on the arm: a mesh with a body part looks up the
  // hierarchy for the animator that poses it.
  EXPECT_EQ(arm->poseAnimator(), world_.Find("Hero")->GetComponent<Animator>());
  EXPECT_EQ(Get<MeshRenderer>("Hero/Hat")->poseAnimator(), nullptr);  // part None never poses

  // Turned 90 degrees about y, the hat's 2 x 4 footprint becomes 4 x 2.
  Bounds hat = Get<MeshRenderer>("Hero/Hat")->bounds();
  // Hat has no position or offset of its own, so its centre is Hero's position.
  EXPECT_NEAR(hat.center.x, 1, 1e-5);
  EXPECT_NEAR(hat.center.z, 2, 1e-5);
  // Extents are half sizes along the world's axes: the hat's depth of 4 now lies along x and gives
  // 2, its height of 1 gives 0.5, and its width of 2 gives 1 along z.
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
  // Scale applies before position: 1 * 2 + 10 = 12.
  EXPECT_EQ(line->WorldPoint(1), glm::vec3(12, 0, 0));
  // Switching the flag converts nothing. The stored numbers stay as they are and are now read as
  // world coordinates, so the point appears to jump from 12 to 1.
  line->useWorldSpace = true;
  EXPECT_EQ(line->WorldPoint(1), glm::vec3(1, 0, 0));

  line->SetPositionCount(4);  // grows with copies of the last point
  EXPECT_EQ(line->GetPosition(3), glm::vec3(1, 0, 0));
  line->SetPosition(2, {5, 0, 5});
  EXPECT_EQ(line->GetPosition(2), glm::vec3(5, 0, 5));
  LogCapture log;
  // Indices run from 0 to 3 here. Writing one past the end logs a message and does not grow the
  // line; only SetPositionCount changes the count.
  line->SetPosition(4, {9, 9, 9});
  EXPECT_TRUE(log.Contains("point 4 is outside its 4 points"));
  line->SetPositionCount(1);
  EXPECT_EQ(line->positionCount(), 1);
}

// The height above the floor, as a share of fadeHeight, shrinks the disc to half its radius and
// fades its opacity to nothing.
TEST_F(Components, BlobShadowShrinksAndFadesAsItsObjectRises) {
  Load(R"([{"name": "Hero", "position": [2, 0, 3],
            "components": [{"type": "BlobShadow", "radius": 0.6, "opacity": 0.4, "fadeHeight": 2}]}])");
  auto* shadow = Get<BlobShadow>("Hero");
  Transform* t = world_.Find("Hero")->transform();
  // One height of the object with the disc expected there. At 1, half of fadeHeight: radius 0.6 *
  // 0.75 = 0.45 and opacity 0.4 * 0.5 = 0.2. At 5 the share stays at its limit, so the result
  // equals that at 2. At -1 the object is below the floor and there is no disc at all.
  struct Case {
    float height, radius, opacity;
  } cases[] = {{0.0f, 0.6f, 0.4f}, {1.0f, 0.45f, 0.2f}, {2.0f, 0.3f, 0.0f}, {5.0f, 0.3f, 0.0f}, {-1.0f, 0.0f, 0.0f}};
  for (const Case& c : cases) {
    t->SetPosition({2, c.height, 3});
    BlobShadow::Disc d = shadow->disc();
    EXPECT_NEAR(d.radius, c.radius, 1e-5) << "height " << c.height;
    EXPECT_NEAR(d.opacity, c.opacity, 1e-5) << "height " << c.height;
    // The centre matters only for a visible disc, so it is left unchecked where the opacity is 0.
    if (c.opacity > 0) {
      EXPECT_EQ(d.center.x, 2);
      EXPECT_EQ(d.center.z, 3);
      EXPECT_NEAR(d.center.y, 0.01, 1e-6);  // on the floor, whatever the height
    }
  }
}

// A ShowEffect plays its bursts when its object becomes active, except during a short quiet time
// at the start of a scene. Without that, each object restored from a saved state would celebrate
// at once.
TEST_F(Components, AShowEffectCelebratesAnObjectShownInPlayButNotOneRestoredAtTheStart) {
  Load(R"([
    {"name": "Restored", "components": [{"type": "ShowEffect", "bursts": ["Restored/Sparks"]}],
     "children": [{"name": "Sparks", "components": [{"type": "ParticleBurst", "lifetime": 0.5}]}]},
    {"name": "Bought", "active": false, "components": [{"type": "ShowEffect", "bursts": ["Bought/Sparks"]}],
     "children": [{"name": "Sparks", "components": [{"type": "ParticleBurst", "lifetime": 0.5}]}]}])");
  StepSeconds(0.1);
  auto* restored = Get<ShowEffect>("Restored");
  ASSERT_NE(restored, nullptr);
  // Restored was active from the load on, so its wake-up fell in the quiet time and was not
  // counted.
  EXPECT_EQ(restored->shows(), 0);
  EXPECT_FALSE(Get<ParticleBurst>("Restored/Sparks")->isPlaying());

  // Brings the clock to 1.6 s, past the quiet time, before the object is shown.
  StepSeconds(1.5);
  world_.FindAny("Bought")->SetActive(true);
  auto* bought = Get<ShowEffect>("Bought");
  // The show is counted and the burst started inside SetActive itself, with no step between.
  EXPECT_EQ(bought->shows(), 1);
  EXPECT_TRUE(Get<ParticleBurst>("Bought/Sparks")->isPlaying());
  StepSeconds(1.0);
  EXPECT_FALSE(Get<ParticleBurst>("Bought/Sparks")->isPlaying()) << "a burst, not a fountain";
  // Hidden and shown again (another purchase of the same object would not happen, but a
  // panel toggling it does): it celebrates again.
  world_.FindAny("Bought")->SetActive(false);
  // Off and on within one frame still counts as a new show, as the effect reacts to the activation
  // and does not compare states once a frame.
  world_.FindAny("Bought")->SetActive(true);
  EXPECT_EQ(bought->shows(), 2);
}

// The quiet time is measured from the SceneClock's mark. Here the object is shown 0.2 s after that
// mark but 2.7 s after the world began, long past the 1.6 s at which the test above already
// celebrates.
TEST_F(Components, TheQuietStartCountsFromTheScenesLoadNotTheProgramsStart) {
  // The game scene comes after a splash: what it restores as it wakes is not a purchase.
  StepSeconds(2.5);
  world_.GetModule<SceneClock>()->SceneLoaded(world_);  // as World::LoadSceneNow does
  Load(R"([{"name": "Restored", "active": false, "components": [{"type": "ShowEffect", "bursts": ["Restored/Sparks"]}],
            "children": [{"name": "Sparks", "components": [{"type": "ParticleBurst", "lifetime": 0.5}]}]}])");
  StepSeconds(0.2);
  world_.FindAny("Restored")->SetActive(true);
  EXPECT_EQ(Get<ShowEffect>("Restored")->shows(), 0);
  EXPECT_FALSE(Get<ParticleBurst>("Restored/Sparks")->isPlaying());
}

// The effect scales only the pieces named in "bounce", starting at bounceFrom times their own
// scale. The uneven rest scale (2, 1, 1) shows that it multiplies that scale instead of setting an
// even one.
TEST_F(Components, AShownObjectsPiecesPopUpFromSmallOvershootAndSettleOnTheirOwnScale) {
  Load(R"([{"name": "Shelf", "active": false,
            "components": [{"type": "ShowEffect", "bounce": ["Shelf/Look"], "bounceFrom": 0.4,
                            "bounceSeconds": 0.5}],
            "children": [{"name": "Look", "scale": [2, 1, 1], "components": [{"type": "MeshRenderer"}]},
                         {"name": "Body", "scale": [3, 3, 3]}]}])");
  StepSeconds(1.5);
  GameObject* shelf = world_.FindAny("Shelf");
  Transform* look = world_.FindAny("Shelf/Look")->transform();
  const glm::vec3 rest{2, 1, 1};
  shelf->SetActive(true);
  // Checked before any step: the piece is already small when the object appears, so it is never
  // drawn at full size for one frame before the pop. Here that is (0.8, 0.4, 0.4).
  EXPECT_EQ(look->localScale(), rest * 0.4f) << "starts small";
  float biggest = 0.0f;
  // 40 frames are about 0.67 s, more than bounceSeconds, so the loop sees the whole pop. Only y is
  // tracked because its rest value is 1, which makes it read directly as the share of full size.
  for (int f = 0; f < 40; ++f) {
    world_.Step(kFrame);
    biggest = std::max(biggest, look->localScale().y);
  }
  EXPECT_GT(biggest, 1.05f) << "overshoots: a bounce";
  EXPECT_LT(biggest, 1.4f);
  // Exact equality: the pop must end by putting back the rest scale itself, not a value close to
  // it.
  EXPECT_EQ(look->localScale(), rest);
  EXPECT_EQ(world_.FindAny("Shelf/Body")->transform()->localScale(), glm::vec3(3)) << "only the listed pieces";
  EXPECT_EQ(shelf->transform()->localScale(), glm::vec3(1));

  // Hidden mid-pop and shown again: the piece is never left small, and pops from its own size.
  shelf->SetActive(false);
  // Starts a second pop and hides the shelf 0.1 s into it, well before its 0.5 s are over.
  shelf->SetActive(true);
  StepSeconds(0.1);
  shelf->SetActive(false);
  // Hiding puts the rest scale back at once. Otherwise the next show could take the half-grown
  // size as the piece's own, and it would settle smaller after every interruption.
  EXPECT_EQ(look->localScale(), rest);
  shelf->SetActive(true);
  StepSeconds(1.0);
  EXPECT_EQ(look->localScale(), rest);
}

// A machine whose animator's "On" drives a spinning fan, a pumping hopper and a door leaf.
constexpr const char* kWorkingParts = R"([{"name": "Machine", "components": [{"type": "Animator"}], "children": [
    {"name": "Fan", "rotation": [0, 0, 90],
     "components": [{"type": "Motion", "kind": "Spin", "axis": [0, 2, 0], "rate": 2, "drive": "On", "easeSeconds": 0.25}]},
    {"name": "Hopper", "position": [0, 1, 0],
     "components": [{"type": "Motion", "kind": "Pump", "axis": [0, 1, 0], "amount": 0.1, "rate": 3, "drive": "On",
                     "easeSeconds": 0.25, "holdSeconds": 0.5}]},
    {"name": "Leaf", "position": [-0.75, 0, 0],
     "components": [{"type": "Motion", "kind": "Slide", "axis": [-1, 0, 0], "amount": 1.3, "drive": "On",
                     "easeSeconds": 0.5}]},
    {"name": "Always", "components": [{"type": "Motion", "rate": 0.3}]}]}])";

// Each driven part has a level that eases between 0 and 1 as the animator's "On" changes. The
// level scales its movement, and the "Always" part shows that a missing drive means full running.
TEST_F(Components, DrivenPartsMoveWhileTheirAnimatorSaysSoAndComeBackToRest) {
  Load(kWorkingParts);
  auto* fan = Get<Motion>("Machine/Fan");
  auto* hopper = Get<Motion>("Machine/Hopper");
  Transform* fanT = world_.FindAny("Machine/Fan")->transform();
  Transform* hopperT = world_.FindAny("Machine/Hopper")->transform();
  Transform* leafT = world_.FindAny("Machine/Leaf")->transform();
  // The fan rests turned by 90 degrees, so its rotation is compared with this one and not with
  // identity.
  const glm::quat fanRest = fanT->localRotation();
  StepSeconds(1.0);
  EXPECT_LT(glm::angle(fanT->localRotation() * glm::inverse(fanRest)), 1e-3f) << "still while the machine is off";
  EXPECT_EQ(hopperT->localPosition(), glm::vec3(0, 1, 0));
  EXPECT_EQ(leafT->localPosition(), glm::vec3(-0.75f, 0, 0));
  EXPECT_GT(Get<Motion>("Machine/Always")->turned(), 0.0f) << "no drive: always running";

  Get<Animator>("Machine")->SetBool("On", true);
  StepSeconds(0.25);
  EXPECT_FLOAT_EQ(fan->level(), 1.0f) << "eased in";
  // Sampled once the level is 1, so the next 0.1 s contains no easing. The difference is then
  // taken modulo a full turn, so the check holds whether or not turned() wraps.
  const float before = fan->turned();
  StepSeconds(0.1);
  // Two turns a second about its own (normalised) axis: 0.2 of a turn in 0.1 s.
  EXPECT_NEAR(std::remainder(fan->turned() - before, 6.2831853f), 0.2f * 6.2831853f, 1e-3f);
  // The spin is multiplied on the right of the rest rotation, so it turns about the fan's own y
  // axis and not the parent's. The content's axis (0, 2, 0) has length 2 but changes only the
  // direction, not the speed.
  const glm::quat expected = fanRest * glm::angleAxis(fan->turned(), glm::vec3(0, 1, 0));
  EXPECT_LT(glm::angle(fanT->localRotation() * glm::inverse(expected)), 1e-3f);
  float low = 10.0f, high = -10.0f;
  // 40 frames at 3 strokes a second cover two full strokes, so both ends are seen. The hopper
  // moves from its rest at 1 up to 1.1 and never below rest; the tolerance allows for frames that
  // miss the exact peak.
  for (int f = 0; f < 40; ++f) {
    world_.Step(kFrame);
    low = std::min(low, hopperT->localPosition().y);
    high = std::max(high, hopperT->localPosition().y);
  }
  EXPECT_NEAR(low, 1.0f, 0.01f);
  EXPECT_NEAR(high, 1.1f, 0.01f) << "strokes of its amount along its axis";
  // Rest plus amount along the axis: -0.75 - 1.3 = -2.05. By now "On" has been set for about 1 s,
  // twice the leaf's easing time.
  EXPECT_NEAR(leafT->localPosition().x, -2.05f, 1e-5f) << "slid open";

  Get<Animator>("Machine")->SetBool("On", false);
  // 0.3 s is chosen to lie between two limits: the fan's easing of 0.25 s is over, while the
  // hopper's hold of 0.5 s is still running.
  StepSeconds(0.3);
  EXPECT_FLOAT_EQ(fan->level(), 0.0f);
  EXPECT_FLOAT_EQ(hopper->level(), 1.0f) << "held on after the drive went off";
  const glm::quat stopped = fanT->localRotation();
  // 1.3 s after the switch, the hopper's hold and easing, 0.75 s together, are both over.
  StepSeconds(1.0);
  // Spin keeps the angle it reached, whereas Pump and Slide go back to their rest position.
  // Snapping the fan back would show as a jump.
  EXPECT_EQ(fanT->localRotation(), stopped) << "a stopped fan stays where it stopped";
  EXPECT_FLOAT_EQ(hopper->level(), 0.0f);
  EXPECT_EQ(hopperT->localPosition(), glm::vec3(0, 1, 0)) << "back at rest";
  EXPECT_NEAR(leafT->localPosition().x, -0.75f, 1e-6f) << "slid shut";
}

// The drive may name a trigger as well as a bool. Motion only looks at the trigger and does not
// consume it, so the part stays driven until something else does.
TEST_F(Components, ATriggerDrivesAPartUntilItIsConsumed) {
  // A box's lid slides shut on "CloseBox" and stays shut, as nothing consumes the trigger.
  Load(R"([{"name": "Box", "components": [{"type": "Animator"}], "children": [
    {"name": "Lid", "position": [0, 1, -1],
     "components": [{"type": "Motion", "kind": "Slide", "axis": [0, 0, 1], "amount": 1, "drive": "CloseBox",
                     "easeSeconds": 0.3}]}]}])");
  Transform* lid = world_.FindAny("Box/Lid")->transform();
  StepSeconds(0.5);
  EXPECT_EQ(lid->localPosition(), glm::vec3(0, 1, -1)) << "open until told";
  Get<Animator>("Box")->SetTrigger("CloseBox");
  // Far longer than the easing of 0.3 s, so a lid that started to reopen by itself would be
  // caught. Shut is -1 + 1 = 0.
  StepSeconds(2.0);
  EXPECT_NEAR(lid->localPosition().z, 0.0f, 1e-5f) << "shut, and staying shut";
  Get<Animator>("Box")->ConsumeTrigger("CloseBox");
  StepSeconds(0.5);
  EXPECT_NEAR(lid->localPosition().z, -1.0f, 1e-5f) << "a consumed trigger no longer drives it";
}

// For Roll, "amount" is the wheel's radius: the turn in radians is the distance travelled across
// the axle divided by it.
TEST_F(Components, AWheelTurnsAsFarAsItsCarrierTravelsAcrossItsAxle) {
  // A truck facing +z with a wheel whose axle (its local y, a cylinder's axis) lies along x.
  Load(R"([{"name": "Truck", "children": [{"name": "Wheel", "position": [-0.8, 0.3, 1], "rotation": [0, 0, 90],
            "components": [{"type": "Motion", "kind": "Roll", "axis": [0, 1, 0], "amount": 0.5}]}]}])");
  auto* wheel = Get<Motion>("Truck/Wheel");
  Transform* wheelT = world_.FindAny("Truck/Wheel")->transform();
  Transform* truck = world_.FindAny("Truck")->transform();
  // Gives the wheel one frame at rest before the first move, so the turns below start from a
  // settled position.
  world_.Step(kFrame);
  // The wheel's own direction that points up at rest: rolling forward takes it forward.
  const glm::vec3 top = glm::inverse(wheelT->rotation()) * glm::vec3(0, 1, 0);
  constexpr float kPi = 3.14159265f;
  // The signs follow from the axle: rolling towards +z is a positive turn about +x, so it is
  // negative about an axle that points to -x.
  struct Move {
    const char* label;
    glm::vec3 by;
    float turn;  // radians about the wheel's axle (which points to -x here), radius 0.5
  };
  // A quarter turn of radius 0.5 covers 0.25 * pi of road, and 0.25 * pi / 0.5 = pi / 2. In the
  // last case 0.5 / 0.5 gives 1 radian.
  const Move moves[] = {{"forward a quarter turn's road", {0, 0, 0.25f * kPi}, -kPi / 2},
                        {"back again", {0, 0, -0.25f * kPi}, kPi / 2},
                        {"along the axle: no roll", {2, 0, 0}, 0.0f},
                        {"forward, in small steps", {0, 0, 0.5f}, -1.0f}};
  for (const Move& m : moves) {
    SCOPED_TRACE(m.label);
    const float before = wheel->turned();
    const int frames = 10;
    for (int f = 0; f < frames; ++f) {
      // The move is spread over ten frames with a step after each, so the turn has to add up frame
      // by frame.
      truck->SetPosition(truck->position() + m.by / float(frames));
      world_.Step(kFrame);
    }
    // remainder brings the difference into -pi to pi, so a wrapped angle compares correctly; the
    // expected turns all lie within that range.
    EXPECT_NEAR(std::remainder(wheel->turned() - before, 2 * kPi), m.turn, 1e-4f);
    // Only after the first move is the wheel exactly a quarter turn from where "top" was taken.
    // This checks the real rotation, not just the number from turned().
    if (&m == &moves[0]) {
      EXPECT_NEAR(glm::dot(wheelT->rotation() * top, glm::vec3(0, 0, 1)), 1.0f, 1e-3f)
          << "a quarter turn forward brings the top of the wheel to its front";
    }
  }
  // Turned round, the truck's forward is -z: driving forward rolls the wheel the same way round.
  truck->SetEulerAngles({0, 180, 0});
  // Turning the truck swings the wheel to its other side. The step takes in that jump before
  // "before" is read, so only the drive that follows is measured.
  world_.Step(kFrame);
  const float before = wheel->turned();
  truck->SetPosition(truck->position() + glm::vec3(0, 0, -0.5f));
  world_.Step(kFrame);
  EXPECT_NEAR(std::remainder(wheel->turned() - before, 2 * kPi), -1.0f, 1e-4f);
}

}  // namespace
}  // namespace engine::graphics_test
