#pragma once
// The on-screen coin effects of the overlay. Animate: coins fly from a point to the cash
// counter icon (`target`) when the player collects a pile. AddCoinsTo: coins fly from the
// counter to `targetTo` when the player pays into a purchase zone. Each coin starts at the
// given local position inside the canvas, scattered by up to `spread` along x, flies a jump
// arc (power 4) of a random time between the two durations, shrinking towards half size,
// and goes back to its pool on landing.
//
// The coins are copies of `coinImage` made once, on creation, as children of `canvasRect`:
// `maxCoins` for the collect effect, `maxCoinsTo` for the spend effect. An effect asking for
// more coins than its pool has free shows only the free ones. Nothing is spawned afterwards.
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/InstanceSlot.h"
#include "engine/tween/Easing.h"
#include "engine/tween/TweenManager.h"

class CoinsManager final : public engine::Behaviour {
  ENGINE_COMPONENT(CoinsManager)

 public:
  static constexpr float kJumpPower = 4.0f;
  static constexpr float kShrinkScale = 0.5f;  // scale a flying coin heads for
  static constexpr float kShrinkSeconds = 1.0f;
  static constexpr float kRestScale = 2.0f;    // scale a coin is given back on landing

  // The first coin effects created; a later one does not replace them.
  static inline engine::InstanceSlot<CoinsManager> Instance;

  // ---- scene settings -------------------------------------------------------------------
  engine::Ref<engine::GameObject> coinImage;   // the coin copied into the pools
  engine::Ref<engine::Transform> target;       // the cash counter icon
  engine::Ref<engine::Transform> targetTo;     // where spent coins fly
  engine::Ref<engine::Transform> canvasRect;   // the overlay canvas, parent of every coin
  int maxCoins = 10;                           // collect pool
  int maxCoinsTo = 10;                         // spend pool
  float minAnimDuration = 0.5f;                // seconds
  float maxAnimDuration = 1.0f;
  std::string easeType = "OutQuad";            // an easing curve by name
  float spread = 50.0f;                        // half-width of the start scatter (canvas units)

  void Reflect(engine::Reflector& r) override;
  void Awake() override;

  // The collect effect: `amount` coins from `start` (a local position in the canvas).
  void Animate(const glm::vec3& start, int amount);
  // The spend effect, from `start` to `targetTo`.
  void AddCoinsTo(const glm::vec3& start, int amount);
  void AnimateTo(const glm::vec3& start, int amount);

  // Coins waiting in each pool.
  int freeCoins() const { return collect_.waiting; }
  int freeCoinsTo() const { return spend_.waiting; }

 private:
  struct Pool;
  struct Coin {
    engine::Ref<engine::GameObject> object;
    engine::TweenHandle shrink;
    Pool* pool = nullptr;  // the pool it returns to
    int index = 0;         // its place in that pool
  };
  // A first-in first-out queue of waiting coins over a ring sized to the pool.
  struct Pool {
    std::vector<Coin> coins;
    std::vector<int> ring;  // indices into coins
    int head = 0;
    int waiting = 0;
    void Push(int index);
    int Pop();
  };

  void PrepareCoins();
  void PrepareCoinsTo();
  void Fill(Pool& pool, int size, const char* what);
  void Fly(Pool& pool, const glm::vec3& start, int amount, engine::Transform* to);
  void Land(Coin& coin);

  Pool collect_;
  Pool spend_;
  engine::Ease ease_ = engine::Ease::OutQuad;
};
