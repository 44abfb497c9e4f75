// Transform maths and hierarchy: reparenting with and without keeping the world pose, Euler
// angles (compared as rotations), axes, LookAt, the world-matrix cache, sibling order,
// paths and cycles.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/string_cast.hpp>

#include "engine/scene/World.h"

using namespace engine;

namespace {

// Builds small object trees in a World, changes them through Transform setters and compares what
// the getters return with values worked out by hand. Each test makes its own World, but the steps
// inside a test build on one another, so moving one changes the numbers expected after it. Vectors
// are compared with Near and rotations with SameRotation; both return an AssertionResult, so a
// failing EXPECT_TRUE prints the two values.
constexpr float kEps = 1e-4f;

::testing::AssertionResult Near(const glm::vec3& a, const glm::vec3& b, float eps = kEps) {
  // The tolerance applies to each component, not to the distance. A NaN component compares false
  // and so fails.
  if (glm::all(glm::lessThanEqual(glm::abs(a - b), glm::vec3(eps)))) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << glm::to_string(a) << " vs " << glm::to_string(b);
}

// Same rotation, to about 0.002 degrees: q and -q are one rotation, and for unit quaternions
// the smaller of |a - b| and |a + b| is close to half the angle between them.
::testing::AssertionResult SameRotation(const glm::quat& a, const glm::quat& b, double halfAngle = 2e-5) {
  // Doubles matter here: at the default limit the dot product of the two quaternions differs from
  // 1 by only about 2e-10, which a float cannot hold.
  glm::dvec4 da = glm::normalize(glm::dvec4(a.x, a.y, a.z, a.w)), db = glm::normalize(glm::dvec4(b.x, b.y, b.z, b.w));
  // A zero or NaN quaternion makes both lengths NaN, and the test below then fails instead of
  // passing.
  double d = std::min(glm::length(da - db), glm::length(da + db));
  if (d <= halfAngle) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << glm::to_string(a) << " vs " << glm::to_string(b) << " (off by about "
                                       << glm::degrees(2 * d) << " degrees)";
}

// The axis may have any length except zero, which cannot be normalized.
glm::quat AxisAngle(float degrees, glm::vec3 axis) {
  return glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
}

struct Pose {
  glm::vec3 position, scale;
  glm::quat rotation;
};
// The initializers follow the member order of Pose. Position and scale have the same type, so
// swapping them would still compile.
Pose WorldPose(const Transform* t) { return {t->position(), t->lossyScale(), t->rotation()}; }

TEST(Transform, SetParentKeepsTheWorldPoseOrTheLocalOne) {
  for (bool keepWorld : {true, false}) {
    SCOPED_TRACE(keepWorld ? "world position stays" : "local values stay");
    World world;
    Transform* parent = world.CreateObject("Parent")->transform();
    parent->SetLocalPosition({10, 0, -4});
    parent->SetLocalRotation(AxisAngle(90, {0, 1, 0}));
    // The scale is uniform, so the rotated child gets no shear and its world scale can be kept
    // exactly.
    parent->SetLocalScale({2, 2, 2});
    Transform* t = world.CreateObject("Thing")->transform();
    t->SetLocalPosition({1, 2, 3});
    t->SetLocalRotation(AxisAngle(30, {1, 0, 0}));
    t->SetLocalScale({3, 1, 0.5f});
    // Taken by value before SetParent, so the later comparison is with the old pose.
    const Pose before = WorldPose(t);
    const glm::vec3 localPosBefore = t->localPosition();

    ASSERT_TRUE(t->SetParent(parent, keepWorld));
    EXPECT_EQ(t->parent(), parent);
    EXPECT_EQ(world.roots().size(), 1u) << "no longer a root";
    if (keepWorld) {
      EXPECT_TRUE(Near(t->position(), before.position));
      EXPECT_TRUE(SameRotation(t->rotation(), before.rotation));
      EXPECT_TRUE(Near(t->lossyScale(), before.scale));
      // Local values were recomputed against the parent: (1,2,3) - (10,0,-4), un-rotated, halved.
      EXPECT_TRUE(Near(t->localPosition(), {-3.5f, 1.0f, -4.5f}));
    } else {
      EXPECT_TRUE(Near(t->localPosition(), localPosBefore));
      // With these numbers (1,2,3) is doubled to (2,4,6), turned to (6,4,-2) and moved to
      // (16,4,-6).
      EXPECT_TRUE(Near(t->position(), parent->TransformPoint(localPosBefore)));
      EXPECT_TRUE(SameRotation(t->rotation(), parent->rotation() * AxisAngle(30, {1, 0, 0})));
      // The parent's 2 times the local (3, 1, 0.5).
      EXPECT_TRUE(Near(t->lossyScale(), {6, 2, 1}));
    }
    // And back to the root: keeping the world pose restores it exactly.
    const Pose nested = WorldPose(t);
    // Runs in both modes, so it starts from the original world pose in one and from the
    // parent-relative one in the other.
    ASSERT_TRUE(t->SetParent(nullptr, true));
    EXPECT_EQ(world.roots().size(), 2u);
    EXPECT_TRUE(Near(t->position(), nested.position));
    EXPECT_TRUE(SameRotation(t->rotation(), nested.rotation));
    EXPECT_TRUE(Near(t->lossyScale(), nested.scale));
  }
}

TEST(Transform, EulerAnglesRoundTripAsRotations) {
  // Degrees applied Z, then X, then Y; read back in [0, 360). Gimbal rows have X at +-90.
  const glm::vec3 angles[] = {
      {0, 0, 0},    {30, 0, 0},      {0, 45, 0},       {0, 0, 60},          {10, 20, 30},    {-10, -20, -30},
      {89, 10, 20}, {89.9f, 45, 30}, {90, 0, 0},       {90, 30, 0},         {90, 30, 40},    {-90, 15, 70},
      {270, 10, 5}, {180, 0, 0},     {0, 180, 0},      {0, 0, 180},         {135, 200, 300}, {359.99f, 0.01f, 0},
      {45, 45, 45}, {-45, 720, 30},  {89.99f, 10, 80}, {-89.995f, 120, 33}, {90.01f, 5, 5},
  };
  for (const glm::vec3& a : angles) {
    SCOPED_TRACE(glm::to_string(a));
    glm::quat q = Euler::ToQuat(a);
    // Z first, then X, then Y, as separate rotations.
    glm::quat expected = AxisAngle(a.y, {0, 1, 0}) * AxisAngle(a.x, {1, 0, 0}) * AxisAngle(a.z, {0, 0, 1});
    // A quaternion product applies its right-hand factor first, so this pins the order of the axes
    // as well as the angles.
    EXPECT_TRUE(SameRotation(q, expected));
    glm::vec3 back = Euler::FromQuat(q);
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(back[i], 0.0f);
      // Strictly below 360: in float, a tiny negative angle such as -1e-6 plus 360 rounds to 360
      // itself.
      EXPECT_LT(back[i], 360.0f);
    }
    // The triples themselves may differ: {180, 0, 0} is the same rotation as {0, 180, 180}, and
    // with X at 90 only Y minus Z counts, so {90, 30, 40} equals {90, 350, 0}.
    EXPECT_TRUE(SameRotation(Euler::ToQuat(back), q)) << "read back as " << glm::to_string(back);

    World world;
    Transform* t = world.CreateObject("T")->transform();
    t->SetLocalEulerAngles(a);
    EXPECT_TRUE(SameRotation(Euler::ToQuat(t->localEulerAngles()), q));
  }
  // Plain single-axis angles read back as written.
  EXPECT_TRUE(Near(Euler::FromQuat(Euler::ToQuat({30, 0, 0})), {30, 0, 0}, 1e-3f));
  // 270 must not come back as -90, although both are the same rotation.
  EXPECT_TRUE(Near(Euler::FromQuat(Euler::ToQuat({0, 270, 0})), {0, 270, 0}, 1e-3f));
  EXPECT_TRUE(Near(Euler::FromQuat(Euler::ToQuat({10, 20, 30})), {10, 20, 30}, 1e-3f));
}

