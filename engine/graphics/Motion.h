#pragma once
// The look of things at work: one visual piece that turns, pumps, rolls or slides by
// itself. Only this object's local position or rotation moves (never its scale), so put it
// on a visual child (a mesh), never on an object that carries colliders or navigation
// obstacles: the game's shapes stay where the game put them.
//   Spin   turns about the local `axis`, `rate` turns a second;
//   Pump   moves to and fro along the local `axis`, `amount` local units, `rate` strokes a second;
//   Roll   a wheel on the local axle `axis` of radius `amount` (world units): it turns as far
//          as the piece has travelled across its axle, forwards or back, so a truck's wheels
//          turn with the road whatever drives the truck;
//   Slide  moves `amount` local units along `axis` while driven, and back when not (a
//          sliding door leaf).
// `drive` names an Animator parameter on this object or its nearest ancestor: the motion
// runs while it is true (or above 0, or a trigger set and not yet consumed: a box's lid
// closes on "CloseBox" and stays shut), easing in and out over `easeSeconds`. "" runs it
// always. A roll has no drive: it follows the distance.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>

#include "engine/scene/Component.h"

namespace engine {

class Animator;

enum class MotionKind { Spin = 0, Pump = 1, Roll = 2, Slide = 3 };

template <>
struct EnumNames<MotionKind> {
  static constexpr EnumEntry kEntries[] = {{"Spin", 0}, {"Pump", 1}, {"Roll", 2}, {"Slide", 3}};
};

class Motion final : public Behaviour {
  ENGINE_COMPONENT(Motion)

 public:
  // ---- content ------------------------------------------------------------------------
  MotionKind kind = MotionKind::Spin;
  glm::vec3 axis{0.0f, 1.0f, 0.0f};  // local; need not be of unit length
  float rate = 1.0f;                 // spin: turns a second; pump: strokes a second
  float amount = 0.1f;               // pump, slide: local units; roll: the wheel's radius
  std::string drive;
  float easeSeconds = 0.3f;
  float holdSeconds = 0.0f;

  void Reflect(Reflector& r) override;
  void Awake() override;
  void OnEnable() override;
  void LateUpdate() override;

  // ---- state, for tests -----------------------------------------------------------------
  // How far the drive has eased in (0 still, 1 at full motion).
  float level() const { return level_; }
  // Radians turned (spin, roll) or the stroke's phase in turns (pump).
  float turned() const { return turned_; }

 private:
  bool Driven();

  glm::vec3 restPosition_{0.0f};
  glm::quat restRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 lastWorld_{0.0f};
  glm::vec3 unitAxis_{0.0f, 1.0f, 0.0f};
  float level_ = 0.0f;
  float turned_ = 0.0f;
  float held_ = 0.0f;  // seconds of hold left since the drive went off
  Ref<Animator> animator_;
  bool animatorSearched_ = false;
};

}  // namespace engine
