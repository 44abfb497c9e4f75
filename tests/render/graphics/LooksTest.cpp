// What the renderer draws from the data: materials, sprite shapes, character poses and
// particle bursts.
#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/anim/Animator.h"
#include "engine/graphics/CharacterPose.h"
#include "engine/graphics/MaterialTable.h"
#include "engine/graphics/ParticleBurst.h"
#include "engine/graphics/Sprites.h"
#include "tests/render/graphics/GraphicsFixture.h"

namespace engine::graphics_test {
namespace {

// Checks the data behind the drawing without drawing anything: named materials parsed from JSON,
// sprite shapes as a coverage value per point, limb poses and particle bursts. Most of this is
// tested through plain calls that need no world; only reading an Animator's parameters and playing
// a burst create one. For poses the data runs from ReadPose, which copies the parameters, through
// PoseFor, which turns them into a lift and a swing for a body part, to PosedModel, which applies
// both to a model matrix.
TEST(MaterialTable, LoadsNamedLooksAndAlwaysHasADefault) {
  MaterialTable table;
  std::string error;
  ASSERT_TRUE(table.LoadText(R"({"materials": {
      "Wall": {"color": "#336699"},
      "Glow": {"color": [1, 0.5, 0], "emission": [0.2, 0.2, 0.2, 1], "unlit": true}}})",
                              "materials.json", error))
      << error;
  const Material* wall = table.Find("Wall");
  ASSERT_NE(wall, nullptr);
  EXPECT_NEAR(wall->color.r, 0x33 / 255.0f, 1e-6);
  // Each pair of hex digits is divided by 255: 0x99 is 153, which gives 0.6.
  EXPECT_NEAR(wall->color.b, 0x99 / 255.0f, 1e-6);
  EXPECT_FALSE(wall->unlit);
  const Material* glow = table.Find("Glow");
  ASSERT_NE(glow, nullptr);
  EXPECT_TRUE(glow->unlit);
  EXPECT_FLOAT_EQ(glow->emission.g, 0.2f);
  EXPECT_EQ(table.Find("Brick"), nullptr);
  EXPECT_EQ(table.IndexOf("Brick"), -1);
  // No "Default" in the file: the table adds one, and "" finds it.
  ASSERT_NE(table.Find(""), nullptr);
  EXPECT_EQ(table.Find("")->name, "Default");
  EXPECT_EQ(&table.defaultMaterial(), table.Find("Default"));
  // Wall, Glow and the added Default. The failed lookups of "Brick" must not have inserted an
  // entry.
  EXPECT_EQ(table.materials().size(), 3u);
}

// A failed load must leave the table as it was, so a broken file cannot take away materials
// already in use. Each case therefore first loads a table holding "Old" and looks for it
// afterwards.
TEST(MaterialTable, BadTablesNameThePlaceAndKeepTheOldTable) {
  // Expected messages start with the file name and a JSON pointer to the place. In a pointer a
  // slash inside a key is written ~1, so the key "a/b" appears as a~1b. The last text lacks its
  // closing brace, so it fails as JSON and is reported by byte position.
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {R"({"materials": {"Wall": {"color": "#12345"}}})", "m.json: /materials/Wall/color: expected a colour"},
      {R"({"materials": {"Wall": {"color": [1, 2, 0]}}})", "m.json: /materials/Wall/color: expected a colour"},
      {R"({"materials": {"Wall": {"shine": 1}}})", "m.json: /materials/Wall/shine: unknown field"},
      {R"({"materials": {"Wall": {"unlit": 1}}})", "m.json: /materials/Wall/unlit: expected true or false"},
      {R"({"materials": {"a/b": 3}})", "m.json: /materials/a~1b: expected an object"},
      {R"({"materials": []})", "m.json: /materials: expected an object of named materials"},
      {R"({"material": {}})", "m.json: /material: unknown key"},
      {R"({"materials": {"Wall": {}})", "m.json: byte "},
  };
  for (const Case& c : cases) {
    MaterialTable table;
    std::string error;
    ASSERT_TRUE(table.LoadText(R"({"materials": {"Old": {}}})", "old.json", error));
    EXPECT_FALSE(table.LoadText(c.text, "m.json", error)) << c.text;
    // rfind from position 0 returns 0 only when the error begins with the expected text, so
    // whatever follows it is free to vary.
    EXPECT_EQ(error.rfind(c.expected, 0), 0u) << c.text << " gave: " << error;
    EXPECT_NE(table.Find("Old"), nullptr) << c.text;
  }
  MaterialTable table;
  std::string error;
  EXPECT_FALSE(table.LoadFile("/nonexistent/materials.json", error));
  EXPECT_EQ(error, "/nonexistent/materials.json: cannot read the material table");
}

