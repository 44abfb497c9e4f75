// The goods' and customers' cosmetic randomisers: a shirt takes the folded and the open mesh
// of one drawn look (the same index in both lists); a pair of shoes takes one drawn variant's
// materials and mesh on every renderer. One scene of many copies, stepped once.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/core/Log.h"
#include "engine/graphics/MeshRenderer.h"
#include "game/ui/ShirtChanger.h"
#include "game/ui/ShoesChanger.h"
#include "tests/support/GameWorld.h"

namespace {

// Three looks told apart by their primitive, size and tint.
constexpr const char* kLooks = R"(
  {"name": "Looks", "active": false, "children": [
    {"name": "Folded0", "components": [{"type": "MeshRenderer", "primitive": "Box", "size": [0.4, 0.1, 0.3], "color": "#FF0000"}]},
    {"name": "Folded1", "components": [{"type": "MeshRenderer", "primitive": "RoundedBox", "size": [0.5, 0.1, 0.3], "color": "#00FF00"}]},
    {"name": "Folded2", "components": [{"type": "MeshRenderer", "primitive": "Cylinder", "size": [0.3, 0.1, 0.3], "color": "#0000FF"}]},
    {"name": "Open0", "components": [{"type": "MeshRenderer", "primitive": "Plane", "size": [0.8, 1, 0.6], "color": "#FF0000"}]},
    {"name": "Open1", "components": [{"type": "MeshRenderer", "primitive": "Box", "size": [0.9, 0.02, 0.6], "color": "#00FF00"}]},
    {"name": "Open2", "components": [{"type": "MeshRenderer", "primitive": "Sphere", "size": [0.7, 0.7, 0.7], "color": "#0000FF"}]},
    {"name": "ShoeA", "components": [{"type": "MeshRenderer", "primitive": "Capsule", "size": [0.2, 0.1, 0.3]}]},
    {"name": "ShoeB", "components": [{"type": "MeshRenderer", "primitive": "RoundedBox", "size": [0.25, 0.12, 0.35]}]}]})";

// The looks come first without a leading comma, and each copy then brings its own, so the joined
// list stays valid for any number of copies, including none. The index is part of each object's
// name, which gives every copy its own paths, such as Shirt5/Folded.
std::string Scene(int copies) {
  std::string objects = kLooks;
  for (int i = 0; i < copies; ++i) {
    const std::string n = std::to_string(i);
    objects += R"(, {"name": "Shirt)" + n + R"(", "components": [{"type": "ShirtChanger",
        "foldedShirtMesh": ["Looks/Folded0", "Looks/Folded1", "Looks/Folded2"],
        "openShirtMesh": ["Looks/Open0", "Looks/Open1", "Looks/Open2"],
        "foldedShirt": "Shirt)" +
               n + R"(/Folded", "openShirt": "Shirt)" + n + R"(/Open"}],
      "children": [{"name": "Folded", "components": [{"type": "MeshRenderer"}]}, {"name": "Open", "components": [{"type": "MeshRenderer"}]}]})";
    // Three renderers against a first variant with two materials and a second with one: the uneven
    // counts force the materials to be reused, which the test then checks.
    objects += R"(, {"name": "Customer)" + n + R"(", "components": [{"type": "ShoesChanger",
        "shoesMesh": ["Customer)" +
               n + R"(/Left", "Customer)" + n + R"(/Right", "Customer)" + n + R"(/Lace"],
        "variants": [{"colorVariants": ["Wood", "Metal"], "colorMesh": "Looks/ShoeA"}, {"colorVariants": ["Cash"], "colorMesh": "Looks/ShoeB"}]}],
      "children": [{"name": "Left", "components": [{"type": "MeshRenderer"}]}, {"name": "Right", "components": [{"type": "MeshRenderer"}]},
                   {"name": "Lace", "components": [{"type": "MeshRenderer"}]}]})";
  }
  return R"({"objects": [)" + objects + "]}";
}

// The looks sit under an inactive parent, so the lookup has to reach inactive objects too. A
// missing object is recorded as a failure with its path; an object without a renderer gives null
// with no message of its own.
engine::MeshRenderer* Renderer(testsupport::GameWorld& g, const std::string& path) {
  engine::GameObject* go = g.world.FindAny(path);
  EXPECT_NE(go, nullptr) << path;
  return go ? go->GetComponent<engine::MeshRenderer>() : nullptr;
}

