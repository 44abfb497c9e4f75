/*
 * Checks the command-line parser, the script parser and the script player in this process, without
 * starting the executable. Good input is parsed once and its results compared field by field or
 * through the preferences it leaves behind. Bad input goes through tables that pair a text with a
 * part of the message it must give, and a loop then checks the refusal, the wording and that the
 * message holds no line break. Script tests register the standard verbs before parsing, because
 * the parser checks each command's name and arguments against them.
 */
#include <gtest/gtest.h>

#include <string_view>

#include "app/CommandLine.h"
#include "app/Script.h"
#include "engine/prefs/MemoryPreferenceStore.h"
#include "engine/scene/World.h"

namespace {

// Space-separated words; '' stands for an empty argument, as a shell would pass it.
std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < text.size()) {
    size_t j = text.find(' ', i);
    // Without this the last word would leave j at npos, j + 1 would wrap to 0 and the loop would
    // start over for ever.
    if (j == std::string::npos) j = text.size();
    // Two spaces in a row give j == i and add nothing, so only a written '' produces an empty
    // word.
    if (j > i) out.push_back(text.substr(i, j - i) == "''" ? std::string() : text.substr(i, j - i));
    i = j + 1;
  }
  return out;
}

TEST(CommandLine, ReadsEveryOption) {
  app::Options o;
  std::string error;
  // A fatal check, since the options below mean nothing after a failed parse and seconds is
  // dereferenced without a test.
  ASSERT_TRUE(app::ParseCommandLine(Words("--headless --data-dir /tmp/x --fresh --seed 42 --scene Sample --seconds 2.5 "
                                          "--speed 0.5 --bot --script s.txt --dump-state out.json --window 300x500"),
                                    o, error))
      << error;
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.dataDir, "/tmp/x");
  EXPECT_TRUE(o.fresh);
  EXPECT_EQ(o.seed, 42u);
  EXPECT_EQ(o.scene, "Sample");
  EXPECT_DOUBLE_EQ(*o.seconds, 2.5);
  EXPECT_DOUBLE_EQ(o.speed, 0.5);
  EXPECT_TRUE(o.bot);
  EXPECT_EQ(o.script, "s.txt");
  EXPECT_EQ(o.dumpState, "out.json");
  EXPECT_EQ(o.windowWidth, 300);
  EXPECT_EQ(o.windowHeight, 500);
}

TEST(CommandLine, BadArgumentsGiveOneReason) {
  struct Case {
    const char* args;
    const char* reason;
  };
  // An option name is not taken as the value of the option before it, so "--seconds --headless"
  // lacks a value, while "-1" is taken as one and refused for its range. A window of 10x10 has the
  // right form and is still refused.
  const Case cases[] = {
      {"--frobnicate", "unknown option '--frobnicate'"},
      {"--seconds", "option --seconds needs a value"},
      {"--seconds --headless", "option --seconds needs a value"},
      {"--seconds ten", "needs a number of seconds >= 0, got 'ten'"},
      {"--seconds -1", "got '-1'"},
      {"--seconds nan", "got 'nan'"},
      {"--speed 1e999", "got '1e999'"},
      // Finite as a double, but no float holds the frame's game time at that scale.
      {"--speed 1e308", "--speed needs a time scale from 0 to 100, got '1e308'"},
      {"--speed 100.5", "got '100.5'"},
      // An empty value would silently mean the default save, no scene, no dump.
      {"--data-dir '' --fresh", "option --data-dir needs a value, got an empty one"},
      {"--scene ''", "option --scene needs a value, got an empty one"},
      {"--dump-state ''", "option --dump-state needs a value, got an empty one"},
      {"--script ''", "option --script needs a value, got an empty one"},
      {"--screenshot '' --at 1", "option --screenshot needs a value, got an empty one"},
      {"--seed -3", "--seed needs a whole number"},
      {"--seed 12abc", "--seed needs a whole number"},
      {"--window 300", "--window needs WIDTHxHEIGHT"},
      {"--window 10x10", "--window needs WIDTHxHEIGHT"},
      {"--screenshot a.png", "--screenshot needs --at"},
      {"--at 3", "--at needs --screenshot"},
  };
  for (const Case& c : cases) {
    // New options and a new error for each case, so nothing left by one case can satisfy the next.
    app::Options o;
    std::string error;
    EXPECT_FALSE(app::ParseCommandLine(Words(c.args), o, error)) << c.args;
    // Only a part of the message has to match, which lets a case give just the words that matter
    // to it.
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.args << " -> " << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << "one line: " << error;
  }
}