TEST(Transform, AxesFollowTheRotation) {
  struct Case {
    glm::vec3 euler, forward, right, up;
  };
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}},     {{0, 90, 0}, {1, 0, 0}, {0, 0, -1}, {0, 1, 0}},  // yaw right
      {{0, 180, 0}, {0, 0, -1}, {-1, 0, 0}, {0, 1, 0}}, {{90, 0, 0}, {0, -1, 0}, {1, 0, 0}, {0, 0, 1}},  // pitch down
      {{0, 0, 90}, {0, 0, 1}, {0, 1, 0}, {-1, 0, 0}},                                                    // roll left
  };
  World world;
  Transform* parent = world.CreateObject("Parent")->transform();
  // The parent is still unrotated during the loop, so the child's local angles are also its world
  // angles.
  Transform* t = world.CreateObject("T", parent)->transform();
  for (const Case& c : cases) {
    SCOPED_TRACE(glm::to_string(c.euler));
    t->SetLocalEulerAngles(c.euler);
    EXPECT_TRUE(Near(t->forward(), c.forward));
    EXPECT_TRUE(Near(t->right(), c.right));
    EXPECT_TRUE(Near(t->up(), c.up));
  }
  // Axes are world axes: a parent's yaw turns them too.
  parent->SetEulerAngles({0, 90, 0});
  // The constructor takes w first, so this is the identity, and the turn seen below comes from the
  // parent alone.
  t->SetLocalRotation(glm::quat(1, 0, 0, 0));
  EXPECT_TRUE(Near(t->forward(), {1, 0, 0}));
  EXPECT_TRUE(Near(t->TransformDirection({0, 0, 1}), {1, 0, 0}));
}

