/*
 * Shows the save-failure strip and decides when it is due. SaveNoticeWatch::Update is polled with
 * the store's state and calls ShowSaveNotice on the first poll that finds the store not saving.
 * ShowSaveNotice builds its objects once, then reuses them by name, changing the text and hiding
 * the strip again after a delay.
 */
#include "app/SaveNotice.h"

#include "engine/prefs/PreferenceStore.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace app {

void ShowSaveNotice(engine::World& world, const std::string& text) {
  engine::GameObject* root = world.FindAny("SaveNotice");
  if (!root) {
    root = world.CreateObject("SaveNotice");
    // The root has to outlive a scene load, since later calls look it up by name and the hide
    // timer may still be running.
    root->MarkPersistent();
    auto* canvas = root->AddComponent<engine::ui::Canvas>();
    canvas->sortOrder = 10000;  // over the game's own panels
    engine::GameObject* strip = world.CreateObject("Strip", root->transform());
    auto* rect = strip->AddComponent<engine::ui::RectTransform>();
    // Both anchors lie on the top edge, so the width follows the parent: sizeDelta.x of -16 leaves
    // a margin of 8 on each side, and a parent 540 wide gives a strip of 524.
    rect->anchorMin = {0.0f, 1.0f};
    rect->anchorMax = {1.0f, 1.0f};
    rect->pivot = {0.5f, 1.0f};
    rect->anchoredPosition = {0.0f, -8.0f};
    rect->sizeDelta = {-16.0f, 84.0f};
    auto* background = strip->AddComponent<engine::ui::Image>();
    background->color = {0.55f, 0.08f, 0.08f, 0.92f};
    background->raycastTarget = false;
    auto* label = strip->AddComponent<engine::ui::Text>();
    label->fontSize = 22.0f;
    label->color = {1.0f, 1.0f, 1.0f, 1.0f};
    label->alignment = engine::ui::TextAnchor::MiddleCenter;
    label->raycastTarget = false;
  }
  // Looked up by path whether the strip was just built or already there, so the text is set in one
  // place for both cases.
  engine::GameObject* strip = world.FindAny("SaveNotice/Strip");
  if (auto* label = strip ? strip->GetComponent<engine::ui::Text>() : nullptr) label->text = text;
  root->SetActive(true);
  // The timer holds a Ref and not a raw pointer, because the object may be gone by the time it
  // fires; Get is tested for that.
  engine::Ref<engine::GameObject> shown(root);
  world.tweens().DelayedCall(
      kSaveNoticeSeconds,
      [shown] {
        if (engine::GameObject* go = shown.Get()) go->SetActive(false);
      },
      /*realTime=*/true);
}

}  // namespace app

namespace app {

// Works on the change of state, not on the state: polls reading failing, failing, saving, failing
// show two notices, at the first and the last. While said_ is set, a changed saveProblem is not
// shown.
void SaveNoticeWatch::Update(engine::World& world, const engine::PreferenceStore& store) {
  const bool saving = store.saving();
  if (saving) {
    said_ = false;
    return;
  }
  if (said_) return;
  said_ = true;
  ShowSaveNotice(world, "Progress is not being saved: " + store.saveProblem() + ".");
}

}  // namespace app
