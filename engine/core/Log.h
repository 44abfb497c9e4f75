#pragma once
// The game's diagnostic log: one call for every diagnostic line, so tests can capture
// exactly what the game said and the whole log can be switched off (the ad service does
// that at start). spdlog stays behind this header to keep it out of most translation units.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info = 0, Warning = 1, Error = 2 };

struct LogLine {
  LogLevel level = LogLevel::Info;
  std::string text;
  std::string stack;  // optional stack text; empty when none was given
};

namespace Log {

// Writes one diagnostic line. Never throws; does nothing while output is switched off.
void Write(LogLevel level, std::string_view text, std::string_view stack = {});
inline void Info(std::string_view text, std::string_view stack = {}) { Write(LogLevel::Info, text, stack); }
inline void Warning(std::string_view text, std::string_view stack = {}) { Write(LogLevel::Warning, text, stack); }
inline void Error(std::string_view text, std::string_view stack = {}) { Write(LogLevel::Error, text, stack); }

// Switches all output off (or back on). Captured lines are also skipped while off,
// because "off" means the game said nothing.
void SetEnabled(bool enabled);
bool Enabled();

// Lines at or above this level reach the console sink (stderr). Capture sees every level.
void SetConsoleLevel(LogLevel level);
void SetConsoleEnabled(bool enabled);

}  // namespace Log

// Collects every line written while it lives; tests assert on it. Captures nest: the
// innermost one receives the lines.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogLine>& lines() const { return lines_; }
  bool Contains(std::string_view text) const;
  size_t Count(std::string_view text) const;
  void Clear() { lines_.clear(); }

 private:
  friend void Log::Write(LogLevel, std::string_view, std::string_view);
  std::vector<LogLine> lines_;
  LogCapture* previous_ = nullptr;
};

}  // namespace engine
