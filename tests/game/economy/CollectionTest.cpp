// Collecting a pile: notes paid one at a time into the cash balance through the hub event,
// top note first; leaving stops at once and the notes left keep their slots; the count saved
// on pause, resume and quit restores exactly what lies on the pile; the starter pile at the
// door pays the starting cash once; the tutorial's hooks on entering and emptying.
#include <string>

#include "engine/content/ContentLibrary.h"
#include "engine/core/Log.h"
#include "game/GameModule.h"
#include "game/core/ConfigAssets.h"
#include "engine/ui/Text.h"
#include "game/tutorial/GameFlowManager.h"
#include "game/ui/UIManager.h"
#include "tests/game/economy/EconomyFixture.h"

namespace economy_test {
namespace {

using Helper::CurrencyTypes;

class CollectionTest : public ::testing::Test {
 protected:
  void Listen() {
    GlobalEvents::Current()->OnCurrencyAddition += GlobalEvents::CurrencyHandler::Of<&AdditionLog::Record>();
  }
  engine::MemoryPreferenceStore store_;
};

TEST_F(CollectionTest, ThePlayerCollectsTheWholePileOneNoteAtATimeIntoCash) {
  EconomyWorld w(store_);
  Listen();
  for (int i = 0; i < 4; ++i) w.generator->AddCash(1);
  w.Settle();
  store_.SetInt("Cash", 40);
  w.Enter();
  w.Step(2);  // the zone reports the player at the next physics step
  ASSERT_TRUE(w.collector->triggered);
  EXPECT_NEAR(w.collector->collectionTime, 0.1f / 4.0f, 1e-6f);
  EXPECT_LT(AdditionLog::seen.size(), 4u) << "one note at a time, not the pile at once";
  w.StepSeconds(0.3);
  ASSERT_EQ(AdditionLog::seen.size(), 4u);
  for (const auto& [type, amount] : AdditionLog::seen) {
    EXPECT_EQ(type, CurrencyTypes::Cash);
    EXPECT_EQ(amount, 150);
  }
  EXPECT_EQ(GlobalData::Cash, 40 + 600) << "the ledger applied every note";
  EXPECT_EQ(w.Clinks(), 4u) << "one clink per note";
  EXPECT_EQ(w.generator->notesOnPile(), 0);
  EXPECT_EQ(w.generator->totalCash, 0);
  EXPECT_EQ(w.generator->maxStackNum, 10);
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(w.Note(i)->activeSelf()) << "note " << i << " back in the pool";
  EXPECT_FALSE(w.collector->IsInvoking()) << "an emptied pile stops collecting by itself";
  // The emptied pile starts again on the first slot with the first note of the pool.
  w.generator->AddCash(1);
  w.Settle();
  EXPECT_EQ(w.generator->cashGenerated.front().Get(), w.Note(0));
  ExpectNear(w.Note(0)->transform()->position(), w.Slot(0), 1e-4f, "first slot");
}

TEST_F(CollectionTest, AWholePileIsCollectedInATenthOfASecondHoweverManyNotesItHolds) {
  // Twelve notes: one every 1/120 s, two in each 1/60 s frame.
  EconomyWorld w(store_, PileSettings{.capacity = 12, .pool = 12});
  Listen();
  for (int i = 0; i < 12; ++i) w.generator->AddCash(1);
  w.Settle();
  ASSERT_EQ(w.generator->notesOnPile(), 12);
  w.Enter();
  for (int i = 0; i < 10 && !w.collector->IsInvoking(); ++i) w.Step();
  ASSERT_TRUE(w.collector->IsInvoking()) << "the zone never saw the player";
  EXPECT_NEAR(w.collector->collectionTime, 0.1f / 12.0f, 1e-6f);
  w.Step(5);
  EXPECT_EQ(w.generator->notesOnPile(), 2) << "two notes a frame, top first, not all at once";
  w.Step();
  EXPECT_EQ(w.generator->notesOnPile(), 0) << "the whole pile 0.1 s after the player stepped on it";
  EXPECT_EQ(AdditionLog::seen.size(), 12u);
  EXPECT_EQ(GlobalData::Cash, 12 * 150);
  w.Step();
  EXPECT_FALSE(w.collector->IsInvoking()) << "the next step found the pile empty and stopped";
}

TEST_F(CollectionTest, NotesGoTopFirstAtTheValueOfTheLastPayment) {
  EconomyWorld w(store_);
  Listen();
  w.generator->AddCash(20);  // six notes worth 150 together
  w.Settle();
  w.Enter();
  w.StepSeconds(0.5);
  ASSERT_EQ(AdditionLog::seen.size(), 6u);
  for (const auto& entry : AdditionLog::seen) EXPECT_EQ(entry.second, 25);
  EXPECT_EQ(GlobalData::Cash, 150);
}

TEST_F(CollectionTest, EnteringAnEmptyPileSchedulesNothing) {
  EconomyWorld w(store_);
  w.Enter();
  w.Step(3);
  EXPECT_FALSE(w.collector->IsInvoking());
  EXPECT_FALSE(w.collector->triggered);
  EXPECT_EQ(w.collector->cashParent.Get(), w.player->transform()->Find("Object")->gameObject());
  EXPECT_EQ(GlobalData::DoorCoins, 1) << "any pile counts as the starter cash found";
  EXPECT_EQ(GlobalData::DoorCoinsCollect, 1);
}

// Leaves after the first notes were paid; returns the notes left.
int CollectPartly(EconomyWorld& w) {
  w.Enter();
  while (AdditionLog::seen.size() < 3) w.Step();
  w.Leave();
  w.Step(2);
  return w.generator->notesOnPile();
}

TEST_F(CollectionTest, LeavingStopsAtOnceAndTheNextPaymentTakesTheSlotJustFreed) {
  EconomyWorld w(store_);
  Listen();
  for (int i = 0; i < 10; ++i) w.generator->AddCash(1);
  w.Settle();
  const int left = CollectPartly(w);
  ASSERT_GT(left, 0);
  ASSERT_LT(left, 10);
  const size_t paid = AdditionLog::seen.size();
  EXPECT_EQ(static_cast<int>(paid), 10 - left);
  EXPECT_FALSE(w.collector->triggered);
  EXPECT_FALSE(w.collector->IsInvoking());
  w.StepSeconds(1.0);
  EXPECT_EQ(AdditionLog::seen.size(), paid) << "nothing paid after leaving";
  EXPECT_EQ(w.generator->notesOnPile(), left);
  // The notes taken were the top ones; what is left lies untouched on its slots.
  for (int j = 0; j < 10; ++j) {
    EXPECT_EQ(w.Note(j)->activeSelf(), j < left) << "note " << j;
    if (j < left) ExpectNear(w.Note(j)->transform()->position(), w.Slot(j), 1e-4f, "note " + std::to_string(j));
  }
  EXPECT_EQ(w.generator->cashCount, left);
  EXPECT_EQ(w.generator->maxStackNum, 10 - left);
  EXPECT_EQ(w.generator->totalCash, 150 * left) << "the value left is what the notes left will pay";
  // The next payment lands on the first free slot with the next free note of the pool.
  w.generator->AddCash(1);
  w.Settle();
  EXPECT_EQ(w.generator->cashGenerated.back().Get(), w.Note(left));
  ExpectNear(w.Note(left)->transform()->position(), w.Slot(left), 1e-4f, "the freed slot");
  for (int j = 0; j < left; ++j) EXPECT_TRUE(w.Note(j)->activeSelf());
  EXPECT_EQ(w.generator->collectionAmountPerNote, 150);
}

TEST_F(CollectionTest, APartlyCollectedPileKeepsTheValueItsNotesWillPay) {
  EconomyWorld w(store_);
  Listen();
  w.generator->AddCash(20);  // six notes, 25 each
  w.Settle();
  const int left = CollectPartly(w);
  ASSERT_GT(left, 0);
  EXPECT_EQ(w.generator->totalCash, 25 * left) << "each note took its 25 with it";
  w.generator->AddCash(20);  // fills the layer again, 150 more
  w.Settle();
  EXPECT_EQ(w.generator->notesOnPile(), 6);
  EXPECT_EQ(w.generator->collectionAmountPerNote, (25 * left + 150) / 6);
  w.Enter();
  w.StepSeconds(0.5);
  int paid = 0;
  for (const auto& entry : AdditionLog::seen) {
    EXPECT_GT(entry.second, 0) << "no note pays a negative amount";
    paid += entry.second;
  }
  EXPECT_EQ(GlobalData::Cash, paid);
  EXPECT_EQ(paid, 300) << "the two payments, whole";
}

TEST_F(CollectionTest, APartlyCollectedPileRestartsWithExactlyTheNotesOnIt) {
  int left = 0;
  {
    EconomyWorld w(store_);
    Listen();
    for (int i = 0; i < 9; ++i) w.generator->AddCash(1);
    w.Settle();
    left = CollectPartly(w);
    w.world.SetApplicationPaused(true);
  }
  EXPECT_EQ(store_.GetInt("MoneyDataMoneyArea"), left);
  EconomyWorld again(store_);
  again.Settle();
  EXPECT_EQ(again.generator->notesOnPile(), left);
  EXPECT_EQ(again.generator->cashCount, left);
  EXPECT_EQ(again.generator->maxStackNum, 10 - left);
  EXPECT_EQ(again.generator->totalCash, 150 * left);
  for (int j = 0; j < left; ++j)
    ExpectNear(again.Note(j)->transform()->position(), again.Slot(j), 1e-4f, "note " + std::to_string(j));
}

struct SaveCase {
  const char* label;
  void (*trigger)(engine::World&);
};
const SaveCase kSaveCases[] = {
    {"pause", [](engine::World& w) { w.SetApplicationPaused(true); }},
    {"resume",
     [](engine::World& w) {
       w.SetApplicationPaused(true);
       w.SetApplicationPaused(false);
     }},
    {"quit", [](engine::World& w) { w.Quit(); }},
};

TEST_F(CollectionTest, PauseResumeAndQuitEachSaveTheNotesOnThePile) {
  for (const SaveCase& c : kSaveCases) {
    SCOPED_TRACE(c.label);
    engine::MemoryPreferenceStore store;
    EconomyWorld w(store);
    w.generator->AddCash(3);
    store.SetInt("MoneyDataMoneyArea", 0);  // as if the last write had not been kept
    store.SetInt("MoneyValueMoneyArea", 0);
    c.trigger(w.world);
    EXPECT_EQ(store.GetInt("MoneyDataMoneyArea"), 3);
    EXPECT_EQ(store.GetInt("MoneyValueMoneyArea"), 150) << "three notes of one payment";
  }
}

TEST_F(CollectionTest, EachPaymentAndEachNoteTakenIsStoredAtOnceWithTheValue) {
  EconomyWorld w(store_);
  Listen();
  w.generator->AddCash(1);
  EXPECT_EQ(store_.GetInt("MoneyDataMoneyArea"), 1);
  EXPECT_EQ(store_.GetInt("MoneyValueMoneyArea"), 150);
  w.generator->AddCash(20);  // the rest of the layer, worth one payment
  EXPECT_EQ(store_.GetInt("MoneyDataMoneyArea"), 6);
  EXPECT_EQ(store_.GetInt("MoneyValueMoneyArea"), 300);
  w.Settle();
  w.Enter();
  // Every frame the pile's stored value and the cash add up to what was paid onto it.
  for (int frame = 0; frame < 30; ++frame) {
    w.Step();
    EXPECT_EQ(store_.GetInt("MoneyDataMoneyArea"), w.generator->notesOnPile());
    EXPECT_EQ(store_.GetInt("MoneyValueMoneyArea") + store_.GetInt("Cash"), 300) << "frame " << frame;
  }
  EXPECT_EQ(w.generator->notesOnPile(), 0);
  EXPECT_EQ(store_.GetInt("Cash"), 300);
}

TEST_F(CollectionTest, AFullPileKeepsItsWholeValueAcrossRestartsAndPaysItToTheLastUnit) {
  PileSettings twelve;
  twelve.capacity = twelve.pool = 12;
  {
    EconomyWorld w(store_, twelve);
    for (int i = 0; i < 15; ++i) w.generator->AddCash(1);  // 12 notes worth 2250 together
    ASSERT_EQ(w.generator->notesOnPile(), 12);
    ASSERT_EQ(w.generator->totalCash, 2250);
    w.Settle();
  }  // a kill: no pause, no quit
  int paid = 0;
  for (int run = 0; run < 4; ++run) {
    SCOPED_TRACE("restart " + std::to_string(run));
    EconomyWorld w(store_, twelve);
    Listen();
    EXPECT_EQ(w.generator->totalCash + paid, 2250);
    w.Settle();
    if (run < 3 && w.generator->notesOnPile() > 4) {
      CollectPartly(w);  // a few notes each run
    } else {
      w.Enter();
      w.StepSeconds(0.5);
      EXPECT_EQ(w.generator->notesOnPile(), 0);
    }
    for (const auto& entry : AdditionLog::seen) paid += entry.second;
    AdditionLog::seen.clear();
    EXPECT_EQ(store_.GetInt("Cash"), paid);
  }
  EXPECT_EQ(paid, 2250) << "2250 on 12 notes pays 2250, not 12 x 187";
}

TEST_F(CollectionTest, ASaveWithOnlyTheCountLaysEachNoteAsOnePayment) {
  store_.SetInt("MoneyDataMoneyArea", 4);
  EconomyWorld w(store_);
  EXPECT_EQ(w.generator->notesOnPile(), 4);
  EXPECT_EQ(w.generator->totalCash, 600);
  EXPECT_EQ(w.generator->collectionAmountPerNote, 150);
}

TEST_F(CollectionTest, AStoredCountBeyondTheCapacityLaysAFullPileWithOneWarning) {
  for (int stored : {13, 1000000, 2147483647}) {
    SCOPED_TRACE(stored);
    engine::MemoryPreferenceStore store;
    store.SetInt("MoneyDataMoneyArea", stored);
    engine::LogCapture log;
    EconomyWorld w(store);
    EXPECT_EQ(w.generator->amount, 10);
    EXPECT_EQ(w.generator->notesOnPile(), 10);
    EXPECT_EQ(w.generator->totalCash, 10 * 150) << "the notes that fit, one payment each";
    EXPECT_EQ(log.Count("\"MoneyDataMoneyArea\""), 1u);
  }
}

TEST_F(CollectionTest, TheStarterPilePaysTheStartingCashOnce) {
  constexpr int kStarterNotes = 5;
  PileSettings door;
  door.starterNotes = kStarterNotes;
  {
    // First run: the player does not find the pile before the game is paused.
    EconomyWorld w(store_, door);
    EXPECT_EQ(w.generator->notesOnPile(), kStarterNotes);
    EXPECT_EQ(w.generator->totalCash, kStarterNotes * 150);
    w.world.SetApplicationPaused(true);
  }
  {
    // Second run: the saved notes are the starter notes, not more of them.
    EconomyWorld w(store_, door);
    Listen();
    EXPECT_EQ(w.generator->notesOnPile(), kStarterNotes);
    EXPECT_EQ(w.generator->totalCash, kStarterNotes * 150);
    w.Settle();
    w.Enter();
    w.StepSeconds(0.5);
    EXPECT_EQ(GlobalData::Cash, kStarterNotes * 150);
    EXPECT_EQ(GlobalData::DoorCoins, 1);
    w.world.Quit();
  }
  {
    // Third run: found and collected, the starter cash is never laid again.
    EconomyWorld w(store_, door);
    EXPECT_EQ(w.generator->notesOnPile(), 0);
    EXPECT_EQ(w.generator->totalCash, 0);
  }
  EXPECT_EQ(store_.GetInt("Cash"), kStarterNotes * 150);
}

TEST_F(CollectionTest, TheShippedProfileStartsTheCashAtZeroSoTheDoorPileIsTheStartingMoney) {
  engine::ComponentRegistry registry;
  game::RegisterGameComponents(registry);
  engine::ContentLibrary content(SHOPSTACK_CONTENT_DIR, registry);
  std::string error;
  engine::AssetRef<CurrencyProfiler> profile = content.Asset<CurrencyProfiler>("CurrencyProfiler", error);
  ASSERT_TRUE(profile) << error;
  EXPECT_EQ(profile->AmountOf(CurrencyTypes::Cash), 0);
}

// The tutorial and the screen a pile talks to: what each moment advances, hides and writes.
struct PileTutorial {
  GameFlowManager* flow = nullptr;
  engine::GameObject* arrow = nullptr;
  engine::GameObject* hint = nullptr;

