#pragma once
// Placeholder until the tween library lands: the world advances it once per frame.
namespace engine {
class TweenManager {
 public:
  void Update(float /*deltaTime*/, float /*unscaledDeltaTime*/) {}
  void Clear() {}
};
}  // namespace engine
