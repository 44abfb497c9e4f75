// Delivery orders with the shipped delivery customer, player, camera rig and HUD: the hand-over
// from the player's pile, the order panel and its collect button, the countdown and time-out,
// the reward through the ledger, the walk out, the camera show that introduces him, and when
// the shop brings one in.
#include <gtest/gtest.h>

#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/input/Joystick.h"
#include "engine/nav/Navigation.h"
#include "engine/scene/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiQuery.h"
#include "engine/ui/WorldText.h"
#include "game/core/GlobalData.h"
#include "game/core/GlobalEvents.h"
#include "game/player/CameraFollow.h"
#include "game/player/LerpManager.h"
#include "game/player/PickupItems.h"
#include "game/player/StackManager.h"
#include "game/player/Stack_Controller.h"
#include "game/selling/CustomerManager.h"
#include "game/selling/DeliveryBoy.h"
#include "game/ui/UIManager.h"
#include "tests/support/GameWorld.h"

namespace {

constexpr double kFrame = testsupport::GameWorld::kFrame;
const glm::vec3 kSpot{4.0f, 0.0f, 2.0f};    // where he stands
const glm::vec3 kExit{0.0f, 0.0f, -12.0f};  // the shop's spawn point, his way out
const glm::vec3 kAway{-6.0f, 0.0f, -4.0f};  // a place for the player well outside his zone

const char* kGet = "HUD/Game/DeliveryOrderHud/SpeicalOrderPanel/GetButton";

std::string Vec(const glm::vec3& v) {
  return "[" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + "]";
}

struct OrderSetup {
  int afterStep = 14;  // DeliveryBoyAfterStep
  int storedStep = 0;  // the tutorial step in the store at load
  const char* accept = "Item";
};

std::string Scene(const OrderSetup& s) {
  return std::string(R"({"objects": [
    {"name": "Managers", "components": [
      {"type": "CompulsoryActivation", "customerManager": ["Shop1/Customers"]},
      {"type": "InstanceManager", "compulsoryactivation": "Managers", "uIManager": "HUD",
       "playerStack": "PlayerRig/Player", "playerMovement": "PlayerRig/Player", "customerManager": "Shop1/Customers"}]},
    {"name": "CoinsLedger", "components": [{"type": "_CoinsManager"}]},
    {"name": "Floor", "components": [{"type": "NavMeshSurface", "size": [40, 40]}]},
    {"name": "Shop1", "children": [
      {"name": "SpawnPoint", "position": )") +
         Vec(kExit) + R"(},
      {"name": "DeliverySpot", "position": )" +
         Vec(kSpot) + R"(},
      {"name": "Customers", "components": [{"type": "CustomerManager", "SpawnPoint": "Shop1/SpawnPoint",
        "TemplateAI": ["Customer"], "TemplateDeliveryBoy": "DeliveryBoy", "SpawnPointDeliveryBoy": "Shop1/DeliverySpot",
        "OffsetAtX": 0, "OffsetAtZ": 10, "TimeToActiveDeliveryBoy": 15, "TimeBetweenDeliveryBoys": 120,
        "DeliveryBoyAfterStep": )" +
         std::to_string(s.afterStep) + R"(}]}
    ]},
    {"prefab": "Player", "position": )" +
         Vec(kAway) + R"(},
    {"prefab": "CameraRig", "position": [0, 0, -14], "components": {"CameraFollow": {"target": "PlayerRig/Player"}}},
    {"prefab": "HUD"}
  ]})";
}

struct OrderWorld : testsupport::GameWorld {
  CustomerManager* spawner = nullptr;
  engine::GameObject* player = nullptr;
  Stack_Controller* pile = nullptr;
  UIManager* ui = nullptr;
  OrderSetup setup;

  explicit OrderWorld(const OrderSetup& s = {}) : GameWorld(21), setup(s) {
    prefs.SetInt("currentStepNumber", s.storedStep);
    prefs.SetInt("Cash", 1000);
    const std::string text = Scene(s);
    EXPECT_TRUE(LoadText(text.c_str(), "delivery-scene.json")) << error;
    EXPECT_TRUE(world.GetModule<engine::Navigation>()->Build(world));
    spawner = world.Find("Shop1/Customers")->GetComponent<CustomerManager>();
    player = world.Find("PlayerRig/Player");
    pile = player->GetComponent<Stack_Controller>();
    ui = world.Find("HUD")->GetComponent<UIManager>();
    Step(2);
  }

