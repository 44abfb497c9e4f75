/*
 * Checks how UIManager writes amounts and how its labels follow the balances. A table covers the
 * static formatter; the other test wakes a manager on two labels, changes the balances, raises the
 * currency event and reads the labels back. That test's steps share one store and depend on their
 * order.
 */
#include <gtest/gtest.h>

#include "engine/prefs/MemoryPreferenceStore.h"
#include "engine/scene/World.h"
#include "engine/ui/Text.h"
#include "game/core/GameSession.h"
#include "game/core/GlobalData.h"
#include "game/core/GlobalEvents.h"
#include "game/ui/UIManager.h"

namespace {

TEST(UIManager, CurrencyLabelFormat) {
  struct Case {
    int amount;
    const char* text;
  };
  // Below 1000 the amount is written as it is, negatives included. From 1000 it is divided by 1000
  // and rounded to two decimals: 1999 gives 1.999, so $2.00K. There is no larger unit, hence
  // $2000.00K.
  const Case cases[] = {{0, "$0"},           {999, "$999"},         {-5, "$-5"},          {1000, "$1.00K"},
                        {1500, "$1.50K"},    {1999, "$2.00K"},      {123456, "$123.46K"}, {2000000, "$2000.00K"}};
  for (const Case& c : cases) EXPECT_EQ(UIManager::FormatCurrency(c.amount), c.text) << c.amount;
}

TEST(UIManager, LabelsFollowTheCurrencyTextEventAndFirstPlayZeroesCashOnce) {
  engine::MemoryPreferenceStore store;
  store.SetInt("Cash", 700);  // a stale value from before the first play
  engine::World world;
  world.SetPrefs(&store);
  game::AttachGameSession(world);
  auto label = [&](const char* name) {
    engine::GameObject* go = world.CreateObject(name);
    go->AddComponent<engine::ui::Text>();
    return go;
  };
  engine::GameObject* cash = label("Cash");
  engine::GameObject* diamonds = label("Diamonds");
  engine::GameObject* ui = world.CreateObject("UI");
  ui->SetActive(false);
  auto* manager = ui->AddComponent<UIManager>();
  manager->CashText = cash;
  manager->DiamondText = diamonds;  // no coins label: skipped
  ui->SetActive(true);
  EXPECT_EQ(store.GetInt("Cash"), 0);
  EXPECT_EQ(store.GetInt("FirstPlay"), 1);

  GlobalData::Cash = 1500;
  GlobalData::Diamond = 12;
  GlobalEvents::InvokeUpdateCurrencyText();
  EXPECT_EQ(cash->GetComponent<engine::ui::Text>()->text, "$1.50K");
  EXPECT_EQ(diamonds->GetComponent<engine::ui::Text>()->text, "$12");

  // A later manager leaves the balance alone: the first play happened.
  engine::GameObject* other = world.CreateObject("UI2");
  other->AddComponent<UIManager>();
  EXPECT_EQ(store.GetInt("Cash"), 1500);

  world.Destroy(ui);
  world.Step(1.0 / 60);
  // UI2 still listens but has no labels, so the old text shows that the destroyed manager was
  // unsubscribed.
  GlobalData::Cash = 10;
  GlobalEvents::InvokeUpdateCurrencyText();  // the destroyed manager no longer listens
  EXPECT_EQ(cash->GetComponent<engine::ui::Text>()->text, "$1.50K");
}

}  // namespace