  explicit PileTutorial(engine::World& world) {
    flow = world.CreateObject("Tutorial")->AddComponent<GameFlowManager>();
    flow->Steps.resize(12);
    arrow = world.CreateObject("Arrow");
    flow->Arrow = arrow;
    UIManager* screen = world.CreateObject("HUD")->AddComponent<UIManager>();
    hint = world.CreateObject("DialogTextCollectCash");
    screen->DialogTextCollectCash = hint->AddComponent<engine::ui::Text>();
  }
};

struct HookCase {
  const char* label;
  int doorCoinsCollect, saleStage, doorCoins, flowStep, cash, hrMake, stepNumber;
  float freeItem;
  int flows, arrows, buttons, saleStageAfter, hrMakeAfter;
};
// Each case enters a one-note pile and empties it (one note of 150 is collected).
const HookCase kHookCases[] = {
    {"first pile ever, tutorial not started", 0, 0, 0, 0, 0, 0, 0, 0.0f, 1, 1, 0, 0, 0},
    {"first pile, tutorial under way", 0, 0, 0, 3, 0, 0, 0, 0.0f, 0, 1, 0, 0, 0},
    {"a later pile at the bill counter stage", 1, 2, 1, 4, 0, 0, 0, 0.0f, 1, 0, 0, 3, 0},
    {"cash for the HR room", 1, 0, 1, 6, 1300, 1, 0, 1.0f, 1, 0, 1, 0, 2},
    {"HR room, but the free item not taken", 1, 0, 1, 6, 1300, 1, 0, 0.0f, 0, 0, 0, 0, 1},
    {"step 9 with 1000 in hand", 1, 0, 1, 6, 850, 0, 9, 0.0f, 1, 0, 0, 0, 0},
    {"step 9 short of 1000", 1, 0, 1, 6, 800, 0, 9, 0.0f, 0, 0, 0, 0, 0},
};

TEST_F(CollectionTest, TheTutorialOnEnteringAndEmptyingAPile) {
  for (const HookCase& c : kHookCases) {
    SCOPED_TRACE(c.label);
    engine::MemoryPreferenceStore store;
    EconomyWorld w(store);
    PileTutorial tutorial(w.world);
    GlobalData::DoorCoinsCollect = c.doorCoinsCollect;
    GlobalData::SaleItemOnBillCounterTutorial = c.saleStage;
    GlobalData::DoorCoins = c.doorCoins;
    GlobalData::Cash = c.cash;
    GlobalData::HRTutorialMake = c.hrMake;
    GlobalData::currentStepNumber = c.stepNumber;
    GlobalData::FreeItemTutorial = c.freeItem;
    w.generator->AddCash(1);
    w.Settle();
    tutorial.flow->CurrentFlowStep = c.flowStep;  // the step in memory, as the flow has it
    tutorial.arrow->SetActive(true);
    tutorial.hint->SetActive(true);
    w.Enter();
    w.StepSeconds(0.5);
    EXPECT_EQ(w.generator->notesOnPile(), 0);
    EXPECT_EQ(tutorial.flow->CurrentFlowStep - c.flowStep, c.flows) << "steps advanced";
    // The first pile hides the arrow; so does every advance.
    EXPECT_EQ(!tutorial.arrow->activeSelf(), c.arrows > 0 || c.flows > 0);
    EXPECT_FALSE(tutorial.hint->activeSelf()) << "the collect-cash hint goes once the pile is empty";
    EXPECT_EQ(GlobalData::SaleItemOnBillCounterTutorial, c.saleStageAfter);
    EXPECT_EQ(GlobalData::HRTutorialMake, c.hrMakeAfter);
    EXPECT_EQ(GlobalData::HRTutorial, c.buttons) << "the HR hint is asked for";
    EXPECT_EQ(GlobalData::DoorCoins, 1);
  }
}

}  // namespace
}  // namespace economy_test