TEST(Transform, LookAtPointsForwardAtTheTarget) {
  struct Case {
    glm::vec3 from, target, worldUp;
  };
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 5}, {0, 1, 0}},  {{0, 0, 0}, {3, 0, 0}, {0, 1, 0}},  {{1, 2, 3}, {-4, 2, 3}, {0, 1, 0}},
      {{0, 0, 0}, {1, 1, 1}, {0, 1, 0}},  {{0, 0, 0}, {0, -5, 0}, {0, 1, 0}},  // straight down: up is parallel to the
                                                                               // view
      {{0, 0, 0}, {0, 0, 2}, {0, 0, 1}},                                       // up given along the view itself
      {{0, 0, 0}, {0, 0, -2}, {0, 0, 0}},                                      // no up at all
      {{0, 0, 0}, {3, 0, 4}, {0, 0, 0}},  {{0, 0, 0}, {1, 2, 3}, {1, 2, 3}},
  };
  World world;
  Transform* parent = world.CreateObject("Parent")->transform();
  // The turned and shifted parent makes the child convert a world-space aim into a local rotation;
  // the root object runs the same cases without that conversion.
  parent->SetEulerAngles({0, 37, 0});
  parent->SetLocalPosition({-2, 0, 1});
  for (Transform* t : {world.CreateObject("Root")->transform(), world.CreateObject("Child", parent)->transform()}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(glm::to_string(c.target) + " from " + glm::to_string(c.from) + " up " + glm::to_string(c.worldUp));
      // The position must be set before LookAt, which aims from where the object stands at that
      // moment.
      t->SetPosition(c.from);
      t->LookAt(c.target, c.worldUp);
      glm::quat q = t->rotation();
      // When up is zero or parallel to the view, their cross product is zero, and normalizing it
      // would give NaN.
      EXPECT_FALSE(glm::any(glm::isnan(glm::vec4(q.x, q.y, q.z, q.w))));
      EXPECT_TRUE(Near(t->forward(), glm::normalize(c.target - c.from)));
      EXPECT_NEAR(glm::dot(t->right(), t->forward()), 0.0f, kEps);
      EXPECT_NEAR(glm::length(t->up()), 1.0f, kEps);
      // Uprightness is checked only for a Y up and a view more than about 26 degrees from vertical
      // (the arc cosine of 0.9). {1,1,1} gives 0.58 and is checked; straight down gives 1 and is
      // skipped.
      if (std::abs(glm::dot(glm::normalize(c.target - c.from), glm::vec3(0, 1, 0))) < 0.9f &&
          c.worldUp == glm::vec3(0, 1, 0)) {
        EXPECT_GT(t->up().y, 0.0f) << "stays upright";
      }
    }
  }
}

TEST(Transform, MovingAParentRefreshesCachedWorldValuesBelow) {
  World world;
  Transform* a = world.CreateObject("A")->transform();
  Transform* b = world.CreateObject("B", a)->transform();
  Transform* c = world.CreateObject("C", b)->transform();
  b->SetLocalPosition({1, 0, 0});
  c->SetLocalPosition({0, 1, 0});
  EXPECT_TRUE(Near(c->position(), {1, 1, 0}));  // caches every level
  a->SetLocalPosition({10, 0, 0});
  EXPECT_TRUE(Near(c->position(), {11, 1, 0}));
  EXPECT_TRUE(Near(b->position(), {11, 0, 0}));
  a->SetLocalRotation(AxisAngle(90, {0, 0, 1}));  // (x, y) -> (-y, x)
  // C sits at (1,1) in A's space; the turn makes that (-1,1), and A's x of 10 gives (9,1).
  EXPECT_TRUE(Near(c->position(), {9, 1, 0}));
  a->SetLocalScale({2, 2, 2});
  // Scale applies before rotation: (1,1) becomes (2,2), then (-2,2), then (8,2).
  EXPECT_TRUE(Near(c->position(), {8, 2, 0}));
  EXPECT_TRUE(Near(c->InverseTransformPoint(c->position()), {0, 0, 0}));
  // Stale only below the change: moving C leaves B's cache alone but refreshes C.
  c->SetPosition({0, 0, 0});
  EXPECT_TRUE(Near(c->position(), {0, 0, 0}));
  // B's offset (1,0) is doubled to (2,0), turned to (0,2) and added to A's (10,0).
  EXPECT_TRUE(Near(b->position(), {10, 2, 0}));
  // Reparenting also refreshes: C keeps its world position under a new parent that moves later.
  Transform* d = world.CreateObject("D")->transform();
  c->SetParent(d, true);
  // C is not read between the reparenting and this move, so the next read has to reflect both.
  d->Translate({0, 5, 0});
  EXPECT_TRUE(Near(c->position(), {0, 5, 0}));
}

