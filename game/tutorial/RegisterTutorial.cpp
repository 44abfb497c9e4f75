/*
 * Adds the tutorial's component types to the registry and enters the methods that content may call
 * into the Operations table. Each operation is stored for a component type under a method name,
 * and PointerArrow looks up that pair when it runs its OnReach calls. GroundArrow,
 * ManageGroundArrow and ButtonTutorials are added as components only and get no operations here.
 */
#include <utility>

#include "engine/ui/Operations.h"
#include "game/Registration.h"
#include "game/tutorial/ArrowController.h"
#include "game/tutorial/ButtonTutorials.h"
#include "game/tutorial/GameFlowManager.h"
#include "game/tutorial/GroundArrow.h"
#include "game/tutorial/LineController.h"
#include "game/tutorial/ManageGroundArrow.h"
#include "game/tutorial/PointerArrow.h"

namespace game {
void RegisterTutorialComponents(engine::ComponentRegistry& registry) {
  registry.Add<GameFlowManager>();
  registry.Add<ButtonTutorials>();
  registry.Add<LineController>();
  registry.Add<ArrowController>();
  registry.Add<GroundArrow>();
  registry.Add<ManageGroundArrow>();
  registry.Add<PointerArrow>();

  // Operations content may call by name (buttons, a pointer's OnReach).
  using engine::ui::Operations;
  Operations::Register<GameFlowManager>("MakeGameFlow", &GameFlowManager::MakeGameFlow);
  Operations::Register<GameFlowManager>("StartProcessAt", &GameFlowManager::StartProcessAt);
  Operations::Register<GameFlowManager>("StopGameFlow", &GameFlowManager::StopGameFlow);
  Operations::Register<GameFlowManager>("UpgradeProgressBar", &GameFlowManager::UpgradeProgressBar);
  // The string is the lookup key, spelled like the method; changing it means changing the content
  // that asks for it.
  Operations::Register<GameFlowManager>("SetCameraAndJoystcik", &GameFlowManager::SetCameraAndJoystcik);
  Operations::Register<ArrowController>("ChangeArrowEdge", &ArrowController::ChangeArrowEdge);
  Operations::Register<PointerArrow>("FollowTarget", &PointerArrow::FollowTarget);
  // Called by name, ReachTarget does not test the distance: it runs the OnReach calls at once and
  // then disables or destroys the arrow.
  Operations::Register<PointerArrow>("ReachTarget", &PointerArrow::ReachTarget);
  Operations::Register<PointerArrow>("CheckForErrors", &PointerArrow::CheckForErrors);
  // The methods share one signature, so one table of member pointers can hold them.
  // StartToSecondShop is listed too, although OperationForStep never returns it.
  const std::pair<const char*, LineController::TargetOperation> lineTargets[] = {
      {"StartToBillCounter", &LineController::StartToBillCounter},
      {"StartToItemRackCounter", &LineController::StartToItemRackCounter},
      {"StartToItemPickup", &LineController::StartToItemPickup},
      {"StartToItemDrop", &LineController::StartToItemDrop},
      {"StartToItemSale", &LineController::StartToItemSale},
      {"StartToItemMoneyCollection", &LineController::StartToItemMoneyCollection},
      {"StartToItemHireCashier", &LineController::StartToItemHireCashier},
      {"StartToShop1Rack2", &LineController::StartToShop1Rack2},
      {"StartToFreeItems", &LineController::StartToFreeItems},
      {"StartToHRHiring", &LineController::StartToHRHiring},
      {"StartToShop1Rack3", &LineController::StartToShop1Rack3},
      {"StartToNextShop", &LineController::StartToNextShop},
      {"StartToThirdShop", &LineController::StartToThirdShop},
      {"StartToSecondShop", &LineController::StartToSecondShop},
  };
  // A new target needs a row above to be callable by name and a case in OperationForStep to be
  // used by a step; neither brings the other.
  for (const auto& [name, operation] : lineTargets) Operations::Register<LineController>(name, operation);
}
}  // namespace game