  static Helper::ItemType Kind(const std::string& name) {
    return name == "Item2" ? Helper::ItemType::Item2 : Helper::ItemType::Item;
  }

  // The order as the shop brings it in; the camera show is let run out.
  DeliveryBoy* Bring() {
    spawner->InitDeliveryBoy();
    if (DeliveryBoy* boy = Boy()) boy->AcceptType = Kind(setup.accept);
    StepSeconds(2.5);
    return Boy();
  }
  DeliveryBoy* Boy() const { return DeliveryBoy::Instance.get(); }

  // Puts `kinds` on the player's pile, bottom first, as a machine hands goods over.
  void Load(const std::vector<Helper::ItemType>& kinds) {
    std::vector<Helper::StackData> station(1);
    station[0].offsetY = 0.3f;
    for (auto it = kinds.rbegin(); it != kinds.rend(); ++it) {
      engine::GameObject* item = world.CreateObject("Good");
      item->transform()->SetPosition(kAway + glm::vec3(1, 0, 0));
      item->AddComponent<PickupItems>()->ItemType = *it;
      station[0].items.push_back(item);
    }
    for (size_t i = 0; i < kinds.size(); ++i)
      StackManager::Instance()->SaleStackToPlayer(player, station, Helper::WorldSpace::Global, 0.5f);
  }
  int Carried() const { return static_cast<int>(pile->stackData[0].items.size()); }

  void Enter() { player->transform()->SetPosition(kSpot + glm::vec3(0.0f, 0.0f, -0.6f)); }
  void LeaveZone() { player->transform()->SetPosition(kAway); }

  bool PanelShown() const { return ui->SpeicalOrderPanel && ui->SpeicalOrderPanel->activeInHierarchy(); }
  bool SpecialButtonShown() const { return ui->MainSpecialButton && ui->MainSpecialButton->activeInHierarchy(); }
  bool CollectPressable() const {
    const engine::ui::Button* b = ui->GetButton ? ui->GetButton->GetComponent<engine::ui::Button>() : nullptr;
    return b && b->clickable();
  }
  std::string Label(const char* path) const {
    std::string out, err;
    EXPECT_TRUE(engine::ui::ReadText(world, path, out, err)) << err;
    return out;
  }
  int Cash() const { return prefs.GetInt("Cash", 0); }

  // Steps until done() or `seconds`; the game time it took (or -1).
  double StepUntil(const std::function<bool()>& done, double seconds) {
    const double start = world.time().time;
    for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
      if (done()) return world.time().time - start;
      Step(1);
    }
    return done() ? world.time().time - start : -1.0;
  }
};

TEST(DeliveryOrderTexts, CountAndCountdownFormats) {
  EXPECT_EQ(DeliveryBoy::CountText(0, 25), "0 / 25 ");
  EXPECT_EQ(DeliveryBoy::CountText(25, 25), "25 / 25 ");
  struct Case {
    float left;
    const char* text;
  };
  const Case cases[] = {{180.0f, "3 min 0 sec"}, {125.4f, "2 min 5 sec"}, {59.6f, "0 min 60 sec"},
                        {10.0f, "0 min 10 sec"}, {0.4f, "0 min 0 sec"},   {-0.01f, "0 min 0 sec"}};
  for (const Case& c : cases) EXPECT_EQ(DeliveryBoy::CountdownText(c.left), c.text) << c.left;
}

TEST(DeliveryOrder, SetUpShowsTheOrderAndTheCountdownRunsOnEveryLabel) {
  OrderWorld w;
  DeliveryBoy* boy = w.Bring();
  ASSERT_NE(boy, nullptr);
  EXPECT_GE(boy->coinCash, 300);
  EXPECT_LT(boy->coinCash, 400);
  EXPECT_EQ(w.Label("HUD/Game/DeliveryOrderHud/SpeicalOrderPanel/CashInOrderText"), std::to_string(boy->coinCash));
  EXPECT_EQ(w.Label("HUD/Game/DeliveryOrderHud/SpeicalOrderPanel/OrderText"), "0 / 25 ");
  EXPECT_EQ(boy->OrderStatusText->text, "0 / 25 ");
  EXPECT_TRUE(boy->TimerPanel->activeSelf());
  EXPECT_TRUE(w.SpecialButtonShown());
  EXPECT_FALSE(w.PanelShown());
  EXPECT_FLOAT_EQ(w.ui->ProgressBar->fillAmount, 0.0f);

  // Down to 125.4 s left (to a frame), read the same on all three labels.
  w.StepSeconds(boy->tempTimeForOrder - 125.4);
  EXPECT_NEAR(boy->tempTimeForOrder, 125.4f, 0.02f);
  const std::string expected = DeliveryBoy::CountdownText(boy->tempTimeForOrder);
  EXPECT_EQ(expected, "2 min 5 sec");
  EXPECT_EQ(boy->TimerText->text, expected);
  EXPECT_EQ(w.Label("HUD/Game/DeliveryOrderHud/SpeicalOrderPanel/TimerText"), expected);
  EXPECT_EQ(w.Label("HUD/Game/DeliveryOrderHud/MainSpecialButton/MainTimerText"), expected);
}

