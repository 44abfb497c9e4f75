/*
 * Turns an order bubble to the main camera and keeps its icon in step with what the customer is
 * buying. DelayLookAtCam leads to LookAtCamera, which shows the panel and hands over to
 * LookAtCameraUpdation; that last step can also be called alone to refresh direction and icon
 * without touching the panel.
 */
#include "game/selling/ItemImageLookAt.h"

#include "engine/graphics/SpriteRenderer.h"
#include "engine/graphics/Sprites.h"
#include "engine/scene/Camera.h"
#include "engine/scene/World.h"
#include "game/core/DataHandler.h"
#include "game/selling/CustomerMovement.h"

namespace {
constexpr float kLookDelay = 1.0f;  // seconds
}

void ItemImageLookAt::Reflect(engine::Reflector& r) {
  r.Field("item", item);
  r.Field("IconSprite", IconSprite);
  r.Field("cutomerMovement", cutomerMovement);
  r.Field("UIObject", UIObject);
}

void ItemImageLookAt::DelayLookAtCam() {
  Invoke("LookAtCamera", kLookDelay, [this] { LookAtCamera(); });
}

void ItemImageLookAt::LookAtCamera() {
  if (engine::GameObject* panel = UIObject.Get()) panel->SetActive(true);
  LookAtCameraUpdation();
}

void ItemImageLookAt::LookAtCameraUpdation() {
  engine::World* w = world();
  if (engine::Camera* camera = w ? engine::Camera::Main(*w) : nullptr)
    transform()->LookAt(camera->transform()->position());
  CustomerMovement* customer = cutomerMovement.Get();
  engine::SpriteRenderer* icon = IconSprite.Get();
  DataHandler* catalogue = DataHandler::Instance.get();
  // Tested after the turn, so a bubble lacking a customer, icon or catalogue still faces the
  // camera.
  if (!customer || !icon || !catalogue) return;
  // The catalogue names a built-in shape; a name that is none keeps the icon as it is
  // (asking every frame would repeat the renderer's complaint every frame).
  engine::SpriteShape shape;
  // Comparing names first skips the shape lookup when the icon is already right.
  if (const std::string* sprite = catalogue->ReturnItemSprite(customer->purchasing);
      sprite && !sprite->empty() && icon->sprite != *sprite && engine::FindSpriteShape(*sprite, shape))
    icon->SetSprite(*sprite);
}