// Material is left out on purpose, since shoes take their mesh and their materials from separate
// fields and the test checks the latter by name. The floats are compared exactly, so a resized or
// retinted mesh counts as a different one.
bool SameMesh(const engine::MeshRenderer& a, const engine::MeshRenderer& b) {
  return a.primitive == b.primitive && a.size == b.size && a.color.r == b.color.r &&
         a.color.g == b.color.g && a.color.b == b.color.b;
}

TEST(CosmeticChangers, EachShirtShowsOneLookAndEachPairOfShoesOneVariant) {
  // Enough copies for every outcome to turn up. If the draws are even and independent, a given
  // look is missed by all 24 shirts with a chance of (2/3)^24, about 0.00006.
  constexpr int kCopies = 24;
  testsupport::GameWorld g(7);
  const std::string scene = Scene(kCopies);
  ASSERT_TRUE(g.LoadText(scene.c_str(), "cosmetics.json")) << g.error;
  g.Step(1);
  std::set<int> looks, variants;
  for (int i = 0; i < kCopies; ++i) {
    SCOPED_TRACE(i);
    const std::string n = std::to_string(i);
    const engine::MeshRenderer* folded = Renderer(g, "Shirt" + n + "/Folded");
    const engine::MeshRenderer* open = Renderer(g, "Shirt" + n + "/Open");
    // The drawn index is not read from the component but recovered by comparing meshes. The three
    // folded looks differ in primitive, so at most one can match, and -1 remains if none does.
    int look = -1;
    for (int k = 0; k < 3; ++k)
      if (SameMesh(*folded, *Renderer(g, "Looks/Folded" + std::to_string(k)))) look = k;
    // This has to stop the test: with -1 the next line would look for an object called
    // Looks/Open-1.
    ASSERT_GE(look, 0) << "the folded shirt took one of the three meshes";
    EXPECT_TRUE(SameMesh(*open, *Renderer(g, "Looks/Open" + std::to_string(look)))) << "the open one matches it";
    looks.insert(look);

    const engine::MeshRenderer* left = Renderer(g, "Customer" + n + "/Left");
    const engine::MeshRenderer* right = Renderer(g, "Customer" + n + "/Right");
    const engine::MeshRenderer* lace = Renderer(g, "Customer" + n + "/Lace");
    // Wood occurs only in the first variant, so the left renderer's material is enough to tell
    // which one was drawn. Any other material is taken as the second variant, and the Cash check
    // below then fails if it was neither.
    const bool first = left->material == "Wood";
    variants.insert(first ? 0 : 1);
    const engine::MeshRenderer* shape = Renderer(g, first ? "Looks/ShoeA" : "Looks/ShoeB");
    for (const engine::MeshRenderer* shoe : {left, right, lace}) EXPECT_TRUE(SameMesh(*shoe, *shape));
    if (first) {
      // Two materials over three renderers: in order, and round again.
      EXPECT_EQ(right->material, "Metal");
      // The third renderer has index 2, and 2 modulo 2 materials is 0, which is Wood again.
      EXPECT_EQ(lace->material, "Wood");
    } else {
      EXPECT_EQ(left->material, "Cash");
      EXPECT_EQ(right->material, "Cash");
      EXPECT_EQ(lace->material, "Cash");
    }
  }
  // Without these totals, a changer that took the same look every time would pass all the checks
  // in the loop.
  EXPECT_EQ(looks.size(), 3u) << "every look is drawn among 24 shirts";
  EXPECT_EQ(variants.size(), 2u);
}

TEST(CosmeticChangers, AShirtWithoutItsLooksKeepsItsMeshAndSaysWhy) {
  // The capture is created before the scene loads, so a message written during loading or during
  // the first step is caught either way.
  engine::LogCapture log;
  testsupport::GameWorld g(7);
  ASSERT_TRUE(g.LoadText(
      R"({"objects": [{"name": "Shirt", "components": [{"type": "ShirtChanger", "foldedShirt": "Shirt/Folded"}],
      "children": [{"name": "Folded", "components": [{"type": "MeshRenderer", "primitive": "Cone"}]}]}]})",
      "bare-shirt.json"))
      << g.error;
  g.Step(1);
  // Cone is set in the scene itself, so finding it after the step shows that the empty list left
  // the renderer's primitive alone.
  EXPECT_EQ(Renderer(g, "Shirt/Folded")->primitive, engine::Primitive::Cone);
  EXPECT_TRUE(log.Contains("ShirtChanger on Shirt: foldedShirtMesh has no mesh")) << "named, with the list";
}

}  // namespace
