/*
 * Builds JSON text and appends it line by line to a size-bounded file. Append drives the rest: it
 * opens the file when no descriptor is held, rotates it when the next line would pass the bound,
 * then writes. A failure leaves the descriptor closed, so the following Append opens again, and
 * goes through Report, which counts the lost line. size_ and lineOpen_ describe the file's end and
 * are refreshed by each successful Open; CheckWritable shares only the opening step and no object
 * state.
 */
#include "engine/analytics/AnalyticsFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "engine/core/Log.h"

namespace engine {

namespace {

// Length of the valid UTF-8 sequence at the start of `s`, or 0 when it is not one (overlong
// forms, surrogates and code points past U+10FFFF included).
size_t Utf8Length(std::string_view s) {
  const auto b = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char c = b(0);
  size_t n;
  unsigned min;
  unsigned cp;
  if (c < 0x80) return 1;
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2, min = 0x80, cp = c & 0x1F;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3, min = 0x800, cp = c & 0x0F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4, min = 0x10000, cp = c & 0x07;
  } else {
    return 0;
  }
  if (s.size() < n) return 0;
  // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC, the euro sign.
  for (size_t i = 1; i < n; ++i) {
    if ((b(i) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b(i) & 0x3F);
  }
  // The byte pattern alone does not rule out bad forms: E0 80 80 decodes to 0, below the 0x800 a
  // three-byte form needs.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

std::string ErrnoText(int error) { return std::strerror(error); }

}  // namespace

void AppendJsonString(std::string& out, std::string_view text, size_t maxBytes) {
  out += '"';
  size_t taken = 0;
  for (size_t i = 0; i < text.size();) {
    const size_t n = Utf8Length(text.substr(i));
    const size_t width = n == 0 ? 1 : n;
    // The limit counts bytes of the input, not the quotes or escapes written. With a limit of 4,
    // three letters followed by a two-byte character stop after the letters, since 3 + 2 exceeds
    // 4.
    if (taken + width > maxBytes) break;
    taken += width;
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (n == 0) {
      out += "\xEF\xBF\xBD";
    } else if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c == 0x7F) {
      char esc[8];
      std::snprintf(esc, sizeof esc, "\\u%04x", c);
      out += esc;
    } else {
      out.append(text.data() + i, n);
    }
    i += width;
  }
  out += '"';
}

void AppendJsonNumber(std::string& out, double value) {
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value);
  out.append(text, result.ptr);
}

std::string AnalyticsTimestamp() {
  const auto now = std::chrono::system_clock::now();
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
  const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(ms % 1000));
  return text;
}

AnalyticsFile::AnalyticsFile(std::string path, uint64_t maxBytes) : path_(std::move(path)), maxBytes_(maxBytes) {}

AnalyticsFile::~AnalyticsFile() { Close(); }

namespace {

// Opens `path` for appending without ever waiting: O_NONBLOCK makes a FIFO without a reader
// fail at once instead of blocking the game, and anything but a regular file is refused.
// Returns the descriptor (opened for reading too, so the last byte can be looked at) or -1.
int OpenForAppend(const std::string& path, struct stat& st, std::string& reason) {
  std::error_code ec;
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  // A failure here is not reported on its own; if the folder is still missing, the open below
  // fails and gives the reason.
  if (!folder.empty()) std::filesystem::create_directories(folder, ec);
  const int fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) {
    reason = ErrnoText(errno);
    return -1;
  }
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    reason = "not a regular file";
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

bool AnalyticsFile::CheckWritable(const std::string& path, std::string& reason) {
  if (path.empty()) {
    reason = "no analytics file is set";
    return false;
  }
  struct stat st {};
  const int fd = OpenForAppend(path, st, reason);
  if (fd < 0) return false;
  const bool writable = ::access(path.c_str(), W_OK) == 0;
  if (!writable) reason = ErrnoText(errno);
  ::close(fd);
  return writable;
}

bool AnalyticsFile::Open(std::string& reason) {
  if (path_.empty()) {
    reason = "no analytics file is set";
    return false;
  }
  struct stat st {};
  fd_ = OpenForAppend(path_, st, reason);
  if (fd_ < 0) return false;
  size_ = static_cast<uint64_t>(st.st_size);
  lineOpen_ = false;
  if (size_ > 0) {
    char last = '\n';
    if (::pread(fd_, &last, 1, static_cast<off_t>(size_ - 1)) == 1 && last != '\n') {
      lineOpen_ = true;
      Log::Warning("Analytics: " + path_ + " ends inside a line; it is kept as it is and the next event starts a line");
    }
  }
  return true;
}

void AnalyticsFile::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

// Closing first lets Open install a fresh descriptor; after the rename the path is free, so Open
// creates an empty file and sets size_ to 0. If the rename fails, the full file stays in place
// with no descriptor held.
bool AnalyticsFile::Rotate(std::string& reason) {
  Close();
  const std::string older = path_ + ".1";
  if (std::rename(path_.c_str(), older.c_str()) != 0) {
    reason = "cannot make room (" + older + ": " + ErrnoText(errno) + ")";
    return false;
  }
  return Open(reason);
}

// A non-empty problem_ marks a spell of failures already logged; Append clears it on its next
// success, so a new spell is logged again.
void AnalyticsFile::Report(const std::string& reason) {
  ++dropped_;
  if (problem_.empty()) Log::Warning("Analytics: events are not being kept: " + path_ + ": " + reason);
  problem_ = reason;
}

bool AnalyticsFile::Append(std::string_view line) {
  std::string reason;
  if (fd_ < 0 && !Open(reason)) {
    Report(reason);
    return false;
  }
  buffer_.clear();
  if (lineOpen_) buffer_ += '\n';
  buffer_.append(line);
  buffer_ += '\n';
  // An empty file is not rotated, so a line longer than the whole bound is still written. With a
  // bound of 100 and 90 bytes in the file, a buffer of 10 fits and one of 11 rotates.
  if (size_ > 0 && size_ + buffer_.size() > maxBytes_) {
    if (!Rotate(reason)) {
      Close();
      Report(reason);
      return false;
    }
    // The leading newline was meant for the cut line now in the older file; in the new one it
    // would leave a blank first line.
    if (!lineOpen_ && buffer_.front() == '\n') buffer_.erase(0, 1);
  }
  size_t done = 0;
  // write may take only part of the buffer, so the loop goes on from `done`; an interrupted call
  // has written nothing and is repeated.
  while (done < buffer_.size()) {
    const ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      reason = n < 0 ? ErrnoText(errno) : "nothing could be written";
      break;
    }
    done += static_cast<size_t>(n);
  }
  size_ += done;
  if (done < buffer_.size()) {
    // What did reach the file is a cut line; the descriptor is dropped so the next line
    // opens the file afresh (it may have been replaced or made writable meanwhile).
    Close();
    lineOpen_ = done > 0 || lineOpen_;
    Report(reason);
    return false;
  }
  lineOpen_ = false;
  ++written_;
  if (!problem_.empty()) {
    Log::Info("Analytics: events are kept again in " + path_);
    problem_.clear();
  }
  return true;
}

}  // namespace engine