// More than one entry is required because a table gets a "Default" even when its file names none;
// a count of 1 would not show that anything was read from the content.
TEST(MaterialTable, TheGamesOwnTableLoads) {
  MaterialTable table;
  std::string error;
  ASSERT_TRUE(table.LoadFile(std::string(SHOPSTACK_CONTENT_DIR) + "/materials.json", error)) << error;
  EXPECT_GT(table.materials().size(), 1u);
}

// SpriteCoverage says how much of a point (u, v) in the unit square a shape covers, from 0 to 1.
// The points check both covered and empty places, such as a circle's middle and its corner.
TEST(Sprites, NamesAndShapesCoverWhatTheySay) {
  SpriteShape s;
  // The empty name is valid and means Square, while an unknown name is refused.
  ASSERT_TRUE(FindSpriteShape("", s));
  EXPECT_EQ(s, SpriteShape::Square);
  EXPECT_FALSE(FindSpriteShape("Star", s));
  for (size_t i = 0; i < SpriteShapeNames().size(); ++i) {
    ASSERT_TRUE(FindSpriteShape(SpriteShapeNames()[i], s));
    // The names must stay in the order of the enum's values, as code such as the failure message
    // below uses the value as an index into them.
    EXPECT_EQ(static_cast<size_t>(s), i);
    EXPECT_NE(SpriteShapeList().find(SpriteShapeNames()[i]), std::string_view::npos);
  }
  constexpr float texel = 1.0f / 64.0f;
  // The circle's point (0.02, 0.02) lies about 0.68 from the middle, outside a radius of 0.5,
  // whereas (0.5, 0.97) lies 0.47 away and is inside. The ring reverses the middle: empty there,
  // filled 0.43 out.
  struct Case {
    SpriteShape shape;
    float u, v, coverage;
  } cases[] = {
      {SpriteShape::Square, 0.01f, 0.99f, 1},   {SpriteShape::Circle, 0.5f, 0.5f, 1},
      {SpriteShape::Circle, 0.02f, 0.02f, 0},   {SpriteShape::Circle, 0.5f, 0.97f, 1},
      {SpriteShape::Ring, 0.5f, 0.5f, 0},       {SpriteShape::Ring, 0.5f, 0.93f, 1},
      {SpriteShape::SoftDisc, 0.5f, 0.5f, 1},   {SpriteShape::SoftDisc, 0.5f, 1.0f, 0},
      {SpriteShape::Arrow, 0.5f, 0.9f, 1},      {SpriteShape::Arrow, 0.05f, 0.9f, 0},
      {SpriteShape::Arrow, 0.5f, 0.1f, 1},      {SpriteShape::Arrow, 0.1f, 0.1f, 0},
      {SpriteShape::RoundedSquare, 0.5f, 0.5f, 1}, {SpriteShape::RoundedSquare, 0.005f, 0.005f, 0},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(SpriteCoverage(c.shape, c.u, c.v, texel), c.coverage, 1e-4)
        << SpriteShapeNames()[static_cast<size_t>(c.shape)] << " at " << c.u << ", " << c.v;
  // The soft disc falls off steadily from the middle.
  float last = 2.0f;
  for (float v = 0.5f; v <= 1.0f; v += 0.05f) {
    float c = SpriteCoverage(SpriteShape::SoftDisc, 0.5f, v, texel);
    // Strictly less, so no flat stretch is allowed. "last" starts at 2, above any coverage, so the
    // first sample passes.
    EXPECT_LT(c, last);
    last = c;
  }
}

// Walks through the states in order of precedence: sitting overrides running, and carrying
// overrides the running swing of the arms but not of the legs.
TEST(CharacterPose, ParametersMoveTheRightParts) {
  const BodyPart parts[] = {BodyPart::Body, BodyPart::Head, BodyPart::LeftArm, BodyPart::RightArm, BodyPart::LeftLeg,
                            BodyPart::RightLeg};
  // Standing still: nothing moves, at any time.
  for (BodyPart part : parts)
    for (float t : {0.0f, 0.3f, 1.7f}) {
      PartPose p = PoseFor(part, {}, t, 0.0f);
      EXPECT_EQ(p.lift, 0.0f);
      EXPECT_EQ(p.swing, 0.0f);
    }
  // Running and carrying are both set, yet a part of None gets no swing, so props on a character
  // stay still.
  EXPECT_EQ(PoseFor(BodyPart::None, {true, 1.0f, false}, 0.2f, 0).swing, 0.0f);

  // Running: the body bobs between the floor and kBob, limbs swing against each other.
  float lowest = 1, highest = -1;
  // 60 samples over one second come close to both ends of the bob without hitting them exactly,
  // which is why the checks below have a tolerance.
  for (int i = 0; i < 60; ++i) {
    float t = i / 60.0f;
    PoseParameters run{true, 0.0f, false};
    float lift = PoseFor(BodyPart::Body, run, t, 0).lift;
    lowest = std::min(lowest, lift);
    highest = std::max(highest, lift);
    // Exact negation at every sample: the legs mirror each other, so neither may have an offset of
    // its own.
    EXPECT_EQ(PoseFor(BodyPart::LeftLeg, run, t, 0).swing, -PoseFor(BodyPart::RightLeg, run, t, 0).swing);
    // An arm swings against the leg of its own side, a little less far.
    EXPECT_NEAR(PoseFor(BodyPart::LeftArm, run, t, 0).swing,
                -PoseFor(BodyPart::LeftLeg, run, t, 0).swing * pose::kArmSwing / pose::kLegSwing, 1e-6);
  }
  EXPECT_NEAR(lowest, 0.0f, 0.01f);
  EXPECT_NEAR(highest, pose::kBob, 0.005f);
  // A phase offset puts another walker at another point of its stride.
  EXPECT_NE(PoseFor(BodyPart::LeftLeg, {true}, 0.1f, 0).swing, PoseFor(BodyPart::LeftLeg, {true}, 0.1f, 0.3f).swing);

  // Carrying holds both arms forward, standing or running; the legs still walk.
  for (bool run : {false, true}) {
    PoseParameters carry{run, 2.0f, false};
    EXPECT_EQ(PoseFor(BodyPart::LeftArm, carry, 0.37f, 0).swing, pose::kCarrySwing);
    EXPECT_EQ(PoseFor(BodyPart::RightArm, carry, 0.37f, 0).swing, pose::kCarrySwing);
    // Compares two bools: the leg must swing when running and must be still when not.
    EXPECT_EQ(PoseFor(BodyPart::LeftLeg, carry, 0.37f, 0).swing != 0.0f, run);
  }

  // Seated: everything drops, thighs forward, even with Run still set.
  PoseParameters sit{true, 0.0f, true};
  // All parts drop by the same amount, so the seated figure stays in one piece, and the bob of
  // running is not added.
  for (BodyPart part : parts) EXPECT_EQ(PoseFor(part, sit, 0.4f, 0).lift, -pose::kSitDrop);
  EXPECT_EQ(PoseFor(BodyPart::LeftLeg, sit, 0.4f, 0).swing, pose::kSitLegSwing);
  EXPECT_EQ(PoseFor(BodyPart::RightArm, sit, 0.4f, 0).swing, pose::kSitArmSwing);
}

// The arm is one unit long and centred at height 1, so its top is at 1.5 and its lower end at 0.5.
// A forward swing of 90 degrees about the top takes the lower end from (5, 0.5, 0) to (6, 1.5, 0),
// along the character's +x.
TEST(CharacterPose, AForwardSwingTurnsALimbAboutItsTopTowardsTheCharactersFront) {
  // A character at (5, 0, 0) facing +x (turned 90 degrees about y), with an arm hanging
  // from a shoulder 1.5 up.
  glm::mat4 character = glm::rotate(glm::translate(glm::mat4(1.0f), {5, 0, 0}), glm::radians(90.0f), {0, 1, 0});
  glm::mat4 arm = glm::scale(glm::translate(character, {0, 1.0f, 0}), {0.2f, 1.0f, 0.2f});
  glm::mat4 posed = PosedModel(arm, character, PartPose{0.0f, glm::radians(90.0f)});
  glm::vec3 shoulder = posed * glm::vec4(0, 0.5f, 0, 1);
  glm::vec3 hand = posed * glm::vec4(0, -0.5f, 0, 1);
  EXPECT_NEAR(glm::distance(shoulder, glm::vec3(5, 1.5f, 0)), 0.0f, 1e-5);  // the pivot stays put
  EXPECT_NEAR(glm::distance(hand, glm::vec3(6, 1.5f, 0)), 0.0f, 1e-5);      // the hand points ahead

  // With no swing, the lift moves the model straight up and changes nothing else in its height.
  glm::mat4 lifted = PosedModel(arm, character, PartPose{0.25f, 0.0f});
  EXPECT_NEAR(glm::vec3(lifted[3]).y - glm::vec3(arm[3]).y, 0.25f, 1e-6);

  // A capsule's top is a whole unit above its centre: it turns about that.
  glm::mat4 capsuleArm = glm::scale(glm::translate(character, {0, 1.0f, 0}), {0.2f, 0.5f, 0.2f});
  // The last argument is the height of the mesh's top in its own units, 1 here, where the box
  // above has its top at 0.5. A scale of 0.5 gives this arm the same length, so the same end
  // points are expected.
  glm::mat4 capsulePosed = PosedModel(capsuleArm, character, PartPose{0.0f, glm::radians(90.0f)}, 1.0f);
  EXPECT_NEAR(glm::distance(glm::vec3(capsulePosed * glm::vec4(0, 1, 0, 1)), glm::vec3(5, 1.5f, 0)), 0.0f, 1e-5);
  EXPECT_NEAR(glm::distance(glm::vec3(capsulePosed * glm::vec4(0, -1, 0, 1)), glm::vec3(6, 1.5f, 0)), 0.0f, 1e-5);
}

// Parameters that were never set read as false or 0, so a fresh animator gives the standing pose.
TEST(CharacterPose, ReadsTheAnimatorsParameters) {
  World world;
  GameObject* hero = world.CreateObject("Hero");
  auto* animator = hero->AddComponent<Animator>();
  PoseParameters p = ReadPose(*animator);
  EXPECT_FALSE(p.run);
  EXPECT_EQ(p.carry, 0.0f);
  EXPECT_FALSE(p.sit);
  animator->SetBool("Run", true);
  animator->SetFloat("Carry", 3);
  animator->SetBool("Sit", true);
  // The earlier p is a copy and does not follow the animator, so it has to be read again after the
  // changes.
  p = ReadPose(*animator);
  EXPECT_TRUE(p.run);
  EXPECT_EQ(p.carry, 3.0f);
  EXPECT_TRUE(p.sit);
}

using Particles = GraphicsWorld;

// ParticleAt works out a particle from its index and a time, so any moment of the burst can be
// asked for without stepping the world to it.
TEST_F(Particles, ABurstFliesOutFallsFadesAndEnds) {
  Load(R"([{"name": "Sparks", "position": [1, 2, 3],
            "components": [{"type": "ParticleBurst", "count": 40, "speed": 4, "lifetime": 1, "gravity": 10,
                            "spread": 45}]}])");
  auto* burst = Get<ParticleBurst>("Sparks");
  Particle p;
  EXPECT_FALSE(burst->ParticleAt(0, world_.time().time, p));  // nothing before Play
  // Moves the clock off 0 first, so a burst that took the world's time for its own age would show.
  StepSeconds(0.5);
  burst->Play();
  const double t0 = burst->playTime();
  EXPECT_NEAR(t0, world_.time().time, 1e-9);
  EXPECT_TRUE(burst->isPlaying());

  // "spread" is the largest angle from straight up, so the y of a unit direction can't fall below
  // its cosine, about 0.71.
  const float cosSpread = std::cos(glm::radians(45.0f));
  for (int i = 0; i < 40; ++i) {
    ASSERT_TRUE(burst->ParticleAt(i, t0, p));
    EXPECT_NEAR(glm::distance(p.position, glm::vec3(1, 2, 3)), 0.0f, 1e-5);  // all start at the origin
    EXPECT_FLOAT_EQ(p.color.a, 1.0f);
    // Early on they move inside the cone (gravity has barely acted).
    ASSERT_TRUE(burst->ParticleAt(i, t0 + 0.01, p));
    glm::vec3 d = glm::normalize(p.position - glm::vec3(1, 2, 3));
    // After 0.01 s a particle at speed 4 has flown about 0.04 and fallen about 0.0005, and the
    // slack of 0.02 covers that fall.
    EXPECT_GE(d.y, cosSpread - 0.02f) << i;
    // Later they have faded and shrunk.
    Particle late;
    // A condition and not an assertion: a particle may already have ended by 0.6 s.
    if (burst->ParticleAt(i, t0 + 0.6, late)) {
      EXPECT_LT(late.color.a, 0.5f);
      EXPECT_LT(late.size, 0.15f);
    }
  }
  // The same burst draws the same at the same time; the next Play throws differently.
  Particle a, b;
  ASSERT_TRUE(burst->ParticleAt(7, t0 + 0.3, a));
  ASSERT_TRUE(burst->ParticleAt(7, t0 + 0.3, b));
  EXPECT_EQ(a.position, b.position);

  // 0.9 s after Play is still within the lifetime of 1 s; the 0.2 s that follow take it past the
  // end.
  StepSeconds(0.9);
  EXPECT_TRUE(burst->isPlaying());
  StepSeconds(0.2);
  EXPECT_FALSE(burst->isPlaying());
  for (int i = 0; i < 40; ++i) EXPECT_FALSE(burst->ParticleAt(i, world_.time().time, p));
  // Valid indices run from 0 to 39. The time t0 had particles to show, so it is the index that is
  // refused.
  EXPECT_FALSE(burst->ParticleAt(40, t0, p));

  burst->Play();
  ASSERT_TRUE(burst->ParticleAt(7, burst->playTime() + 0.3, b));
  // "a" still holds the first throw. Both were taken at the same age of 0.3 s and from the same
  // origin, so any difference comes from the new Play.
  EXPECT_NE(a.position - glm::vec3(1, 2, 3), b.position - glm::vec3(1, 2, 3));
  // Stop ends the burst at once, with no step needed.
  burst->Stop();
  EXPECT_FALSE(burst->isPlaying());
}

}  // namespace
}  // namespace engine::graphics_test
