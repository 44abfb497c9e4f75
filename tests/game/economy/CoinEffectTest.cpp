// The overlay's coin effects: two pools made once on creation, coins flying from a start
// point to the counter icon (collect) or from it (spend), an effect that finds its pool
// empty showing nothing more, and the collect effect played once per visit of a pile.
#include "game/economy/CoinsManager.h"
#include "game/economy/PlayerCoinEffect.h"
#include "tests/game/economy/EconomyFixture.h"

namespace economy_test {
namespace {

// The world owns the objects behind these pointers, so an Overlay must not outlive it. The canvas
// starts with three children of its own (icon, spend point, coin template); the manager's holder
// stands outside it and is not counted among them.
struct Overlay {
  engine::GameObject* canvas = nullptr;
  engine::GameObject* icon = nullptr;
  engine::GameObject* spendTo = nullptr;
  CoinsManager* coins = nullptr;

  // The manager woken with its settings in place, as the scene loader does.
  Overlay(engine::World& world, int collect, int spend) {
    canvas = world.CreateObject("Overlay");
    icon = world.CreateObject("CashIcon", canvas->transform());
    icon->transform()->SetLocalPosition({100.0f, 200.0f, 0.0f});
    spendTo = world.CreateObject("SpendPoint", canvas->transform());
    spendTo->transform()->SetLocalPosition({-50.0f, -80.0f, 0.0f});
    engine::GameObject* image = world.CreateObject("CoinImage", canvas->transform());
    // The pooled coins carry the template's name, so Flying() tells the template from them only by
    // its being inactive.
    image->SetActive(false);
    engine::GameObject* holder = world.CreateObject("CoinEffects");
    // While the holder is inactive, AddComponent does not wake the manager; woken here, it would
    // build its pools from fields not yet set.
    holder->SetActive(false);
    coins = holder->AddComponent<CoinsManager>();
    coins->coinImage = image;
    coins->target = icon->transform();
    coins->targetTo = spendTo->transform();
    coins->canvasRect = canvas->transform();
    coins->maxCoins = collect;
    coins->maxCoinsTo = spend;
    // The waits in the tests hang on these bounds: at 0.3 s no coin has landed yet, at 0.7 s all
    // have.
    coins->minAnimDuration = 0.4f;
    coins->maxAnimDuration = 0.6f;
    coins->spread = 30.0f;
    // Waking builds both pools within this call, so a test can count coins straight after
    // construction, without a step.
    holder->SetActive(true);
  }
  // Coins of the canvas shown now.
  int Flying() const {
    int n = 0;
    // The icon and the spend point are active children too, hence the check on the name.
    for (engine::Transform* c : canvas->transform()->children())
      if (c->gameObject()->name() == "CoinImage" && c->gameObject()->activeSelf()) ++n;
    return n;
  }
};

class CoinEffectTest : public ::testing::Test {
 protected:
  CoinEffectTest() {
    world_.SetPrefs(&store_);
    game::AttachGameSession(world_);
  }
  void Step(double seconds) {
    // Adding 0.5 rounds to the nearest frame: 0.3 s is 18 frames even if the division comes out
    // just under 18.
    for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5); ++i) world_.Step(kFrame);
  }
  // Declared before world_, so it is destroyed after the world that keeps a pointer to it.
  engine::MemoryPreferenceStore store_;
  engine::World world_{engine::WorldConfig{5}};
};

TEST_F(CoinEffectTest, BothPoolsAreMadeOnceUnderTheCanvasAndHidden) {
  Overlay o(world_, 10, 4);
  EXPECT_EQ(CoinsManager::Instance.get(), o.coins);
  // Three children placed by Overlay, then ten collect coins and four spend coins.
  EXPECT_EQ(o.canvas->transform()->childCount(), 3 + 10 + 4);
  EXPECT_EQ(o.Flying(), 0);
  EXPECT_EQ(o.coins->freeCoins(), 10);
  EXPECT_EQ(o.coins->freeCoinsTo(), 4);
  // Counted once the pools exist. Both effects then launch their whole pool, and the 1 s wait
  // covers launch, flight and landing.
  const size_t objects = world_.objectCount();
  o.coins->Animate({0.0f, 0.0f, 0.0f}, 10);
  o.coins->AddCoinsTo({0.0f, 0.0f, 0.0f}, 4);
  Step(1.0);
  EXPECT_EQ(world_.objectCount(), objects) << "effects spawn nothing";
}

