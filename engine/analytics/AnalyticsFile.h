#pragma once
// Where the analytics services keep what they are told: one JSON object per line, appended to
// a file in the data directory (JSON Lines). Each line is written whole with one write, so a
// kill leaves at most the last line cut short; the next line then starts on a line of its own.
//
// The file is bounded: past `maxBytes` it is renamed to "<path>.1" (replacing an older one)
// and a new file begins, so at most twice the bound stays on disk. A file that cannot be
// opened or written (a folder or a FIFO in its place, no permission, a full disk) loses only
// the lines written meanwhile: the problem is logged once per spell and kept in problem(),
// every later line tries again, and nothing is ever thrown or waited for. The game plays on.
//
// Main loop only, except CheckWritable, which touches no AnalyticsFile and is what the event
// service's dependency check runs on its worker thread.
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

// Appends `text` as a JSON string: quoted, with quotes, backslashes and control characters
// escaped and every byte that is not part of valid UTF-8 replaced by U+FFFD, so the line
// parses whatever a scene object's name holds. Text beyond `maxBytes` is cut at a character
// boundary.
void AppendJsonString(std::string& out, std::string_view text, size_t maxBytes = SIZE_MAX);
// Shortest text that reads back as `value`; not-a-number and infinities (no JSON form) as null.
void AppendJsonNumber(std::string& out, double value);
// The wall clock now, as "2026-12-25T16:40:00.123Z" (UTC).
std::string AnalyticsTimestamp();

class AnalyticsFile {
 public:
  static constexpr uint64_t kDefaultMaxBytes = 4u << 20;

  explicit AnalyticsFile(std::string path, uint64_t maxBytes = kDefaultMaxBytes);
  ~AnalyticsFile();
  AnalyticsFile(const AnalyticsFile&) = delete;
  AnalyticsFile& operator=(const AnalyticsFile&) = delete;

  // Appends `line` (one JSON object, no newline in it) and its newline. False when the line
  // could not be kept; it is dropped and counted.
  bool Append(std::string_view line);

  const std::string& path() const { return path_; }
  // Empty while lines are kept; otherwise why they are not, in a few words.
  const std::string& problem() const { return problem_; }
  uint64_t linesWritten() const { return written_; }
  uint64_t linesDropped() const { return dropped_; }

  // Can lines be appended to `path`? Makes its folder, opens the file as Append would (a
  // regular file, created when absent) and closes it again. Safe on any thread.
  static bool CheckWritable(const std::string& path, std::string& reason);

 private:
  bool Open(std::string& reason);
  void Close();
  bool Rotate(std::string& reason);
  void Report(const std::string& reason);

  std::string path_;
  uint64_t maxBytes_;
  int fd_ = -1;
  uint64_t size_ = 0;
  bool lineOpen_ = false;  // the file ends inside a line (cut short by a kill or a full disk)
  std::string problem_;
  uint64_t written_ = 0, dropped_ = 0;
  std::string buffer_;  // reused by Append
};

}  // namespace engine
