#pragma once
// A burst of particles: Play() throws `count` sparks from the object's position at that
// moment, up and out in a cone of half-angle `spread` degrees around the object's up
// axis, at up to `speed` units per second; gravity pulls them down and each fades out
// over its life (up to `lifetime` seconds, game time). Nothing is simulated per frame:
// a particle's state is a function of the time since Play, so a burst costs nothing when
// no one draws it and draws the same at the same game time in every run.
#include <cstdint>
#include <glm/glm.hpp>
#include <span>

#include "engine/graphics/RenderList.h"
#include "engine/scene/Component.h"

namespace engine {

struct Particle {
  glm::vec3 position{0.0f};
  float size = 0.0f;  // world units, across
  Color color;        // alpha fades with age
};

class ParticleBurst final : public Behaviour {
  ENGINE_COMPONENT(ParticleBurst)

 public:
  static constexpr int kMaxCount = 256;

  // ---- content ------------------------------------------------------------------------
  int count = 12;           // [0, kMaxCount]
  float speed = 3.0f;       // units / s, the fastest particle's
  float lifetime = 0.8f;    // s, the longest-lived particle's
  float size = 0.15f;       // units
  float gravity = 9.81f;    // units / s^2, downwards
  float spread = 60.0f;     // degrees from the object's up axis, (0, 180]
  Color color{1.0f, 0.85f, 0.2f, 1.0f};
  bool playOnAwake = false;

  void Reflect(Reflector& r) override;

  // ---- what the game uses -------------------------------------------------------------
  // Starts a new burst (a running one is replaced).
  void Play();
  void Stop() { playing_ = false; }
  // A burst started and not all of its particles have died yet.
  bool isPlaying() const;
  // Particle i of the running burst at game time `time`; false when it is dead (or
  // nothing plays).
  bool ParticleAt(int index, double time, Particle& out) const;
  double playTime() const { return playTime_; }

  static std::span<ParticleBurst* const> Enabled() { return RenderList<ParticleBurst>::All(); }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class RenderList<ParticleBurst>;
  RenderSlot renderSlot_;
  bool playing_ = false;
  double playTime_ = 0.0;
  glm::vec3 origin_{0.0f};
  glm::vec3 up_{0.0f, 1.0f, 0.0f};
  uint64_t seed_ = 0;
  uint32_t plays_ = 0;
};

}  // namespace engine
