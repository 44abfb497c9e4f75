// The save as a player meets it through the executable: the terminal closed, a second copy
// on the same data folder, a disk that refuses writes, a folder the player cannot write.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

struct Launch {
  Launch(std::vector<std::string> a) : args(std::move(a)) {}
  std::vector<std::string> args;
  std::optional<rlim_t> fileSizeLimit;  // bytes
  bool asOrdinaryUser = false;          // drop from root to nobody first
};

// One run of the game with its log (stderr) on a pipe the test reads as it comes.
class Game {
 public:
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;
  explicit Game(const Launch& launch) {
    int err[2];
    if (pipe(err) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(err[0]);
      dup2(err[1], 2);
      close(err[1]);
      std::FILE* devnull = std::fopen("/dev/null", "r+");
      if (devnull) {
        dup2(fileno(devnull), 0);
        dup2(fileno(devnull), 1);
      }
      if (launch.fileSizeLimit) {
        rlimit limit{*launch.fileSizeLimit, *launch.fileSizeLimit};
        setrlimit(RLIMIT_FSIZE, &limit);
      }
      if (launch.asOrdinaryUser && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(120);
      std::vector<char*> argv;
      std::string binary = SHOPSTACK_BINARY;
      argv.push_back(binary.data());
      std::vector<std::string> args = launch.args;
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(binary.c_str(), argv.data());
      _exit(121);
    }
    close(err[1]);
    err_ = err[0];
  }
  ~Game() {
    if (pid_ > 0 && status_ == kRunning) {
      kill(pid_, SIGKILL);
      Wait();
    }
    if (err_ >= 0) close(err_);
  }

  // Reads the log until a line containing `text` has come (false: the game ended first).
  bool WaitFor(const std::string& text) {
    while (log_.find(text) == std::string::npos)
      if (!ReadSome()) return false;
    return true;
  }
  void Signal(int signal) { kill(pid_, signal); }
  // The exit status, or -signal when a signal ended it.
  int Wait() {
    while (ReadSome()) {
    }
    int raw = 0;
    if (waitpid(pid_, &raw, 0) == pid_) status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : -WTERMSIG(raw);
    return status_;
  }
  const std::string& log() const { return log_; }

 private:
  static constexpr int kRunning = 1000;
  bool ReadSome() {
    char buf[4096];
    const ssize_t n = err_ >= 0 ? read(err_, buf, sizeof buf) : 0;
    if (n <= 0) return false;
    log_.append(buf, static_cast<size_t>(n));
    return true;
  }
  pid_t pid_ = -1;
  int err_ = -1;
  int status_ = kRunning;
  std::string log_;
};

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

class SaveRun : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "shopstack-saverun-XXXXXX").string();
    if (mkdtemp(pattern.data())) dir_ = pattern;
    ASSERT_FALSE(dir_.empty());
    data_ = dir_ / "data";
  }
  void TearDown() override {
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(dir_, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
      if (it->is_directory(ec)) fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir_, ec);
  }
  // A run of the sample scene long enough never to end on its own.
  std::vector<std::string> LongRun(const std::string& dump = {}) const {
    std::vector<std::string> args = {"--headless",   "--scene",   "Sample", "--data-dir",
                                     data_.string(), "--seconds", "1000000"};
    if (!dump.empty()) {
      args.push_back("--dump-state");
      args.push_back(dump);
    }
    return args;
  }
  std::vector<std::string> ShortRun(const std::string& seconds, const std::string& dump) const {
    return {"--headless", "--scene", "Sample",       "--data-dir", data_.string(),
            "--seconds",  seconds,   "--dump-state", dump};
  }
  fs::path dir_, data_;
};

// Closing the terminal, the session's end and Ctrl+C quit as closing the window does: the quit
// runs, the save is written and folded into one file, the exit is clean.
TEST_F(SaveRun, HangupTerminateAndInterruptQuitAndSave) {
  for (int signal : {SIGHUP, SIGTERM, SIGINT}) {
    SCOPED_TRACE(strsignal(signal));
    fs::remove_all(data_);
    const fs::path dump = dir_ / "state.json";
    Game game(Launch{LongRun(dump.string())});
    ASSERT_TRUE(game.WaitFor("Running scene")) << game.log();
    game.Signal(signal);
    EXPECT_EQ(game.Wait(), 0) << game.log();
    EXPECT_NE(game.log().find("Stopped after"), std::string::npos) << game.log();
    EXPECT_TRUE(fs::exists(data_ / "prefs.sqlite3"));
    EXPECT_FALSE(fs::exists(data_ / "prefs.sqlite3-wal")) << "a clean exit leaves the save one file";
    EXPECT_TRUE(nlohmann::json::parse(ReadFile(dump))["prefs"].is_object());
  }
}

