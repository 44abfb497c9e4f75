/*
 * Reads a text script of timed commands and plays it against the run's clock. LoadScript reads the
 * file and ParseScript turns each line into a ScriptCommand, checking it against the ScriptVerbs
 * table, so a bad line is reported before play; the commands are then sorted by time.
 * ScriptPlayer::RunDue, called once per turn of the run loop, runs those that have come due. A
 * command keeps its arguments as text, so a verb's check parses them at load and its run parses
 * them again. The table must therefore be filled before a script is parsed, and the player needs
 * the same verbs.
 */
#include "app/Script.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/CommandLine.h"
#include "app/ScriptWalker.h"
#include "engine/core/Log.h"
#include "engine/core/Printable.h"
#include "engine/input/Input.h"
#include "engine/input/Keys.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/scene/World.h"
#include "engine/ui/UiQuery.h"

namespace app {

// Accepts only a finite number that fills the whole text, so "1.5m", " 1" and "inf" all fail. out
// may have been written even when the result is false, as with "inf", so callers use it only on
// true.
bool ParseDouble(std::string_view text, double& out) {
  if (text.empty()) return false;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && ptr == text.data() + text.size() && std::isfinite(out);
}

namespace {

// Floor points and touch positions reach the game as floats, and steering squares the
// distance to its target, so values are kept far inside the float range: a million metres
// (or pixels) is beyond any shop and any screen.
constexpr double kMaxPosition = 1e6;

// The limit holds in both directions and includes its ends: -1000000 passes and 1000001 does not.
bool ParsePosition(std::string_view text, double& out) {
  return ParseDouble(text, out) && std::fabs(out) <= kMaxPosition;
}

// "3.0" fails because parsing stops at the point, and 2147483648 fails because it is past a 32-bit
// int.
bool ParseInt(std::string_view text, int& out) {
  if (text.empty()) return false;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && ptr == text.data() + text.size();
}

// Splits on spaces and tabs. A quote opens a quoted word only where a word begins: log "a  b" c
// gives three words, while a"b c" gives a"b and c". There is no escape for a quote inside quotes,
// and "" yields an empty word, which is how a script passes an empty value.
std::vector<std::string> SplitWords(std::string_view line) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i >= line.size()) break;
    if (line[i] == '"') {  // "quoted words" keep their spaces
      size_t end = line.find('"', i + 1);
      // An unclosed quote takes the rest of the line. i then ends up one past the size, which the
      // loop conditions allow for.
      if (end == std::string_view::npos) end = line.size();
      words.emplace_back(line.substr(i + 1, end - i - 1));
      i = end + 1;
      continue;
    }
    size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    words.emplace_back(line.substr(start, i - start));
  }
  return words;
}

// Returns the complaint, or an empty string when there is none. A missing argument is not reported
// here, since the verb's argument count covers that.
std::string NeedNumber(const std::vector<std::string>& args, size_t index, const char* what) {
  double v;
  if (index < args.size() && !ParseDouble(args[index], v))
    return std::string(what) + " must be a number, got '" + args[index] + "'";
  return {};
}

}  // namespace

// Null means an unknown verb; ParseScript turns that into an error and RunDue skips the command.
const ScriptVerbs::Verb* ScriptVerbs::Find(std::string_view name) const {
  auto it = verbs_.find(name);
  return it == verbs_.end() ? nullptr : &it->second;
}

std::string ScriptVerbs::Names() const {
  std::string names;
  for (const auto& [name, verb] : verbs_) names += (names.empty() ? "" : ", ") + name;
  return names;
}