TEST_F(CoinEffectTest, CollectCoinsFlyScatteredFromTheStartShrinkAndComeBackOnLanding) {
  Overlay o(world_, 10, 4);
  const glm::vec3 start{20.0f, -40.0f, 0.0f};
  o.coins->Animate(start, 6);
  EXPECT_EQ(o.Flying(), 6);
  EXPECT_EQ(o.coins->freeCoins(), 4);
  EXPECT_EQ(o.coins->freeCoinsTo(), 4) << "the spend pool is not touched";
  // A single coin may draw an offset of almost nothing, so it is enough that one of the six starts
  // away from the start point.
  bool scattered = false;
  for (engine::Transform* c : o.canvas->transform()->children()) {
    if (!c->gameObject()->activeSelf() || c->gameObject()->name() != "CoinImage") continue;
    // No step has run yet, so this is the launch position: moved along x by at most the spread of
    // 30, with y left exactly at the start.
    const glm::vec3 p = c->localPosition();
    EXPECT_LE(std::abs(p.x - start.x), 30.0f);
    EXPECT_EQ(p.y, start.y);
    scattered = scattered || p.x != start.x;
  }
  EXPECT_TRUE(scattered);
  Step(0.3);
  for (engine::Transform* c : o.canvas->transform()->children()) {
    if (c->gameObject()->activeSelf() && c->gameObject()->name() == "CoinImage") {
      EXPECT_LT(c->localScale().x, 1.0f) << "shrinks on the way";
    }
  }
  Step(0.4);  // past the longest flight
  EXPECT_EQ(o.Flying(), 0);
  EXPECT_EQ(o.coins->freeCoins(), 10);
  int landed = 0;
  // Landed coins are hidden again, so the scale is what sets these six apart from the four never
  // launched.
  for (engine::Transform* c : o.canvas->transform()->children())
    if (c->gameObject()->name() == "CoinImage" && c->localScale() == glm::vec3(2.0f)) ++landed;
  EXPECT_EQ(landed, 6) << "each landed coin is given scale 2";
}

TEST_F(CoinEffectTest, AnEmptyPoolShowsNoMoreCoinsUntilSomeLand) {
  Overlay o(world_, 10, 4);
  o.coins->Animate({}, 10);
  // The first call took all ten coins, so this one finds none and the count stays at 10; the spend
  // pool then adds its four, making 14.
  o.coins->Animate({}, 10);
  EXPECT_EQ(o.Flying(), 10);
  o.coins->AddCoinsTo({}, 10);  // asks for more than the spend pool holds
  EXPECT_EQ(o.Flying(), 14);
  EXPECT_EQ(o.coins->freeCoinsTo(), 0);
  Step(0.7);
  EXPECT_EQ(o.Flying(), 0);
  o.coins->Animate({}, 3);
  EXPECT_EQ(o.Flying(), 3) << "landed coins serve the next effect";
}

TEST_F(CoinEffectTest, SpentCoinsHeadForTheSpendPoint) {
  // With a single spend coin, the search below can find only the one launched.
  Overlay o(world_, 2, 1);
  o.coins->AddCoinsTo(o.icon->transform()->localPosition(), 1);
  engine::Transform* coin = nullptr;
  for (engine::Transform* c : o.canvas->transform()->children())
    if (c->gameObject()->activeSelf() && c->gameObject()->name() == "CoinImage") coin = c;
  ASSERT_NE(coin, nullptr);
  const glm::vec3 goal = o.spendTo->transform()->position();
  const float before = glm::length(coin->position() - goal);
  // Still in flight, as 0.35 s is under the shortest flight of 0.4 s, yet past half of the longest
  // (0.35 of 0.6 s). Icon and spend point lie about 318 apart, 150 across and 280 down.
  Step(0.35);
  EXPECT_LT(glm::length(coin->position() - goal), before * 0.5f);
}

TEST_F(CoinEffectTest, EnteringAPilePlaysTheCollectEffectOncePerVisit) {
  engine::MemoryPreferenceStore store;
  // The pile needs physics and a player, so this test runs in EconomyWorld's own world and leaves
  // world_ idle.
  EconomyWorld w(store);
  Overlay o(w.world, 10, 1);
  engine::GameObject* from = w.world.CreateObject("CollectFromPoint", w.player->transform());
  from->transform()->SetLocalPosition({5.0f, 7.0f, 0.0f});
  w.player->AddComponent<PlayerCoinEffect>()->CollectFromPoint = from;
  for (int i = 0; i < 10; ++i) w.generator->AddCash(1);
  w.Settle();
  w.Enter();
  // The trigger reports the player at a physics step, not when the position is set.
  w.Step(2);
  EXPECT_EQ(o.Flying(), 10);
  // A second entry report while still inside restarts the collection but not the effect.
  w.collector->OnTriggerEnter(*w.player->GetComponent<engine::Collider>());
  EXPECT_EQ(o.coins->freeCoins(), 0);
  // Long enough for the last coin to land and for the pile, emptied in about 0.1 s, to be paid
  // out.
  w.StepSeconds(1.0);
  EXPECT_EQ(o.Flying(), 0);
  EXPECT_EQ(w.generator->notesOnPile(), 0);
}

}  // namespace
}  // namespace economy_test