TEST(DeliveryOrder, TwentyFiveGoodsFillTheOrderInAboutOnePointTwoFiveSecondsAndOnlyThenCanItBeCollected) {
  OrderWorld w;
  DeliveryBoy* boy = w.Bring();
  ASSERT_NE(boy, nullptr);
  w.Load(std::vector<Helper::ItemType>(30, Helper::ItemType::Item));
  w.Step(40);  // the goods land on the pile
  ASSERT_EQ(w.Carried(), 30);
  const int cashBefore = w.Cash();
  std::string error;

  w.Enter();
  const double start = w.world.time().time;
  ASSERT_GE(w.StepUntil([&] { return boy->delivered() == 24; }, 5.0), 0.0);
  EXPECT_TRUE(w.PanelShown());
  // One short: the button is there but refuses, and nothing is paid.
  EXPECT_FALSE(w.CollectPressable());
  EXPECT_FALSE(engine::ui::PressButton(w.world, kGet, error));
  ASSERT_GE(w.StepUntil([&] { return boy->isOrderFill; }, 5.0), 0.0);
  // One good every 0.05 s from the frame he first sees the player: 25 x 0.05 s.
  EXPECT_NEAR(w.world.time().time - start, 25 * DeliveryBoy::kHandOverSeconds, 0.05);
  EXPECT_EQ(w.Carried(), 5);  // exactly MaxOrderItem left the pile
  EXPECT_EQ(boy->delivered(), 25);
  EXPECT_TRUE(w.CollectPressable());
  EXPECT_EQ(w.Label("HUD/Game/DeliveryOrderHud/SpeicalOrderPanel/OrderText"), "25 / 25 ");
  w.StepSeconds(0.2);
  EXPECT_FLOAT_EQ(w.ui->ProgressBar->fillAmount, 1.0f);
  // The countdown has stopped.
  const float left = boy->tempTimeForOrder;
  w.StepSeconds(1.0);
  EXPECT_FLOAT_EQ(boy->tempTimeForOrder, left);
  EXPECT_EQ(w.Cash(), cashBefore);

  ASSERT_TRUE(engine::ui::PressButton(w.world, kGet, error)) << error;
  w.Step(1);
  EXPECT_EQ(w.Cash(), cashBefore + boy->coinCash);
  EXPECT_FALSE(w.PanelShown());
  EXPECT_EQ(boy->CustomerCurrentStep, Helper::CurrentStep::OnExit);
}

TEST(DeliveryOrder, TheCollectButtonCannotBePressedBeforeTheOrderIsComplete) {
  OrderWorld w;
  DeliveryBoy* boy = w.Bring();
  ASSERT_NE(boy, nullptr);
  w.Load(std::vector<Helper::ItemType>(24, Helper::ItemType::Item));
  w.Step(40);
  const int cashBefore = w.Cash();
  w.Enter();
  w.StepSeconds(2.0);
  ASSERT_EQ(boy->delivered(), 24);
  EXPECT_TRUE(w.PanelShown());
  EXPECT_FALSE(w.CollectPressable());
  std::string error;
  EXPECT_FALSE(engine::ui::PressButton(w.world, kGet, error));
  // Even the event raised by anything else pays nothing for an order not complete.
  GlobalEvents::InvokeCoinsFromSpecialOrder();
  w.Step(2);
  EXPECT_EQ(w.Cash(), cashBefore);
  EXPECT_FALSE(boy->paid());
  EXPECT_FALSE(boy->isOrderFill);
  EXPECT_EQ(boy->CustomerCurrentStep, Helper::CurrentStep::OnEnter);
}