// Each entry gives the least and greatest argument count, the usage text, a check and the action.
// ParseScript tests the count before it calls check, so both functions may index up to the least
// count without testing the size. A null check accepts any text, and what can be wrong with it
// shows only when the command runs. A check returns an empty string for good arguments, otherwise
// the reason.
void AddStandardVerbs(ScriptVerbs& verbs) {
  // The run loop's clock goes on while the application is paused, so a later resume line is still
  // reached: "2 pause" and "5 resume" give a pause of three seconds.
  verbs.Add("pause",
            {0, 0, "pause", nullptr, [](ScriptContext& c, const auto&) { c.world.SetApplicationPaused(true); }});
  verbs.Add("resume",
            {0, 0, "resume", nullptr, [](ScriptContext& c, const auto&) { c.world.SetApplicationPaused(false); }});
  // Only sets a flag. RunDue sees it right after this command and leaves out the rest, including
  // commands with the same time.
  verbs.Add("quit", {0, 0, "quit", nullptr, [](ScriptContext& c, const auto&) { c.quit = true; }});
  // The scale changes how fast the game runs, not the script's own times, which follow the
  // unscaled clock. "2 speed 0" can thus be undone by "4 speed 1".
  verbs.Add("speed", {1, 1, "speed SCALE",
                      [](const auto& a) {
                        double v;
                        return ParseDouble(a[0], v) && v >= 0 && v <= kMaxTimeScale
                                   ? std::string()
                                   : "speed needs a time scale from 0 to 100, got '" + a[0] + "'";
                      },
                      [](ScriptContext& c, const auto& a) {
                        // The result of this second parse can be ignored because the same text
                        // passed check when the script was read.
                        double v = 1;
                        ParseDouble(a[0], v);
                        c.world.SetTimeScale(static_cast<float>(v));
                      }});
  verbs.Add("log", {1, 64, "log TEXT...", nullptr, [](ScriptContext&, const auto& a) {
                      std::string text;
                      // Words are joined with one space whatever separated them in the file;
                      // spaces inside a quoted word stay as written.
                      for (const auto& w : a) text += (text.empty() ? "" : " ") + w;
                      engine::Log::Info("script: " + text);
                    }});
  verbs.Add("set-int", {2, 2, "set-int KEY VALUE",
                        [](const auto& a) {
                          int v;
                          return ParseInt(a[1], v) ? std::string() : "set-int needs a whole number, got '" + a[1] + "'";
                        },
                        [](ScriptContext& c, const auto& a) {
                          int v = 0;
                          ParseInt(a[1], v);
                          // A world may have no preference store; the command then does nothing.
                          if (auto* p = c.world.prefs()) p->SetInt(a[0], v);
                        }});
  // The store keeps floats: a value past their range would be saved as infinity.
  verbs.Add("set-float", {2, 2, "set-float KEY VALUE",
                          [](const auto& a) {
                            double v;
                            // Two tests give two messages: "abc" is not a number at all, while
                            // 1e39 is a valid double but lies beyond the largest float, about
                            // 3.4e38.
                            if (std::string why = NeedNumber(a, 1, "the value"); !why.empty()) return why;
                            ParseDouble(a[1], v);
                            return std::fabs(v) <= FLT_MAX
                                       ? std::string()
                                       : "set-float needs a value within the float range, got '" + a[1] + "'";
                          },
                          [](ScriptContext& c, const auto& a) {
                            double v = 0;
                            ParseDouble(a[1], v);
                            if (auto* p = c.world.prefs()) p->SetFloat(a[0], static_cast<float>(v));
                          }});
  verbs.Add("set-string", {2, 2, "set-string KEY VALUE", nullptr, [](ScriptContext& c, const auto& a) {
                             if (auto* p = c.world.prefs()) p->SetString(a[0], a[1]);
                           }});

  // A button pressed by its path, as a tap on it would; a missing, hidden or disabled button
  // is logged and the script goes on (the game may have moved on from that panel).
  verbs.Add("press", {1, 1, "press PATH", nullptr, [](ScriptContext& c, const auto& a) {
                        std::string error;
                        if (!engine::ui::PressButton(c.world, a[0], error)) engine::Log::Warning("script: " + error);
                      }});
  // A picture of the next drawn frame, as NAME-<width>x<height>.png in the --shots folder,
  // so one script makes the same moments at every window size. Without a window (or
  // without --shots) there is nothing to draw it: the line says so and the run goes on.
  verbs.Add("screenshot",
            {1, 1, "screenshot NAME",
             [](const auto& a) {
               // isalnum is undefined for negative values, which a plain char can hold for
               // non-ASCII bytes, hence the cast. With dots and slashes refused, the name cannot
               // lead out of the folder.
               for (char ch : a[0])
                 if (!(std::isalnum(static_cast<unsigned char>(ch)) || ch == '-' || ch == '_'))
                   return "screenshot needs a NAME of letters, digits, '-' and '_', got '" + a[0] + "'";
               return std::string();
             },
             [](ScriptContext& c, const auto& a) {
               if (c.screenshot)
                 c.screenshot(a[0]);
               else
                 engine::Log::Info("script: screenshot " + a[0] + " skipped: no window, or no --shots folder");
             }});
  // Input: the scripted finger is touch 1, in window pixels from the top-left corner.
  verbs.Add("stick", {1, 2, "stick H V | stick off",
                      [](const auto& a) {
                        double h, v;
                        // The single-argument form is settled first, so a[1] is read only when it
                        // exists.
                        if (a.size() == 1)
                          return a[0] == "off" ? std::string() : std::string("stick needs H V or 'off'");
                        if (!ParseDouble(a[0], h) || !ParseDouble(a[1], v) || h < -1 || h > 1 || v < -1 || v > 1)
                          return "stick needs two numbers in [-1, 1], got '" + a[0] + " " + a[1] + "'";
                        return std::string();
                      },
                      [](ScriptContext& c, const auto& a) {
                        auto* input = c.world.template GetModule<engine::Input>();
                        if (!input) return;
                        // A walk in progress steers the same stick every frame and would overwrite
                        // what is set here, so it is stopped first, for "stick off" as well.
                        if (auto* walker = c.world.template GetModule<ScriptWalker>()) walker->Stop();
                        if (a.size() == 1) {
                          input->ClearStick();
                          return;
                        }
                        double h = 0, v = 0;
                        ParseDouble(a[0], h);
                        ParseDouble(a[1], v);
                        input->SetStick(static_cast<float>(h), static_cast<float>(v));
                      }});
  // Walking to a place: the stick is steered there frame by frame (see ScriptWalker).
  verbs.Add("walk", {2, 32, "walk X Z [X Z ...]",
                     [](const auto& a) {
                       // The count limits alone would let three values through. The upper limit of
                       // 32 allows sixteen points.
                       if (a.size() % 2 != 0)
                         return std::string("walk needs floor positions as X Z pairs, got an odd count");
                       for (size_t i = 0; i < a.size(); ++i) {
                         double v;
                         if (!ParsePosition(a[i], v))
                           return "walk needs floor positions X Z in metres (within a million), got '" + a[i] + "'";
                       }
                       return std::string();
                     },
                     [](ScriptContext& c, const auto& a) {
                       std::vector<glm::vec3> route;
                       // Values are taken in pairs with the height fixed at 0: "walk 1 2 3 4"
                       // becomes (1, 0, 2) and then (3, 0, 4).
                       for (size_t i = 0; i + 1 < a.size(); i += 2) {
                         double x = 0, z = 0;
                         ParseDouble(a[i], x);
                         ParseDouble(a[i + 1], z);
                         route.push_back({static_cast<float>(x), 0.0f, static_cast<float>(z)});
                       }
                       WalkerOf(c.world).WalkRoute(std::move(route));
                     }});
  // The path is not checked when the script is read, since the object may come into being only
  // during play.
  verbs.Add("walk-to", {1, 1, "walk-to PATH", nullptr,
                        [](ScriptContext& c, const auto& a) { WalkerOf(c.world).WalkToObject(a[0]); }});
  verbs.Add("touch", {1, 3, "touch down X Y | touch move X Y | touch up",
                      [](const auto& a) {
                        double x, y;
                        // The count limits span all three forms, so each form checks its own:
                        // "touch down 5" has an allowed count but is refused below. There the size
                        // test comes first and keeps a[1] and a[2] from being read when they are
                        // absent.
                        if (a[0] == "up")
                          return a.size() == 1 ? std::string() : std::string("touch up takes no position");
                        if (a[0] != "down" && a[0] != "move") return "touch needs down, move or up, got '" + a[0] + "'";
                        if (a.size() != 3 || !ParsePosition(a[1], x) || !ParsePosition(a[2], y))
                          return "touch " + a[0] + " needs a position X Y in pixels (within a million)";
                        return std::string();
                      },
                      [](ScriptContext& c, const auto& a) {
                        auto* input = c.world.template GetModule<engine::Input>();
                        if (!input) return;
                        // Down, move and up share one id so that the input side sees them as one
                        // finger's gesture.
                        constexpr int64_t kScriptFinger = 1;
                        // This branch must return before the position is parsed, because "touch
                        // up" has no a[1].
                        if (a[0] == "up") {
                          input->QueueTouchUp(kScriptFinger);
                          return;
                        }
                        double x = 0, y = 0;
                        ParseDouble(a[1], x);
                        ParseDouble(a[2], y);
                        if (a[0] == "down")
                          input->QueueTouchDown(kScriptFinger, static_cast<float>(x), static_cast<float>(y));
                        else
                          input->QueueTouchMove(kScriptFinger, static_cast<float>(x), static_cast<float>(y));
                      }});
  verbs.Add(
      "key",
      {2, 2, "key NAME down|up",
       [](const auto& a) {
         if (!engine::KeyFromName(a[0]))
           return "unknown key '" + a[0] +
                  "' (Left, Right, Up, Down, W, A, S, D, Escape, Back, F3, Space, Return, a letter, a digit, F1..F12)";
         if (a[1] != "down" && a[1] != "up") return "key needs down or up, got '" + a[1] + "'";
         return std::string();
       },
       [](ScriptContext& c, const auto& a) {
         auto* input = c.world.template GetModule<engine::Input>();
         // One line queues one event, so a key held by "key W down" needs its own "key W up" line
         // later.
         if (auto key = engine::KeyFromName(a[0]); input && key) input->QueueKey(*key, a[1] == "down");
       }});
}