// A second copy of the game on a data folder in use: headless it refuses to run (a script's
// results would not be kept), in one line naming the save; the first copy plays on and saves.
TEST_F(SaveRun, ASecondHeadlessCopyExitsTwoAndTheFirstKeepsItsSave) {
  {
    Game seed(Launch{ShortRun("3", (dir_ / "seed.json").string())});
    ASSERT_EQ(seed.Wait(), 0) << seed.log();
  }
  Game first(Launch{LongRun((dir_ / "first.json").string())});
  ASSERT_TRUE(first.WaitFor("Running scene")) << first.log();

  Game second(Launch{ShortRun("2", (dir_ / "second.json").string())});
  EXPECT_EQ(second.Wait(), 2) << second.log();
  const std::string line = second.log().substr(0, second.log().find('\n'));
  EXPECT_NE(line.find((data_ / "prefs.sqlite3").string()), std::string::npos) << second.log();
  EXPECT_NE(line.find("another running copy"), std::string::npos) << second.log();
  EXPECT_EQ(Count(second.log(), "\n"), 1u) << second.log();
  EXPECT_FALSE(fs::exists(dir_ / "second.json"));

  first.Signal(SIGTERM);
  EXPECT_EQ(first.Wait(), 0) << first.log();
  EXPECT_GE(nlohmann::json::parse(ReadFile(dir_ / "first.json"))["prefs"]["DemoTicks"].get<int>(), 2);
  // And with the first copy gone the save is free again.
  Game third(Launch{ShortRun("1", (dir_ / "third.json").string())});
  EXPECT_EQ(third.Wait(), 0) << third.log();
}

// A file-size limit turns every write past it into a failed write, as a full disk does,
// instead of killing the game: it plays on, and at the end says the run is not saved and
// exits with the status that says so. The save it started from is untouched.
TEST_F(SaveRun, AFileSizeLimitIsAFullDiskAndTheExitStatusSaysNotSaved) {
  {
    Game seed(Launch{ShortRun("3", (dir_ / "seed.json").string())});
    ASSERT_EQ(seed.Wait(), 0) << seed.log();
  }
  const std::string saveBefore = ReadFile(data_ / "prefs.sqlite3");
  Launch launch{ShortRun("4", (dir_ / "never.json").string())};
  launch.args.pop_back();  // no state dump: it could not be written either
  launch.args.pop_back();
  launch.fileSizeLimit = 0;
  Game game(launch);
  EXPECT_EQ(game.Wait(), 3) << game.log();
  EXPECT_NE(game.log().find("Stopped after"), std::string::npos) << game.log();
  EXPECT_EQ(Count(game.log(), "The progress of this run is not saved"), 1u) << game.log();
  EXPECT_EQ(ReadFile(data_ / "prefs.sqlite3"), saveBefore);
  Game after(Launch{ShortRun("1", (dir_ / "after.json").string())});
  EXPECT_EQ(after.Wait(), 0) << after.log();
  // Two ticks from the first run; the limited run kept none and a second's run adds none.
  EXPECT_EQ(nlohmann::json::parse(ReadFile(dir_ / "after.json"))["prefs"]["DemoTicks"], 2);
}

// A data folder the player cannot write (run as an ordinary user: root writes anywhere): the
// game plays on the save's contents, says once that progress is not being saved, changes
// nothing, and exits with the not-saved status.
TEST_F(SaveRun, AReadOnlySaveIsPlayedOnAndLeftAsItWas) {
  {
    Game seed(Launch{ShortRun("3", (dir_ / "seed.json").string())});
    ASSERT_EQ(seed.Wait(), 0) << seed.log();
  }
  fs::permissions(dir_, fs::perms::all);
  fs::permissions(data_, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec);
  const std::string saveBefore = ReadFile(data_ / "prefs.sqlite3");
  Launch launch{ShortRun("2", (dir_ / "played.json").string())};
  launch.asOrdinaryUser = true;
  Game game(launch);
  EXPECT_EQ(game.Wait(), 3) << game.log();
  EXPECT_EQ(Count(game.log(), "not being saved"), 1u) << game.log();
  EXPECT_EQ(Count(game.log(), "The progress of this run is not saved"), 1u) << game.log();
  // The sample's clock went on from the two ticks the save held.
  EXPECT_EQ(nlohmann::json::parse(ReadFile(dir_ / "played.json"))["prefs"]["DemoTicks"], 2 + 1);
  EXPECT_EQ(ReadFile(data_ / "prefs.sqlite3"), saveBefore);
}

}  // namespace