TEST(Script, RunsInTimeOrderAndKeepsFileOrderForEqualTimes) {
  app::ScriptVerbs verbs;
  app::AddStandardVerbs(verbs);
  std::vector<app::ScriptCommand> commands;
  std::string error;
  // The times are out of order on purpose, and two lines share the time 2 with different values
  // for B, so the order they run in shows in the result. The last line ends in \r\n and must still
  // parse as a whole number.
  const char* text =
      "# a comment line\n"
      "2 set-int B 2\n"
      "1 set-int A 1   # trailing comment\n"
      "\n"
      "2 set-int B 3\n"
      "2.5 set-string Name \"two words\"\n"
      "3 quit\n"
      "4 set-int C 4\r\n";
  ASSERT_TRUE(app::ParseScript(text, "s.txt", verbs, commands, error)) << error;
  ASSERT_EQ(commands.size(), 6u);
  // The command at 1 s stands on the third line of the text yet comes first: parsing already sorts
  // by time, and line numbers count the comment line too.
  EXPECT_EQ(commands[0].line, 3);

  engine::World world;
  engine::MemoryPreferenceStore prefs;
  world.SetPrefs(&prefs);
  app::ScriptPlayer player(verbs, commands);
  app::ScriptContext context{world};
  EXPECT_TRUE(player.RunDue(0.99, context));
  EXPECT_FALSE(prefs.HasKey("A"));
  // A command whose time equals the given time is due, so this call runs the one at 1 s and both
  // at 2 s.
  EXPECT_TRUE(player.RunDue(2.0, context));
  EXPECT_EQ(prefs.GetInt("A"), 1);
  EXPECT_EQ(prefs.GetInt("B"), 3);  // the later line of equal time wins
  EXPECT_TRUE(player.RunDue(2.9, context));
  EXPECT_EQ(prefs.GetString("Name"), "two words");
  // Both quit at 3 s and the set-int at 4 s are due by now; false tells the caller to stop.
  EXPECT_FALSE(player.RunDue(10.0, context));  // quit stops before the line after it
  EXPECT_FALSE(prefs.HasKey("C"));
}

TEST(CommandLine, TheLargestTimeScaleIsTaken) {
  app::Options o;
  std::string error;
  ASSERT_TRUE(app::ParseCommandLine(Words("--speed 100"), o, error)) << error;
  // The upper bound itself is accepted, whereas 100.5 is refused above. This also ties the
  // constant to the 100 written in the error messages.
  EXPECT_DOUBLE_EQ(o.speed, app::kMaxTimeScale);
}

TEST(Script, BadLinesNameFileLineAndReason) {
  struct Case {
    // A view rather than a C string, because one case holds a NUL that would otherwise end its
    // text early.
    std::string_view text;
    std::string_view error;
  };
  const Case cases[] = {
      {"1 quit\nsoon quit\n", "s.txt:2: a line starts with its time in seconds"},
      {"-1 quit\n", "s.txt:1: a line starts with its time"},
      {"1\n", "s.txt:1: missing a command"},
      {"1 dance\n", "s.txt:1: unknown command 'dance'"},
      {"1 quit now\n", "s.txt:1: wrong number of arguments: usage is 'quit'"},
      {"1 speed\n", "usage is 'speed SCALE'"},
      {"1 speed fast\n", "speed needs a time scale from 0 to 100, got 'fast'"},
      {"\n\n1 set-int K 1.5\n", "s.txt:3: set-int needs a whole number, got '1.5'"},
      {"1 set-float K x\n", "the value must be a number, got 'x'"},
      {"1 stick 2 0\n", "stick needs two numbers in [-1, 1]"},
      {"1 stick left\n", "stick needs H V or 'off'"},
      {"1 touch tap 3 4\n", "touch needs down, move or up"},
      {"1 touch down 3\n", "touch down needs a position X Y"},
      {"1 key Hyper down\n", "unknown key 'Hyper'"},
      {"1 key W pressed\n", "key needs down or up"},
      {"1 walk 3\n", "usage is 'walk X Z [X Z ...]'"},
      {"1 walk 3 4 5\n", "walk needs floor positions as X Z pairs"},
      {"1 walk north 3\n", "walk needs floor positions X Z in metres (within a million), got 'north'"},
      // Numbers a double holds but the game's floats do not (or steering cannot square).
      {"1 speed 1e308\n", "speed needs a time scale from 0 to 100, got '1e308'"},
      {"1 speed 101\n", "speed needs a time scale from 0 to 100"},
      {"1 walk 1e300 0\n", "walk needs floor positions X Z in metres (within a million), got '1e300'"},
      {"1 walk 0 0 3 -2e6\n", "got '-2e6'"},
      {"1 set-float K 1e39\n", "set-float needs a value within the float range, got '1e39'"},
      {"1 touch down 1e300 4\n", "touch down needs a position X Y in pixels"},
      // Bytes of the file are quoted escaped: no terminal control, no NUL cutting the line.
      {"1 dance\x1b[2J\n", "s.txt:1: unknown command 'dance\\x1b[2J'"},
      {std::string_view("1 set-int K 1\0\n", 15), "set-int needs a whole number, got '1\\x00'"},
      {"1 log ok\n2 key W \x9b"
       "31m\n",
       "s.txt:2: key needs down or up, got '\\x9b31m'"},
  };
  // One verb table serves all cases, as parsing only looks verbs up and no player runs them here.
  app::ScriptVerbs verbs;
  app::AddStandardVerbs(verbs);
  for (const Case& c : cases) {
    std::vector<app::ScriptCommand> commands;
    std::string error;
    EXPECT_FALSE(app::ParseScript(c.text, "s.txt", verbs, commands, error)) << c.text;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.text << " -> " << error;
    // The cast matters where char is signed: a byte from 0x80 up would be negative there and fail
    // as if it were a control byte. The limit 0x20 also rules out a newline, which keeps the
    // message on one line.
    for (char ch : error) EXPECT_GE(static_cast<unsigned char>(ch), 0x20) << "control byte in: " << error;
  }
}

}  // namespace
