#pragma once
// Timed input scripts for the headless runner (--script FILE): one command per line,
//
//   # comment
//   <seconds> <verb> [arguments...]
//
// <seconds> is clock time since start (the simulated clock in headless runs); lines run in
// time order, lines with equal times in file order, each at the first frame whose clock has
// reached its time. Verbs are registered by name with their argument counts, so later parts
// of the game add their own; the whole file is checked before the run starts, and a bad
// line stops the program with "<file>:<line>: <reason>".
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class World;
}

namespace app {

struct ScriptCommand {
  double at = 0.0;
  std::string verb;
  std::vector<std::string> args;
  int line = 0;
};

struct ScriptContext;

class ScriptVerbs {
 public:
  // `check` validates the arguments when the file is read (empty string: fine); `run`
  // performs the command during the run.
  struct Verb {
    size_t minArgs = 0;
    size_t maxArgs = 0;
    std::string usage;
    std::function<std::string(const std::vector<std::string>&)> check;
    std::function<void(ScriptContext&, const std::vector<std::string>&)> run;
  };
  void Add(std::string name, Verb verb) { verbs_[std::move(name)] = std::move(verb); }
  const Verb* Find(std::string_view name) const;
  std::string Names() const;

 private:
  std::map<std::string, Verb, std::less<>> verbs_;
};

// What a running command may touch.
struct ScriptContext {
  // Built from the world alone, so `ScriptContext context{world}` leaves the other members
  // at their defaults without a missing-initializer warning (an error in CI's build).
  explicit ScriptContext(engine::World& w) : world(w) {}

  engine::World& world;
  bool quit = false;
  // Takes a picture of the next drawn frame under this name (the window's front end sets
  // it in a --shots run); empty: there is nothing to take it with.
  std::function<void(const std::string& name)> screenshot;
};

// The verbs every run has: pause, resume, quit, speed, log, set-int/set-float/set-string,
// stick, touch, key, walk, walk-to, press, screenshot.
void AddStandardVerbs(ScriptVerbs& verbs);

// Reads and checks a whole script; false with "<file>:<line>: <reason>" on the first bad line.
bool ParseScript(std::string_view text, std::string_view fileLabel, const ScriptVerbs& verbs,
                 std::vector<ScriptCommand>& out, std::string& error);
bool LoadScript(const std::string& path, const ScriptVerbs& verbs, std::vector<ScriptCommand>& out, std::string& error);

// Plays a checked script against the clock.
class ScriptPlayer {
 public:
  ScriptPlayer(const ScriptVerbs& verbs, std::vector<ScriptCommand> commands);
  // Runs every command due at `clock`; returns false once a command asked to quit.
  bool RunDue(double clock, ScriptContext& context);
  bool finished() const { return next_ >= commands_.size(); }

 private:
  const ScriptVerbs& verbs_;
  std::vector<ScriptCommand> commands_;
  size_t next_ = 0;
};

bool ParseDouble(std::string_view text, double& out);

}  // namespace app