// Stops at the first bad line. out is cleared at the start and filled as lines pass, so after a
// failure it holds the lines before the bad one and is not meant to be played. An empty script is
// valid and gives no commands.
bool ParseScript(std::string_view text, std::string_view fileLabel, const ScriptVerbs& verbs,
                 std::vector<ScriptCommand>& out, std::string& error) {
  out.clear();
  int lineNumber = 0;
  size_t pos = 0;
  // The bound includes the size itself, so empty text and the piece after a final newline pass
  // through once as an empty line. A last line without a newline is handled like the others and
  // leaves through the break at the bottom.
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNumber;
    // The file is read in binary, so lines ending in CR LF still carry the CR, which would
    // otherwise stick to the last word.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // The comment is cut before the line is split into words, so a # ends the line even between
    // quotes.
    size_t hash = line.find('#');
    if (hash != std::string_view::npos) line = line.substr(0, hash);
    std::vector<std::string> words = SplitWords(line);
    if (words.empty()) {
      if (end == text.size()) break;
      continue;
    }
    // The reason quotes the line, which may hold any bytes.
    auto fail = [&](const std::string& reason) {
      error = engine::Printable(std::string(fileLabel) + ":" + std::to_string(lineNumber) + ": " + reason);
      return false;
    };
    ScriptCommand cmd;
    cmd.line = lineNumber;
    // Words are not empty here, so the first one can be read. ParseDouble has ruled out NaN, which
    // the comparison with 0 would let through.
    if (!ParseDouble(words[0], cmd.at) || cmd.at < 0)
      return fail("a line starts with its time in seconds (>= 0), got '" + words[0] + "'");
    if (words.size() < 2) return fail("missing a command after the time");
    cmd.verb = words[1];
    cmd.args.assign(words.begin() + 2, words.end());
    const ScriptVerbs::Verb* verb = verbs.Find(cmd.verb);
    if (!verb) return fail("unknown command '" + cmd.verb + "' (known: " + verbs.Names() + ")");
    // Must stay ahead of the check call below, which indexes the arguments on the strength of this
    // count.
    if (cmd.args.size() < verb->minArgs || cmd.args.size() > verb->maxArgs)
      return fail("wrong number of arguments: usage is '" + verb->usage + "'");
    if (verb->check) {
      std::string why = verb->check(cmd.args);
      if (!why.empty()) return fail(why);
    }
    out.push_back(std::move(cmd));
    if (end == text.size()) break;
  }
  // RunDue stops at the first command not yet due, so the list has to be in time order. The sort
  // is stable because lines with equal times must keep their file order: a "touch down" and "touch
  // up" both at 5 would otherwise be free to swap.
  std::stable_sort(out.begin(), out.end(), [](const ScriptCommand& a, const ScriptCommand& b) { return a.at < b.at; });
  return true;
}

