// The analytics file: every line parses as the text it was given, whatever bytes it held;
// a file that cannot be written loses only the lines of that spell, is reported once, and
// the next line after a cut one starts a line of its own; the file stays within its bound.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <fstream>

#include "engine/analytics/AnalyticsFile.h"
#include "engine/core/Log.h"
#include "tests/engine/analytics/AnalyticsTempDir.h"

namespace engine {
namespace {

using analyticstest::JsonLines;
using analyticstest::RawLines;
using analyticstest::TempDir;

TEST(AnalyticsFileTest, StringsReadBackAsGivenOrWithTheirBadBytesReplaced) {
  struct Case {
    const char* label;
    std::string text;
    size_t maxBytes;
    std::string readBack;
  } cases[] = {
      {"plain", "Machine1_Type_Machine__Shop1", SIZE_MAX, "Machine1_Type_Machine__Shop1"},
      {"quote and backslash", "a\"b\\c", SIZE_MAX, "a\"b\\c"},
      {"newline, tab, NUL and DEL", std::string("l1\nl2\t\0\x7f", 8), SIZE_MAX, std::string("l1\nl2\t\0\x7f", 8)},
      {"accented name", "Caf\xC3\xA9_\xE2\x82\xAC", SIZE_MAX, "Caf\xC3\xA9_\xE2\x82\xAC"},
      {"lone continuation byte", "a\x80z", SIZE_MAX, "a\xEF\xBF\xBDz"},
      {"overlong slash", "\xC0\xAF", SIZE_MAX, "\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"surrogate half", "\xED\xA0\x80", SIZE_MAX, "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"sequence cut by the end", "ok\xE2\x82", SIZE_MAX, "ok\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"cut at the bound", "abcdef", 4, "abcd"},
      {"never inside a character", "ab\xE2\x82\xAC", 4, "ab"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::string line = "{\"s\":";
    AppendJsonString(line, c.text, c.maxBytes);
    line += '}';
    const nlohmann::json parsed = nlohmann::json::parse(line, nullptr, false);
    ASSERT_FALSE(parsed.is_discarded()) << line;
    EXPECT_EQ(parsed["s"].get<std::string>(), c.readBack);
  }
}

TEST(AnalyticsFileTest, NumbersReadBackExactlyAndNonFiniteOnesAsNull) {
  for (double value : {0.0, 0.01, -2.5, 1e-300, 123456789.125}) {
    std::string text;
    AppendJsonNumber(text, value);
    EXPECT_EQ(nlohmann::json::parse(text).get<double>(), value) << text;
  }
  for (double value : {NAN, INFINITY, -INFINITY}) {
    std::string text;
    AppendJsonNumber(text, value);
    EXPECT_EQ(text, "null");
  }
}

// What stands where the file should be, and whether the file is still refused after it is
// taken away (a fresh line is then kept again, and that is said once).
TEST(AnalyticsFileTest, AnUnwritablePlaceIsReportedOnceAndTheFileIsKeptAgainWhenItClears) {
  struct Case {
    const char* label;
    void (*block)(const std::string& path);
    void (*clear)(const std::string& path);
  } cases[] = {
      {"a folder in its place", [](const std::string& p) { std::filesystem::create_directories(p); },
       [](const std::string& p) { std::filesystem::remove(p); }},
      {"a FIFO with no reader",
       [](const std::string& p) {
         std::filesystem::create_directories(std::filesystem::path(p).parent_path());
         ASSERT_EQ(mkfifo(p.c_str(), 0644), 0);
       },
       [](const std::string& p) { std::filesystem::remove(p); }},
      {"a file where its folder belongs",
       [](const std::string& p) { std::ofstream(std::filesystem::path(p).parent_path()) << "x"; },
       [](const std::string& p) { std::filesystem::remove(std::filesystem::path(p).parent_path()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    const std::string path = dir.File("sub/analytics.jsonl");
    c.block(path);
    AnalyticsFile file(path);
    LogCapture log;
    EXPECT_FALSE(file.Append("{\"n\":1}"));
    EXPECT_FALSE(file.Append("{\"n\":2}"));
    EXPECT_FALSE(file.problem().empty());
    EXPECT_EQ(file.linesDropped(), 2u);
    EXPECT_EQ(log.Count("Analytics: events are not being kept: " + path), 1u);

    c.clear(path);
    EXPECT_TRUE(file.Append("{\"n\":3}"));
    EXPECT_TRUE(file.problem().empty());
    EXPECT_TRUE(log.Contains("Analytics: events are kept again in " + path));
    EXPECT_EQ(RawLines(path), std::vector<std::string>{"{\"n\":3}"});
  }
}

// A full disk (here: the file-size limit, which fails writes the same way once SIGXFSZ is
// ignored, as the runner does) cuts a line short; the cut stays, the game's next line
// starts on a line of its own once there is room, and a later open of the same file does
// the same for a file a kill cut short.
TEST(AnalyticsFileTest, ALineCutShortByAFullDiskOrAKillLeavesTheNextLinesWhole) {
  TempDir dir;
  const std::string path = dir.File("analytics.jsonl");
  {
    AnalyticsFile file(path);
    ASSERT_TRUE(file.Append("{\"n\":1}"));
    struct sigaction ignore {
    }, previous{};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &previous);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit tight = old;
    tight.rlim_cur = std::filesystem::file_size(path) + 5;
    setrlimit(RLIMIT_FSIZE, &tight);
    LogCapture log;
    const bool kept = file.Append("{\"n\":2,\"long\":\"xxxxxxxxxxxxxxxx\"}");
    setrlimit(RLIMIT_FSIZE, &old);
    sigaction(SIGXFSZ, &previous, nullptr);
    EXPECT_FALSE(kept);
    EXPECT_EQ(log.Count("Analytics: events are not being kept: " + path), 1u);
    EXPECT_TRUE(file.Append("{\"n\":3}"));
  }
  // As a kill would leave it: a line without its end.
  std::ofstream(path, std::ios::app) << "{\"n\":4,\"cu";
  AnalyticsFile reopened(path);
  LogCapture log;
  EXPECT_TRUE(reopened.Append("{\"n\":5}"));
  EXPECT_TRUE(log.Contains("Analytics: " + path + " ends inside a line"));

  const std::vector<std::string> lines = RawLines(path);
  const std::vector<std::string> expected = {"{\"n\":1}", "{\"n\":",  // the five bytes the limit let through
                                             "{\"n\":3}", "{\"n\":4,\"cu", "{\"n\":5}"};
  EXPECT_EQ(lines, expected);
}

TEST(AnalyticsFileTest, PastItsBoundTheFileStartsAgainKeepingOneOlderFile) {
  TempDir dir;
  const std::string path = dir.File("analytics.jsonl");
  const std::string line(99, 'x');  // 100 bytes with its newline
  AnalyticsFile file(path, 1000);
  for (int i = 0; i < 25; ++i) ASSERT_TRUE(file.Append(line)) << i;
  EXPECT_LE(std::filesystem::file_size(path), 1000u);
  EXPECT_LE(std::filesystem::file_size(path + ".1"), 1000u);
  EXPECT_EQ(RawLines(path).size() + RawLines(path + ".1").size(), 15u);  // the 10 oldest went with the second start
  EXPECT_EQ(RawLines(path).size(), 5u);
  EXPECT_EQ(file.linesWritten(), 25u);
}

}  // namespace
}  // namespace engine