TEST(DeliveryOrder, LeavingStopsTheHandOverAndComingBackGoesOnFromTheCount) {
  OrderWorld w;
  DeliveryBoy* boy = w.Bring();
  ASSERT_NE(boy, nullptr);
  w.Load(std::vector<Helper::ItemType>(20, Helper::ItemType::Item));
  w.Step(40);
  w.Enter();
  w.StepUntil([&] { return boy->delivered() >= 6; }, 3.0);
  w.LeaveZone();
  w.Step(2);
  const int count = boy->delivered();
  EXPECT_GE(count, 6);
  EXPECT_FALSE(boy->handingOver());
  EXPECT_FALSE(w.PanelShown());
  w.StepSeconds(1.0);
  EXPECT_EQ(boy->delivered(), count);
  EXPECT_EQ(w.Carried(), 20 - count);

  w.Enter();
  w.StepSeconds(1.5);
  EXPECT_EQ(boy->delivered(), 20);  // all he was given: the rest of the pile
  EXPECT_EQ(w.Carried(), 0);
  EXPECT_EQ(w.Label("HUD/Game/DeliveryOrderHud/SpeicalOrderPanel/OrderText"), "20 / 25 ");
  EXPECT_FALSE(boy->isOrderFill);
  EXPECT_FALSE(w.CollectPressable());
}

TEST(DeliveryOrder, AGoodOfAnotherKindOnTopStopsTheHandOver) {
  OrderWorld w;
  DeliveryBoy* boy = w.Bring();
  ASSERT_NE(boy, nullptr);
  // Bottom first: 3 of his kind, one Item2, then 4 of his kind on top.
  std::vector<Helper::ItemType> kinds(3, Helper::ItemType::Item);
  kinds.push_back(Helper::ItemType::Item2);
  kinds.insert(kinds.end(), 4, Helper::ItemType::Item);
  w.Load(kinds);
  w.Step(40);
  w.ui->ShowPlayerMaxTag(true);  // as a machine leaves it over a full pile
  w.Enter();
  w.StepSeconds(1.5);
  // The panel opens where the carry tag sits: the tag goes.
  EXPECT_TRUE(w.PanelShown());
  EXPECT_FALSE(w.ui->PlayerMaxTagShown());
  EXPECT_EQ(boy->delivered(), 4);
  EXPECT_EQ(w.Carried(), 4);
  EXPECT_FALSE(boy->handingOver());
  const PickupItems* top = w.pile->stackData[0].items.back()->GetComponent<PickupItems>();
  EXPECT_EQ(top->ItemType, Helper::ItemType::Item2);
}

TEST(DeliveryOrder, TheHandOverLowersThePileOnlyForTheKindsThatLowerIt) {
  struct Case {
    const char* accept;
    bool lowers;
  };
  for (const Case c : {Case{"Item", true}, Case{"Item2", false}}) {
    SCOPED_TRACE(c.accept);
    OrderWorld w({14, 0, c.accept});
    DeliveryBoy* boy = w.Bring();
    ASSERT_NE(boy, nullptr);
    ASSERT_EQ(boy->AcceptType, OrderWorld::Kind(c.accept));
    // A finger held on the screen keeps the column's base still (it shakes while untouched).
    w.input->QueueTouchDown(1, 270.0f, 700.0f);
    // One good of another kind at the bottom keeps the pile from emptying.
    std::vector<Helper::ItemType> kinds{Helper::ItemType::Item3};
    kinds.insert(kinds.end(), 5, boy->AcceptType);
    w.Load(kinds);
    w.Step(40);
    LerpManager* column = w.pile->lerpManager.Get();
    auto markerHeight = [&] { return column->Target->transform()->position().y - column->StartPoint->position().y; };
    const float heightBefore = markerHeight();
    ASSERT_NEAR(heightBefore, 6 * w.pile->stackData[0].offsetY, 0.05f);
    const float distanceBefore = w.pile->stackData[0].distanceY;
    w.Enter();
    w.StepSeconds(1.0);
    ASSERT_EQ(boy->delivered(), 5);
    const float height = markerHeight();
    const float spacing = w.pile->stackData[0].offsetY;
    if (c.lowers) {
      EXPECT_NEAR(height, heightBefore - 5 * spacing, 0.05f);
      EXPECT_NEAR(w.pile->stackData[0].distanceY, distanceBefore - 5 * spacing, 1e-4f);
    } else {
      EXPECT_NEAR(height, heightBefore, 0.05f);
      EXPECT_FLOAT_EQ(w.pile->stackData[0].distanceY, distanceBefore);
    }
    EXPECT_EQ(w.pile->stackCount, 1);
  }
}

