#pragma once
// The portal to the second world. Once the purchase zone it names has been bought ("Area" +
// the zone object's name is 1), the player standing in it fills a ring for timeToLoad seconds
// and then "SpaceScene" loads. Leaving empties and hides the ring but keeps what is left of
// the wait, so a second visit takes only the rest; the wait is not stored, and the portal
// fires once per load of the world (it switches itself off). BackWorld, for a button of the
// second world, loads the main world (build index 1).
//
// As the portal fires it stores returnPoint's place as the player's, so the main world comes
// back with the player beside the portal instead of inside it, where the wait would start
// over and send the player straight back.
#include "engine/scene/Component.h"
#include "engine/tween/TweenManager.h"

namespace engine {
class Collider;
}
namespace engine::ui {
class Image;
}

class EnterIntoNewWorld final : public engine::Behaviour {
  ENGINE_COMPONENT(EnterIntoNewWorld)

 public:
  static constexpr const char* kSecondWorld = "SpaceScene";
  static constexpr int kMainWorldIndex = 1;

  // ---- content ------------------------------------------------------------------------------
  // The zone whose purchase opens the portal; none: it never opens (the second world's way
  // back carries one for its button only).
  engine::Ref<engine::GameObject> lockedAreaReference;
  float timeToLoad = 3.0f;                       // seconds of standing in it; counts down
  engine::Ref<engine::ui::Image> fillImage;      // the ring
  engine::Ref<engine::GameObject> fillerObject;  // its holder, shown while waiting
  engine::Ref<engine::Transform> returnPoint;    // optional: where the player comes back

  void Reflect(engine::Reflector& r) override;
  void Start() override;
  void OnTriggerStay(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
  void OnDisable() override;

  // The portal works: its zone is named and bought.
  bool Open() const;
  void BackWorld();

 private:
  void SetFill(float amount);
  void Fire();

  engine::TweenHandle fill_;
  bool fired_ = false;
};