bool LoadScript(const std::string& path, const ScriptVerbs& verbs, std::vector<ScriptCommand>& out,
                std::string& error) {
  // A directory opens and reads as empty, which would run no script at all.
  std::error_code ec;
  // With the error_code overload a path that does not exist gives false instead of an exception,
  // and the open below reports it.
  if (std::filesystem::is_directory(path, ec)) {
    error = engine::Printable(path + ": is a directory, not a script file");
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = engine::Printable(path + ": cannot read the script file");
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) {
    error = engine::Printable(path + ": cannot read the script file");
    return false;
  }
  // The path serves as the label, so a mistake reads as path:line: reason.
  return ParseScript(text.str(), path, verbs, out, error);
}

// The commands have to be sorted by time already, as ParseScript leaves them; they are not sorted
// again here.
ScriptPlayer::ScriptPlayer(const ScriptVerbs& verbs, std::vector<ScriptCommand> commands)
    : verbs_(verbs), commands_(std::move(commands)) {}

// Runs every command due by clock, in order, and returns false only when one of them asked to
// quit. next_ only moves forward, so a command runs once, and after a long frame several may run
// in one call. Reaching the end of the script returns true: the run goes on without it.
bool ScriptPlayer::RunDue(double clock, ScriptContext& context) {
  constexpr double kEpsilon = 1e-9;
  // The clock is a sum of frame times and may fall a hair short of a round value: sixty steps of
  // 1/60 need not add up to exactly 1. The tolerance keeps a command at 1 from slipping to the
  // next frame.
  while (next_ < commands_.size() && commands_[next_].at <= clock + kEpsilon) {
    // next_ is advanced before the command runs, so the early return on quit leaves it past that
    // command.
    const ScriptCommand& cmd = commands_[next_++];
    if (const ScriptVerbs::Verb* verb = verbs_.Find(cmd.verb)) verb->run(context, cmd.args);
    if (context.quit) return false;
  }
  return true;
}

}  // namespace app