TEST(DeliveryOrder, TimeOutLosesTheRewardAndHeLeavesAngryAndIsGoneAtTheExit) {
  OrderWorld w;
  DeliveryBoy* boy = w.Bring();
  ASSERT_NE(boy, nullptr);
  w.Load(std::vector<Helper::ItemType>(10, Helper::ItemType::Item));
  w.Step(40);
  w.Enter();
  w.StepSeconds(1.0);
  ASSERT_EQ(boy->delivered(), 10);
  const int cashBefore = w.Cash();
  engine::Ref<engine::GameObject> him(boy->gameObject());

  w.StepSeconds(boy->tempTimeForOrder - 0.1);
  EXPECT_TRUE(w.SpecialButtonShown());
  w.StepSeconds(0.2);
  ASSERT_TRUE(him);
  EXPECT_TRUE(boy->isOrderFill);
  EXPECT_EQ(boy->CustomerCurrentStep, Helper::CurrentStep::OnExit);
  EXPECT_TRUE(boy->AngryEmoji->activeSelf());
  EXPECT_FALSE(boy->HappyEmoji->activeSelf());
  EXPECT_FALSE(boy->TimerPanel->activeSelf());
  EXPECT_FALSE(w.SpecialButtonShown());
  EXPECT_FALSE(w.CollectPressable());
  GlobalEvents::InvokeCoinsFromSpecialOrder();
  // He walks out with the goods; nothing is paid on the way or at the exit.
  w.StepUntil([&] { return !him; }, 20.0);
  EXPECT_FALSE(him) << "he should be gone at the exit";
  EXPECT_EQ(w.Cash(), cashBefore);
  EXPECT_EQ(DeliveryBoy::Instance.get(), nullptr);
  EXPECT_FALSE(w.PanelShown());
  EXPECT_FALSE(w.SpecialButtonShown());
}

TEST(DeliveryOrder, TheRewardIsPaidExactlyOnceAndHeWalksOutHappy) {
  OrderWorld w;
  DeliveryBoy* boy = w.Bring();
  ASSERT_NE(boy, nullptr);
  w.Load(std::vector<Helper::ItemType>(25, Helper::ItemType::Item));
  w.Step(40);
  w.Enter();
  w.StepSeconds(2.0);
  ASSERT_TRUE(boy->isOrderFill);
  const int cashBefore = w.Cash();
  const int reward = boy->coinCash;
  engine::Ref<engine::GameObject> him(boy->gameObject());
  std::string error;
  ASSERT_TRUE(engine::ui::PressButton(w.world, kGet, error)) << error;
  // A second raise in the same frame, and one while he walks out, pay nothing more.
  GlobalEvents::InvokeCoinsFromSpecialOrder();
  w.Step(1);
  EXPECT_EQ(w.Cash(), cashBefore + reward);
  EXPECT_FALSE(engine::ui::PressButton(w.world, kGet, error));
  GlobalEvents::InvokeCoinsFromSpecialOrder();
  // Walking past the player again shows nothing and takes nothing.
  w.LeaveZone();
  w.Step(2);
  w.Enter();
  w.Step(2);
  EXPECT_FALSE(w.PanelShown());
  EXPECT_TRUE(w.SpecialButtonShown());  // until he is out
  EXPECT_TRUE(boy->HappyEmoji->activeSelf());
  EXPECT_FALSE(boy->AngryEmoji->activeSelf());
  w.StepUntil([&] { return !him; }, 20.0);
  EXPECT_FALSE(him);
  EXPECT_FALSE(w.SpecialButtonShown());
  EXPECT_EQ(w.Cash(), cashBefore + reward);
}

