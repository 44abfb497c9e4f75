#include "engine/core/Log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include "engine/core/Printable.h"

namespace engine {
namespace {

LogCapture* gCapture = nullptr;
bool gEnabled = true;
bool gConsole = true;
LogLevel gConsoleLevel = LogLevel::Info;

spdlog::logger& Console() {
  static std::shared_ptr<spdlog::logger> logger = [] {
    auto l = spdlog::stderr_color_st("shopstack");
    l->set_pattern("[%l] %v");
    return l;
  }();
  return *logger;
}

}  // namespace

void Log::Write(LogLevel level, std::string_view text, std::string_view stack) {
  if (!gEnabled) return;
  if (gCapture) {
    gCapture->lines_.push_back(LogLine{level, std::string(text), std::string(stack)});
    return;
  }
  if (!gConsole || level < gConsoleLevel) return;
  try {
    auto lvl = level == LogLevel::Error     ? spdlog::level::err
               : level == LogLevel::Warning ? spdlog::level::warn
                                            : spdlog::level::info;
    // Lines quote names and text from content, scripts and the save: the terminal gets them
    // escaped, one line each (captures keep the text as it was said).
    if (stack.empty())
      Console().log(lvl, "{}", Printable(text));
    else
      Console().log(lvl, "{}\n{}", Printable(text), stack);
  } catch (...) {
    // A log line must never take the game down.
  }
}

void Log::SetEnabled(bool enabled) { gEnabled = enabled; }
bool Log::Enabled() { return gEnabled; }
void Log::SetConsoleLevel(LogLevel level) { gConsoleLevel = level; }
void Log::SetConsoleEnabled(bool enabled) { gConsole = enabled; }

LogCapture::LogCapture() : previous_(gCapture) { gCapture = this; }
LogCapture::~LogCapture() { gCapture = previous_; }

bool LogCapture::Contains(std::string_view text) const { return Count(text) > 0; }

size_t LogCapture::Count(std::string_view text) const {
  size_t n = 0;
  for (const auto& l : lines_)
    if (l.text.find(text) != std::string::npos) ++n;
  return n;
}

}  // namespace engine
