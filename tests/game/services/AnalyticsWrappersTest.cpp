// The game's analytics wrappers: what each operation sends, letter for letter; the
// connection's consent and dependency check at 2 s (collection starts on the main loop with
// the login event, or not at all, with the game playing on); a second progression wrapper
// giving way to the first.
#include <gtest/gtest.h>

#include <functional>

#include "tests/game/services/AnalyticsWorld.h"

namespace {

using analyticstest::AnalyticsWorld;

// The item and staff operations send two events each: a general one with the item as its
// parameter, then one with the item joined to the name. The parameter keys are spelled differently
// from the event names, and some lack the final underscore; the comparison holds these spellings
// fixed.
TEST(AnalyticsWrappersTest, EachOperationSendsItsEventsLetterForLetter) {
  struct Case {
    const char* label;
    // Both wrappers are passed to every case, so one table can cover either of them.
    std::function<void(EventAnalyticsConnection&, AnalyticsMediator&)> call;
    std::vector<std::string> sent;
  } cases[] = {
      {"unlock",
       [](auto& e, auto&) { e.Unlock_Items("Machine1_Type_Machine__Shop1"); },
       {R"(Quenlio_Unlock_Items_ {"Quenlo_Unlock_Items_":"Machine1_Type_Machine__Shop1"})",
        "Quenlio_Unlock_Items_Machine1_Type_Machine__Shop1"}},
      {"upgrade",
       [](auto& e, auto&) { e.Upgrade_Items("SaleNode2"); },
       {R"(Quenlio_Upgrade_Items_ {"Quenlo_Upgrade_Items_":"SaleNode2"})", "Quenlio_Upgrade_Items_SaleNode2"}},
      {"cashier",
       [](auto& e, auto&) { e.Hire_Cashier("Sale_Point_Cashier_Shop2"); },
       {R"(Quenlio_Hire_Cashier_ {"Quenlo_Hire_Cashier":"Sale_Point_Cashier_Shop2"})",
        "Quenlio_Hire_Cashier_Sale_Point_Cashier_Shop2"}},
      {"worker",
       [](auto& e, auto&) { e.Buy_Worker("Hire_Worker_1_Shop0"); },
       {R"(Quenlio_Buy_Worker_ {"Quenlo_Buy_Worker":"Hire_Worker_1_Shop0"})",
        "Quenlio_Buy_Worker_Hire_Worker_1_Shop0"}},
      {"player",
       [](auto& e, auto&) { e.Buy_Player("Speed_2"); },
       {R"(Quenlio_Buy_Player_ {"Quenlo_Buy_Player":"Speed_2"})", "Quenlio_Buy_Player_Speed_2"}},
      {"reward", [](auto& e, auto&) { e.Show_Reward("IAPRider"); }, {"RewardClick_Type_IAPRider"}},
      {"table", [](auto& e, auto&) { e.UnlockTable(12); }, {"UnlockTableNumber_12"}},
      {"memory",
       [](auto& e, auto&) {
         e.MemoryStateOk();
         e.ApprochingLimit();
         e.CriticleLimit();
         e.ApprouchingMemory();
       },
       {"MemoryStateOk", "ApprochingLimit", "CriticleLimit", "ApprouchingMemory"}},
      {"completion",
       [](auto&, auto& m) { m.ProgressionComplete("Quenlio", "Drive_Thru_Cashier"); },
       {R"(Complete ["Quenlio","Drive_Thru_Cashier"])"}},
      {"start and failure",
       [](auto&, auto& m) {
         m.ProgressionStart("You", "A");
         m.ProgressionFail("You", "B");
       },
       {R"(Start ["You","A"])", R"(Fail ["You","B"])"}},
      {"levels count from one",
       [](auto&, auto& m) {
         // The index passed in counts from zero and the reported level from one: 0, 4 and 9 become
         // levels 1, 5 and 10. Four calls leave three lines, as the last has no valid status.
         m.AnalyticsSendLevelStart(0);
         m.AnalyticsSendLevelComplete(4);
         m.AnalyticsSendLevelFail(9);
         m.LevelProgression(7, 1);  // not a progression status: dropped
       },
       {R"(Start ["TAP_Level_1"])", R"(Complete ["TAP_Level_5"])", R"(Fail ["TAP_Level_10"])"}},
      {"design",
       [](auto&, auto& m) { m.DesignEvent("info", 1.5f); },
       {R"({"design":"info","service":"progression","time":"T","value":1.5})"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // A world and file per case, so the lines read back come from that case's call alone.
    AnalyticsWorld w;
    // Connecting first starts the components, which sets the connection's instance, and turns
    // collection on so that events are written instead of held.
    w.Connect();
    c.call(*EventAnalyticsConnection::instance, *AnalyticsMediator::instance);
    std::vector<std::string> sent = w.Sent();
    // The searched text is 8 characters long, so the value starts at that offset and runs to the
    // next quote. It is replaced by T, and lines without a time stay as they are.
    for (std::string& line : sent)  // the time is the wall clock's
      if (const size_t at = line.find("\"time\":\""); at != std::string::npos)
        line.replace(at + 8, line.find('"', at + 8) - at - 8, "T");
    EXPECT_EQ(sent, c.sent);
  }
}

TEST(AnalyticsWrappersTest, TheConnectionGrantsConsentAndStartsCollectingWithTheLoginEvent) {
  AnalyticsWorld w;
  w.world.Step(AnalyticsWorld::kFrame);  // the connection becomes the instance as it starts
  ASSERT_NE(EventAnalyticsConnection::instance.get(), nullptr);
  // Sent before collection is on, to show that such events are kept and written later rather than
  // lost.
  EventAnalyticsConnection::instance->Unlock_Items("early");  // held until the answer
  // Together with the single frame above this stays just short of 2 s, so neither the check nor
  // the consent may have happened yet.
  w.StepSeconds(1.9);
  EXPECT_FALSE(w.services->events().checking());
  EXPECT_EQ(w.services->events().consent(engine::ConsentType::AnalyticsStorage), engine::ConsentStatus::Denied);
  w.Connect();
  for (auto type : {engine::ConsentType::AdUserData, engine::ConsentType::AnalyticsStorage,
                    engine::ConsentType::AdPersonalization, engine::ConsentType::AdStorage})
    EXPECT_EQ(w.services->events().consent(type), engine::ConsentStatus::Granted);
  EXPECT_TRUE(w.services->events().collectionEnabled());
  EXPECT_TRUE(w.log.Contains("Done_Initialization"));
  const auto lines = w.Lines();
  // The early call accounts for two lines and the login for the third. The held events come first,
  // in the order in which they were sent.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0]["name"], "Quenlio_Unlock_Items_");
  EXPECT_EQ(lines[2]["name"], "login");
}

// A folder where the file belongs: the check fails, two error lines say so, nothing is
// switched on and nothing written; the game goes on calling the wrappers without harm.
TEST(AnalyticsWrappersTest, AFailedDependencyCheckSendsNothingAndTheGamePlaysOn) {
  AnalyticsWorld w;
  // This has to be in place before the connection runs its check, which then finds a directory
  // where it should open a file.
  std::filesystem::create_directories(w.file);
  w.Connect();
  EXPECT_TRUE(w.log.Contains("Could not resolve all analytics dependencies: UnavailableOther (Is a directory)"));
  EXPECT_TRUE(w.log.Contains("Analytics is not safe to use here: no events are sent"));
  EXPECT_FALSE(w.services->events().collectionEnabled());
  EventAnalyticsConnection::instance->Buy_Player("Speed_2");
  AnalyticsMediator::instance->ProgressionComplete("Quenlio", "Speed_2");  // the file is refused: reported once
  AnalyticsMediator::instance->ProgressionComplete("Quenlio", "Speed_3");
  w.StepSeconds(1.0);
  // Two refused events give one message, while the counter below still records both. It belongs to
  // the progression service, so the player purchase above does not add to it.
  EXPECT_EQ(w.log.Count("Analytics: events are not being kept: " + w.file), 1u);
  EXPECT_TRUE(std::filesystem::is_directory(w.file));
  EXPECT_EQ(w.services->progression().eventsDropped(), 2u);
}

TEST(AnalyticsWrappersTest, ALaterMediatorDestroysItselfAndTheFirstKeepsReporting) {
  AnalyticsWorld w;
  // The mediator is already the instance before any frame has been played, unlike the connection,
  // which takes a frame to become one.
  AnalyticsMediator* first = AnalyticsMediator::instance;
  w.world.UnloadScene();  // the first scene goes; the wrappers' object stays
  engine::GameObject* later = w.world.CreateObject("Analytics");
  later->AddComponent<AnalyticsMediator>();
  // Watches the object through a reference, because the object is expected to be destroyed in the
  // next frame.
  const engine::Ref<engine::GameObject> laterRef(later);
  w.world.Step(AnalyticsWorld::kFrame);
  EXPECT_EQ(laterRef.Get(), nullptr);
  EXPECT_EQ(AnalyticsMediator::instance.get(), first);
  EXPECT_EQ(w.object->GetComponent<AnalyticsMediator>(), first);
  // One line for two mediators: the later one gave way without initialising.
  EXPECT_EQ(w.log.Count("Done_Initialization"), 1u);
  // The connection sits on the same surviving object, so it can still run its check after the
  // scene was unloaded.
  w.Connect();
  AnalyticsMediator::instance->ProgressionComplete("Quenlio", "Drive_Thru_Cashier");
  EXPECT_EQ(w.Sent(), std::vector<std::string>{R"(Complete ["Quenlio","Drive_Thru_Cashier"])"});
}

}  // namespace