TEST(DeliveryOrder, TheCameraShowGoesToHimHoldsAndGivesTheControlsBack) {
  OrderWorld w;
  engine::Transform* rig = engine::Camera::Main(w.world)->transform()->parent();
  CameraFollow* follow = rig->gameObject()->GetComponent<CameraFollow>();
  engine::Joystick* stick = w.world.FindAny("HUD/Game/JoystickPanel")->GetComponent<engine::Joystick>();
  w.input->SetStick(0.0f, 1.0f);
  w.Step(2);
  ASSERT_GT(stick->Vertical(), 0.5f);
  const glm::vec3 before = rig->position();

  w.spawner->InitDeliveryBoy();
  w.Step(1);
  EXPECT_FALSE(follow->enabled());
  EXPECT_FALSE(w.ui->JoystickPanel->activeSelf());
  EXPECT_FLOAT_EQ(stick->Vertical(), 0.0f);
  EXPECT_TRUE(w.spawner->cameraShowRunning());
  EXPECT_EQ(w.spawner->CacheCameraPosition, before);
  w.input->SetStick(0.0f, 0.0f);

  w.StepSeconds(0.75 + 0.3);  // arrived, holding
  EXPECT_NEAR(rig->position().x, kSpot.x - 0.0f, 1e-3f);
  EXPECT_NEAR(rig->position().z, kSpot.z - 10.0f, 1e-3f);
  EXPECT_FALSE(follow->enabled());
  EXPECT_FALSE(w.ui->JoystickPanel->activeSelf());
  // The rest of the hold and the way back: 0.45 + 0.75 s.
  const double back = w.StepUntil([&] { return !w.spawner->cameraShowRunning(); }, 3.0);
  EXPECT_NEAR(back, 0.45 + 0.75, 0.05);
  EXPECT_LT(glm::distance(rig->position(), before), 0.2f);
  EXPECT_TRUE(follow->enabled());
  EXPECT_TRUE(w.ui->JoystickPanel->activeSelf());
  w.input->SetStick(1.0f, 0.0f);
  w.Step(2);
  EXPECT_GT(stick->Horizontal(), 0.5f);  // steering again
}

TEST(DeliveryOrderStart, TheShopBringsOneInFifteenSecondsAfterTheGateStepAndTheNextAfterTheRest) {
  OrderWorld w({14, 13});
  w.StepSeconds(30.0);
  EXPECT_EQ(w.Boy(), nullptr) << "not before the gate step";
  w.prefs.SetInt("currentStepNumber", 14);
  w.StepSeconds(14.5);
  EXPECT_EQ(w.Boy(), nullptr);
  w.StepSeconds(0.6);
  DeliveryBoy* first = w.Boy();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->gameObject()->transform()->position(), kSpot);
  EXPECT_EQ(w.spawner->initBoy.Get(), first->gameObject());

  // One at a time: the running order's time passes with no second one (cut to 5 s here).
  first->tempTimeForOrder = 5.0f;
  engine::Ref<engine::GameObject> him(first->gameObject());
  w.StepUntil([&] { return !him; }, 30.0);
  ASSERT_FALSE(him) << "the first order timed out and he left";
  EXPECT_EQ(w.Boy(), nullptr);
  w.StepSeconds(119.0);
  EXPECT_EQ(w.Boy(), nullptr);
  w.StepSeconds(1.5);
  EXPECT_NE(w.Boy(), nullptr);
  EXPECT_EQ(w.spawner->deliveryOrdersStarted, 2);
}

TEST(DeliveryOrderStart, APanelOverTheGameScreenOrSteeringHoldsTheCount) {
  OrderWorld w({14, 14});
  w.StepSeconds(10.0);
  // A full-screen panel hides the game screen: the count waits.
  w.ui->CanvasUI->SetActive(false);
  w.StepSeconds(30.0);
  EXPECT_EQ(w.Boy(), nullptr);
  w.ui->CanvasUI->SetActive(true);
  // The upgrade panel opens over it with the joystick hidden.
  w.ui->PlayerUpdatePanel->SetActive(true);
  w.StepSeconds(30.0);
  EXPECT_EQ(w.Boy(), nullptr);
  w.ui->PlayerUpdatePanel->SetActive(false);
  // Steering holds it too: the show would take the stick out of the player's hand.
  w.input->SetStick(1.0f, 0.0f);
  w.StepSeconds(30.0);
  EXPECT_EQ(w.Boy(), nullptr);
  w.input->SetStick(0.0f, 0.0f);
  w.StepSeconds(4.5);
  EXPECT_EQ(w.Boy(), nullptr);
  w.StepSeconds(0.7);
  EXPECT_NE(w.Boy(), nullptr);
}

TEST(DeliveryOrderStart, AShopWithoutAGateStepNeverBringsOne) {
  OrderWorld w({-1, 20});
  w.StepSeconds(60.0);
  EXPECT_EQ(w.Boy(), nullptr);
  EXPECT_EQ(w.spawner->deliveryOrdersStarted, 0);
}

}  // namespace
