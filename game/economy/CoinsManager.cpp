/*
 * Flies coin images across the canvas from two fixed pools, one for collecting and one for
 * spending. Awake fills both pools with hidden copies; Fly then pops a coin, shows it and starts
 * its jump tween, and Land hides it and pushes its index back. The tween callbacks hold pointers
 * into a pool's coin vector, so that vector must not grow or be rebuilt while coins are in flight.
 */
#include "game/economy/CoinsManager.h"

#include "engine/core/Log.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "game/core/Ranges.h"

// Writes behind the last waiting entry, wrapping at the end: with size 10, head 8 and 3 waiting,
// the index goes to slot (8 + 3) % 10 = 1. A full ring ignores the push, and so does an unfilled
// one, whose size of 0 must not reach the modulo.
void CoinsManager::Pool::Push(int index) {
  const int size = static_cast<int>(ring.size());
  if (waiting >= size) return;
  ring[static_cast<size_t>((head + waiting) % size)] = index;
  ++waiting;
}

// Returns -1 when nothing waits, which also covers a pool that was never filled.
int CoinsManager::Pool::Pop() {
  if (waiting == 0) return -1;
  const int index = ring[static_cast<size_t>(head)];
  head = (head + 1) % static_cast<int>(ring.size());
  --waiting;
  return index;
}

void CoinsManager::Reflect(engine::Reflector& r) {
  r.Field("coinImage", coinImage);
  r.Field("target", target);
  r.Field("targetTo", targetTo);
  r.Field("canvasRect", canvasRect);
  r.Field("maxCoins", maxCoins, ranges::kPool);
  r.Field("maxCoinsTo", maxCoinsTo, ranges::kPool);
  r.Field("minAnimDuration", minAnimDuration);
  r.Field("maxAnimDuration", maxAnimDuration);
  r.Field("easeType", easeType);
  r.Field("spread", spread);
}

void CoinsManager::Awake() {
  if (!Instance) Instance = this;
  if (!engine::ParseEase(easeType, ease_))
    engine::Log::Error("CoinsManager on " + gameObject()->Path() + ": easeType \"" + easeType +
                       "\" names no easing curve; coins fly OutQuad");
  if (minAnimDuration < 0.0f || maxAnimDuration < minAnimDuration)
    engine::Log::Error("CoinsManager on " + gameObject()->Path() +
                       ": the flight times need 0 <= minAnimDuration <= maxAnimDuration");
  PrepareCoins();
  PrepareCoinsTo();
}

void CoinsManager::PrepareCoins() { Fill(collect_, maxCoins, "maxCoins"); }
void CoinsManager::PrepareCoinsTo() { Fill(spend_, maxCoinsTo, "maxCoinsTo"); }

void CoinsManager::Fill(Pool& pool, int size, const char* what) {
  engine::World* w = world();
  if (!w || size <= 0) return;
  if (!coinImage || !canvasRect) {
    engine::Log::Error("CoinsManager on " + gameObject()->Path() + ": " + what +
                       " coins need coinImage and canvasRect; that effect shows nothing");
    return;
  }
  pool.coins.reserve(static_cast<size_t>(size));
  // The ring needs its full size before the first Push, because Push takes its capacity from it.
  pool.ring.assign(static_cast<size_t>(size), -1);
  for (int i = 0; i < size; ++i) {
    engine::GameObject* coin = w->Instantiate(*coinImage, canvasRect.Get());
    // A failed copy leaves a smaller pool that still works, since only pushed indices count as
    // waiting.
    if (!coin) break;
    coin->SetActive(false);
    pool.coins.push_back({coin, {}, &pool, i});
    pool.Push(i);
  }
}

void CoinsManager::Animate(const glm::vec3& start, int amount) { Fly(collect_, start, amount, target.Get()); }

void CoinsManager::AddCoinsTo(const glm::vec3& start, int amount) { AnimateTo(start, amount); }

void CoinsManager::AnimateTo(const glm::vec3& start, int amount) { Fly(spend_, start, amount, targetTo.Get()); }

void CoinsManager::Fly(Pool& pool, const glm::vec3& start, int amount, engine::Transform* to) {
  engine::World* w = world();
  if (!w || !to) return;
  engine::TweenManager& tweens = w->tweens();
  // The destination is read once for the whole batch, in world space, while the start below is a
  // local position in the canvas.
  const glm::vec3 destination = to->position();
  for (int n = 0; n < amount; ++n) {
    const int index = pool.Pop();
    if (index < 0) return;  // every coin is in flight: the rest are not shown
    engine::GameObject* coin = pool.coins[static_cast<size_t>(index)].object.Get();
    if (!coin) continue;  // destroyed with the canvas: the slot stays empty
    coin->SetActive(true);
    engine::Transform* t = coin->transform();
    // With a spread of 50, a start x of 100 puts the coin somewhere from 50 to 150.
    t->SetLocalPosition({start.x + w->random().Range(-spread, spread), start.y, start.z});
    const float seconds = w->random().Range(minAnimDuration, maxAnimDuration);
    // Two pointers per callback: small enough for std::function to keep without allocating.
    Coin* flying = &pool.coins[static_cast<size_t>(index)];
    tweens.Jump(t, destination, kJumpPower, 1, seconds)
        .SetEase(ease_)
        .OnUpdate([this, flying] {
          // The shrink starts with the flight's first step; one shrink per coin keeps the tween
          // pool at two tweens per flying coin instead of one more every frame.
          engine::GameObject* o = flying->object.Get();
          engine::World* cw = world();
          if (!o || !cw || cw->tweens().IsActive(flying->shrink)) return;
          flying->shrink = cw->tweens().Scale(o->transform(), kShrinkScale, kShrinkSeconds);
        })
        .OnComplete([this, flying] { Land(*flying); });
  }
}

void CoinsManager::Land(Coin& c) {
  // The shrink must stop before the scale is restored, or it would go on shrinking the resting
  // coin. A flight of 0.5 s, for example, lands halfway through the 1 s shrink.
  if (engine::World* w = world()) w->tweens().Kill(c.shrink);
  c.shrink.Reset();
  if (engine::GameObject* o = c.object.Get()) {
    o->transform()->SetLocalScale(glm::vec3(kRestScale));
    o->SetActive(false);
  }
  // The index goes back last, when the coin is already hidden and rescaled for its next flight.
  c.pool->Push(c.index);
}
