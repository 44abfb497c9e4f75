/*
 * Computes a burst of sparks from a formula instead of simulating them. Play records the start
 * time, origin, up direction and a seed; ParticleAt then derives a spark from its index and the
 * time asked for, storing nothing. The same arguments therefore give the same spark while the
 * fields stay unchanged, and calls may come in any order. Awake corrects bad settings before it
 * may call Play.
 */
#include "engine/graphics/ParticleBurst.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>
#include <string>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace engine {
namespace {

// Mixes the bits so that neighbouring inputs, such as indices 0 and 1, give unrelated results.
// Unsigned overflow wraps by definition.
uint64_t SplitMix(uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

// Uniform in [0, 1) from 24 bits of the hash.
float Unit(uint64_t h, int shift) { return static_cast<float>((h >> shift) & 0xFFFFFF) / 16777216.0f; }

}  // namespace

void ParticleBurst::Reflect(Reflector& r) {
  r.Field("count", count);
  r.Field("speed", speed);
  r.Field("lifetime", lifetime);
  r.Field("size", size);
  r.Field("gravity", gravity);
  r.Field("spread", spread);
  r.Field("color", color);
  r.Field("playOnAwake", playOnAwake);
}

void ParticleBurst::Awake() {
  const std::string where = "ParticleBurst on '" + gameObject()->Path() + "': ";
  if (count < 0 || count > kMaxCount) {
    Log::Error(where + "count " + std::to_string(count) + " must be between 0 and " + std::to_string(kMaxCount));
    count = std::clamp(count, 0, kMaxCount);
  }
  // Written as a negated test so that NaN is caught as well. ParticleAt divides by a life taken
  // from this value.
  if (!(lifetime > 0.0f)) {
    Log::Error(where + "lifetime must be above 0; using 0.8");
    lifetime = 0.8f;
  }
  if (!(spread > 0.0f && spread <= 180.0f)) {
    Log::Error(where + "spread must be in (0, 180] degrees; using 60");
    spread = 60.0f;
  }
  if (playOnAwake) Play();
}

void ParticleBurst::Play() {
  World* w = world();
  playTime_ = w ? w->time().time : 0.0;
  // Origin and direction are captured once, so sparks do not follow the object if it moves.
  // Another Play replaces the running burst.
  origin_ = transform()->position();
  up_ = transform()->up();
  // Seeded from the object and the play count, not the world's random source: drawing a
  // burst must never change what the game rolls next.
  seed_ = SplitMix((static_cast<uint64_t>(id().index) << 32) ^ ++plays_);
  playing_ = true;
}

bool ParticleBurst::isPlaying() const {
  const World* w = world();
  if (!playing_ || !w) return false;
  // No spark outlives this, since each lives between 0.7 and 1 times the lifetime.
  return w->time().time - playTime_ < static_cast<double>(lifetime);
}

bool ParticleBurst::ParticleAt(int index, double time, Particle& out) const {
  if (!playing_ || index < 0 || index >= count) return false;
  uint64_t h = SplitMix(seed_ ^ (static_cast<uint64_t>(index) * 0xD1B54A32D192ED03ull));
  float life = lifetime * (0.7f + 0.3f * Unit(h, 0));
  // Subtracting as doubles before narrowing keeps the age precise late in a long game.
  float age = static_cast<float>(time - playTime_);
  if (age < 0.0f || age >= life) return false;

  // A direction inside the cone around up_: uniform in azimuth, cos(polar) uniform
  // between 1 and cos(spread), so the sparks cover the cone's cap evenly.
  float cosMax = std::cos(glm::radians(spread));
  // A spread of 60 degrees gives cosMax 0.5, so a draw of 0.5 yields 0.75, about 41 degrees from
  // up_.
  float cosTheta = 1.0f - Unit(h, 24) * (1.0f - cosMax);
  float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
  float phi = glm::two_pi<float>() * Unit(h >> 20, 24);
  // With up_ near vertical the cross product shrinks towards zero and could not be normalised, so
  // a fixed axis stands in.
  glm::vec3 side = std::fabs(up_.y) < 0.99f ? glm::normalize(glm::cross(up_, glm::vec3(0, 1, 0)))
                                            : glm::vec3(1, 0, 0);
  glm::vec3 side2 = glm::cross(up_, side);
  glm::vec3 dir = up_ * cosTheta + (side * std::cos(phi) + side2 * std::sin(phi)) * sinTheta;
  // Hashing again gives speed its own bits, apart from those used for life and angle.
  float v = speed * (0.6f + 0.4f * Unit(SplitMix(h), 0));

  out.position = origin_ + dir * (v * age) + glm::vec3(0.0f, -0.5f * gravity * age * age, 0.0f);
  // Halfway through its life a spark has 75% of its size and half its alpha.
  float fade = 1.0f - age / life;
  out.size = size * (0.5f + 0.5f * fade);
  out.color = color;
  out.color.a = color.a * fade;
  return true;
}

void ParticleBurst::OnEnable() { RenderList<ParticleBurst>::Add(this); }
void ParticleBurst::OnDisable() { RenderList<ParticleBurst>::Remove(this); }
void ParticleBurst::OnDestroy() { RenderList<ParticleBurst>::Remove(this); }

}  // namespace engine
