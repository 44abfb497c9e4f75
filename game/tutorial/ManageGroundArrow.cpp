#include "game/tutorial/ManageGroundArrow.h"

#include "engine/core/Log.h"
#include "game/tutorial/TutorialSteps.h"

void ManageGroundArrow::Reflect(engine::Reflector& r) {
  r.Field("checkedObject", checkedObject);
  r.Field("checkedObject1", checkedObject1);
  r.Field("activateObject", activateObject);
}

void ManageGroundArrow::Update() {
  engine::GameObject* marker = activateObject.Get();
  if (!marker) return;
  // A checked object the scene left empty counts as a missing target: the marker stays off.
  const engine::GameObject* first = checkedObject.Get();
  const engine::GameObject* second = checkedObject1.Get();
  const bool show = first && second && !first->activeInHierarchy() && second->activeInHierarchy() &&
                    TutorialSteps::StoredStep() != kHiddenAtStep;
  if (show) engine::Log::Info("Arrow True");
  if (marker->activeSelf() != show) marker->SetActive(show);
}