TEST(Transform, SiblingOrderForChildrenAndRoots) {
  World world;
  GameObject* p = world.CreateObject("P");
  GameObject* r2 = world.CreateObject("R2");
  std::vector<Transform*> kids;
  for (const char* n : {"A", "B", "C", "D"}) kids.push_back(world.CreateObject(n, p->transform())->transform());
  auto names = [&] {
    std::string s;
    for (Transform* t : p->transform()->children()) s += t->gameObject()->name();
    return s;
  };
  // The moves are cumulative: each expected string starts from the one before, beginning with
  // ABCD.
  struct Move {
    int child;  // index into kids
    int to;     // SetSiblingIndex argument; -1 first, -2 last
    const char* expected;
  };
  const Move moves[] = {{3, 0, "DABC"},  {3, 2, "ABDC"},  {0, 99, "BDCA"},
                        {2, -1, "CBDA"}, {2, -2, "BDAC"}, {1, -5, "BDAC"}};
  for (const Move& m : moves) {
    // kids keeps creation order, so child names the same object however often the siblings have
    // moved.
    Transform* t = kids[static_cast<size_t>(m.child)];
    if (m.to == -1)
      t->SetAsFirstSibling();
    else if (m.to == -2)
      t->SetAsLastSibling();
    else
      t->SetSiblingIndex(m.to);
    // The index counts places after the child is taken out: moving D to 2 in DABC leaves ABC and
    // gives ABDC. Out-of-range values clamp, so 99 means last and -5 means first.
    EXPECT_EQ(names(), m.expected) << "moving " << t->gameObject()->name() << " to " << m.to;
  }
  EXPECT_EQ(kids[2]->GetSiblingIndex(), 3);
  EXPECT_EQ(p->transform()->GetChild(0), kids[1]);
  // Four children, so 4 is the first index past the end; unlike SetSiblingIndex, GetChild does not
  // clamp.
  EXPECT_EQ(p->transform()->GetChild(4), nullptr);
  EXPECT_EQ(p->transform()->GetChild(-1), nullptr);
  // Roots have an order too (the world's).
  EXPECT_EQ(r2->transform()->GetSiblingIndex(), 1);
  r2->transform()->SetAsFirstSibling();
  EXPECT_EQ(r2->transform()->GetSiblingIndex(), 0);
  EXPECT_EQ(world.roots().front(), r2);
}

TEST(Transform, FindByPathAndCyclesRefused) {
  World world;
  GameObject* shop = world.CreateObject("Shop");
  GameObject* rack = world.CreateObject("Rack", shop->transform());
  GameObject* counter = world.CreateObject("Counter", rack->transform());
  counter->SetActive(false);
  Transform* t = shop->transform();
  EXPECT_EQ(t->Find("Rack"), rack->transform());
  EXPECT_EQ(t->Find("Rack/Counter"), counter->transform()) << "inactive children are found";
  EXPECT_EQ(t->Find("Counter"), nullptr) << "a path is relative, not a search";
  EXPECT_EQ(t->Find("Rack/Nope"), nullptr);
  EXPECT_EQ(counter->Path(), "Shop/Rack/Counter");
  // Counter is a grandchild of Shop, so the check covers ancestors at any depth.
  EXPECT_TRUE(counter->transform()->IsChildOf(t));
  EXPECT_FALSE(t->IsChildOf(counter->transform()));
  EXPECT_EQ(counter->transform()->root(), t);

  // Parenting to itself or a descendant is refused and changes nothing.
  EXPECT_FALSE(t->SetParent(t));
  EXPECT_FALSE(t->SetParent(counter->transform()));
  // The refusal must hold without keepWorld too, since the cycle would be the same.
  EXPECT_FALSE(rack->transform()->SetParent(counter->transform(), false));
  // A refused call must leave the tree as it was: Shop still the only root and Rack still below
  // it.
  EXPECT_EQ(t->parent(), nullptr);
  EXPECT_EQ(rack->transform()->parent(), t);
  EXPECT_EQ(world.roots().size(), 1u);
  // Objects of another world cannot be parents.
  World other;
  EXPECT_FALSE(rack->transform()->SetParent(other.CreateObject("Elsewhere")->transform()));
  EXPECT_EQ(rack->transform()->parent(), t);
}

}  // namespace
