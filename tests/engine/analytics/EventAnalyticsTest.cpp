// The event service keeps nothing without analytics-storage consent, holds what comes before
// collection is switched on, and answers its dependency check on the main loop.
#include <gtest/gtest.h>

#include <thread>

#include "engine/analytics/AnalyticsServices.h"
#include "tests/engine/analytics/AnalyticsTempDir.h"

namespace engine {
namespace {

using analyticstest::JsonLines;
using analyticstest::TempDir;
using Consent = std::vector<std::pair<ConsentType, ConsentStatus>>;

// Consent for the tests that are about something else, so that a missing grant is never the reason
// an event stays unwritten.
const Consent kAllGranted = {{ConsentType::AdUserData, ConsentStatus::Granted},
                             {ConsentType::AnalyticsStorage, ConsentStatus::Granted},
                             {ConsentType::AdPersonalization, ConsentStatus::Granted},
                             {ConsentType::AdStorage, ConsentStatus::Granted}};

// Builds an array, so a comparison checks order as well as content. A line without a name shows as
// "?", while a line that did not parse comes from JsonLines as a string, on which value() throws
// and so fails the test.
nlohmann::json Names(const std::vector<nlohmann::json>& lines) {
  nlohmann::json names = nlohmann::json::array();
  for (const auto& line : lines) names.push_back(line.value("name", "?"));
  return names;
}

// Each case logs one event before collection starts and one after it, then expects both in the
// file or both counted as dropped.
TEST(EventAnalyticsTest, OnlyAnalyticsStorageConsentLetsEventsBeWritten) {
  struct Case {
    const char* label;
    // Entries take effect in list order and the last one for a type wins: AnalyticsStorage Granted
    // and then Denied counts as denied.
    Consent consent;
    bool written;
  } cases[] = {
      {"nothing asked", {}, false},
      {"ad consents only",
       {{ConsentType::AdUserData, ConsentStatus::Granted},
        {ConsentType::AdPersonalization, ConsentStatus::Granted},
        {ConsentType::AdStorage, ConsentStatus::Granted}},
       false},
      {"storage refused after being granted",
       {{ConsentType::AnalyticsStorage, ConsentStatus::Granted},
        {ConsentType::AnalyticsStorage, ConsentStatus::Denied}},
       false},
      {"storage alone", {{ConsentType::AnalyticsStorage, ConsentStatus::Granted}}, true},
      {"all four", kAllGranted, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    AnalyticsServices services(dir.File("analytics.jsonl"));
    EventAnalytics& events = services.events();
    events.LogEvent("before");  // held until collection starts
    events.SetConsent(c.consent);
    // Switching collection on settles the held event by the consent in force now. With consent it
    // is written ahead of "after"; without it the event is dropped, not kept for a later grant.
    events.SetAnalyticsCollectionEnabled(true);
    events.LogEvent("after", {{"Quenlo_Buy_Player", "Speed_2"}});
    if (c.written) {
      EXPECT_EQ(Names(JsonLines(dir.File("analytics.jsonl"))), nlohmann::json({"before", "after"}));
    } else {
      EXPECT_FALSE(std::filesystem::exists(dir.File("analytics.jsonl")));  // not even made
      // Two drops: the held "before" and the "after" logged while collection was on.
      EXPECT_EQ(events.eventsDropped(), 2u);
    }
  }
}

TEST(EventAnalyticsTest, EventsBeforeCollectionAreHeldInOrderUpToTheBound) {
  TempDir dir;
  AnalyticsServices services(dir.File("analytics.jsonl"));
  EventAnalytics& events = services.events();
  events.SetConsent(kAllGranted);
  // Three more than fit, and since collection is still off, none can leave the queue to make room.
  for (size_t i = 0; i < EventAnalytics::kMaxHeldEvents + 3; ++i) events.LogEvent("e" + std::to_string(i));
  EXPECT_FALSE(std::filesystem::exists(dir.File("analytics.jsonl")));
  EXPECT_EQ(events.heldCount(), EventAnalytics::kMaxHeldEvents);

  events.SetAnalyticsCollectionEnabled(true);
  // Logged with collection on, so it goes straight to the file behind the held events, which makes
  // the bound plus one lines.
  events.LogEvent("ad_impression", {{"ad_platform", "AppLovin"}, {"value", 0.0125}, {"currency", "USD"}});
  const auto lines = JsonLines(dir.File("analytics.jsonl"));
  ASSERT_EQ(lines.size(), EventAnalytics::kMaxHeldEvents + 1);
  EXPECT_EQ(lines.front()["name"], "e0");
  // The last held event is the bound minus one, so a full queue turns away the newest events and
  // keeps the oldest.
  EXPECT_EQ(lines[EventAnalytics::kMaxHeldEvents - 1]["name"],
            "e" + std::to_string(EventAnalytics::kMaxHeldEvents - 1));
  // nlohmann::json reads a braced list of string-first pairs as an object, so the parameters are
  // compared by key, whatever order they were written in.
  EXPECT_EQ(lines.back()["params"],
            nlohmann::json({{"ad_platform", "AppLovin"}, {"value", 0.0125}, {"currency", "USD"}}));
  EXPECT_EQ(lines.back()["service"], "event");
  // Only the three that found the queue full; writing out the held ones adds nothing to the count.
  EXPECT_EQ(events.eventsDropped(), 3u);
}

// The check runs on a thread of its own; its answer reaches the callback only inside the
// world's frame, on the thread that steps the world, where the callback switches collection
// on. Until then nothing is written.
TEST(EventAnalyticsTest, TheDependencyAnswerReachesItsCallbackOnTheMainLoop) {
  struct Case {
    const char* label;
    DependencyStatus status;
    bool blockFile;
  } cases[] = {
      {"available", DependencyStatus::Available, false},
      {"the file cannot be made", DependencyStatus::UnavailableOther, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    const std::string path = dir.File("analytics.jsonl");
    // A folder standing at the path makes opening it for writing fail, and that failure is the
    // reason the callback is given.
    if (c.blockFile) std::filesystem::create_directories(path);
    // The check writes this from its own thread through a reference, so it is declared before the
    // world that owns the services, and read only after WaitForCheck has returned true.
    std::thread::id checkThread;
    AnalyticsServices::Config config{path};
    config.dependencyCheck = [&checkThread, path](std::string& reason) {
      checkThread = std::this_thread::get_id();
      return AnalyticsFile::CheckWritable(path, reason) ? DependencyStatus::Available
                                                        : DependencyStatus::UnavailableOther;
    };
    World world;
    AnalyticsServices* services = world.AddModule(std::make_unique<AnalyticsServices>(std::move(config)));
    EventAnalytics& events = services->events();
    events.SetConsent(kAllGranted);

    std::thread::id callbackThread;
    int calls = 0;
    // Starts as a status neither case expects, so the comparison below cannot pass on the initial
    // value.
    DependencyStatus answered = DependencyStatus::UnavailableDisabled;
    std::string why;
    events.CheckAndFixDependenciesAsync([&](DependencyStatus status, const std::string& reason) {
      ++calls;
      callbackThread = std::this_thread::get_id();
      answered = status;
      why = reason;
      if (status == DependencyStatus::Available) {
        // Collection has to go on before the login is logged: this writes the held "early" first,
        // which gives the order early, login.
        events.SetAnalyticsCollectionEnabled(true);
        events.LogEvent(EventAnalytics::kEventLogin);
      }
    });
    // Held however far the check has got, because collection is switched on only by the callback,
    // and that waits for a step.
    events.LogEvent("early");
    // Waits for the check to finish without running the callback, so the zero calls below do not
    // depend on thread timing.
    ASSERT_TRUE(events.WaitForCheck(std::chrono::seconds(10)));
    EXPECT_EQ(calls, 0);  // answered, but not yet handed over
    EXPECT_FALSE(events.collectionEnabled());

    world.Step(1.0f / 60.0f);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(callbackThread, std::this_thread::get_id());
    EXPECT_NE(checkThread, std::this_thread::get_id());
    EXPECT_EQ(answered, c.status);
    EXPECT_FALSE(events.checking());
    if (c.status == DependencyStatus::Available) {
      EXPECT_EQ(Names(JsonLines(path)), nlohmann::json({"early", "login"}));
    } else {
      // The system's own text for opening a folder as a file, passed through unchanged.
      EXPECT_EQ(why, "Is a directory");
      EXPECT_FALSE(events.collectionEnabled());
      // The refused check leaves "early" held, not dropped, since collection was never switched
      // on.
      EXPECT_EQ(events.heldCount(), 1u);
    }
    // A further step must not hand over the same answer again.
    world.Step(1.0f / 60.0f);
    EXPECT_EQ(calls, 1);
  }
}

}  // namespace
}  // namespace engine
