#include "game/tutorial/GroundArrow.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/tutorial/ArrowController.h"
#include "game/tutorial/TutorialSteps.h"

void GroundArrow::Reflect(engine::Reflector& r) {
  r.Field("offset", offset);
  r.Field("arrow", arrow);
  r.Field("arrowController", arrowController);
  r.Field("line", line);
  r.Field("canDraw", canDraw);
}

void GroundArrow::Awake() {
  if (!instance) instance = this;
  if (engine::World* w = world())
    if (engine::GameObject* body = w->FindWithTag("Player")) player = body->transform();
}

void GroundArrow::Update() {
  const int step = TutorialSteps::StoredStep();
  if (!TutorialSteps::Inside(*world(), step)) return;
  // Where the player stands: the body's world position. (The player's body is a child of its
  // rig here, so its local position is an offset from the rig, not a place in the shop.)
  // Placed first, then turned, so it faces the object from where it is drawn.
  if (engine::Transform* body = player.Get()) transform()->SetPosition(body->position() + offset);
  if (engine::GameObject* object = TutorialSteps::ObjectOf(*world(), step))
    transform()->LookAt(object->transform()->position());
}
