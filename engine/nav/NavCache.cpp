#include "engine/nav/NavCache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

#include "engine/nav/NavMeshBuild.h"

namespace engine::navcache {
namespace {

constexpr char kMagic[8] = {'S', 'S', 'N', 'A', 'V', 'M', 'S', 'H'};
constexpr uint32_t kFormatVersion = 1;

// Written field by field in this order, little-endian as the machine stores it (the
// cache is local to the machine that built it).
struct Header {
  char magic[8];
  uint32_t version;
  uint32_t reserved;
  uint64_t key;
  uint64_t dataSize;
  uint64_t checksum;
};
static_assert(sizeof(Header) == 40, "the header layout is part of the file format");

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

std::string PathFor(const std::string& dir, uint64_t key) {
  char name[40];
  std::snprintf(name, sizeof name, "navmesh-%016llx.bin", static_cast<unsigned long long>(key));
  return (std::filesystem::path(dir) / name).string();
}

ReadResult Read(const std::string& path, uint64_t key, std::vector<uint8_t>& data, std::string& reason) {
  data.clear();
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return ReadResult::Missing;
  // Opened without blocking and checked before reading: a FIFO (or a device) put in the
  // cache's place would otherwise wait for a writer that never comes, and the scene with it.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    reason = std::string("cannot open it: ") + std::strerror(errno);
    return ReadResult::Corrupt;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    reason = "not a regular file";
    return ReadResult::Corrupt;
  }
  std::unique_ptr<std::FILE, FileCloser> file(::fdopen(fd, "rb"));
  if (!file) {
    ::close(fd);
    reason = std::string("cannot open it: ") + std::strerror(errno);
    return ReadResult::Corrupt;
  }
  Header h{};
  const size_t got = std::fread(&h, 1, sizeof h, file.get());
  if (got != sizeof h) {
    reason = "truncated header (" + std::to_string(got) + " of " + std::to_string(sizeof h) + " bytes)";
    return ReadResult::Corrupt;
  }
  if (std::memcmp(h.magic, kMagic, sizeof kMagic) != 0) {
    reason = "not a navmesh cache file (bad magic)";
    return ReadResult::Corrupt;
  }
  if (h.version != kFormatVersion) {
    reason = "format version " + std::to_string(h.version) + ", expected " + std::to_string(kFormatVersion);
    return ReadResult::Corrupt;
  }
  if (h.key != key) {
    reason = "its key does not match its name";
    return ReadResult::Corrupt;
  }
  // A size field beyond what the file holds is caught by the read below; this bound only
  // keeps a flipped high bit from asking for an absurd allocation first.
  const uint64_t fileSize = static_cast<uint64_t>(st.st_size);
  if (h.dataSize != fileSize - sizeof h) {
    reason = "truncated or padded (header says " + std::to_string(h.dataSize) + " data bytes, file holds " +
             std::to_string(fileSize - sizeof h) + ")";
    return ReadResult::Corrupt;
  }
  data.resize(h.dataSize);
  if (std::fread(data.data(), 1, data.size(), file.get()) != data.size()) {
    reason = "short read";
    data.clear();
    return ReadResult::Corrupt;
  }
  if (navbuild::Fnv1a(data.data(), data.size()) != h.checksum) {
    reason = "checksum mismatch";
    data.clear();
    return ReadResult::Corrupt;
  }
  return ReadResult::Loaded;
}

bool Write(const std::string& path, uint64_t key, const std::vector<uint8_t>& data, std::string& error) {
  std::error_code ec;
  const std::filesystem::path target(path);
  if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
  if (ec) {
    error = "cannot create " + target.parent_path().string() + ": " + ec.message();
    return false;
  }
  // Per process, so two runs sharing a cache directory never write the same temp file.
  const std::string temp = path + ".tmp" + std::to_string(static_cast<long>(getpid()));
  {
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(temp.c_str(), "wb"));
    if (!file) {
      error = "cannot write " + temp + ": " + std::strerror(errno);
      return false;
    }
    Header h{};
    std::memcpy(h.magic, kMagic, sizeof kMagic);
    h.version = kFormatVersion;
    h.key = key;
    h.dataSize = data.size();
    h.checksum = navbuild::Fnv1a(data.data(), data.size());
    const bool ok = std::fwrite(&h, 1, sizeof h, file.get()) == sizeof h &&
                    std::fwrite(data.data(), 1, data.size(), file.get()) == data.size() && std::fflush(file.get()) == 0;
    if (!ok) {
      error = "writing " + temp + " failed: " + std::strerror(errno);
      file.reset();
      std::filesystem::remove(temp, ec);
      return false;
    }
  }
  std::filesystem::rename(temp, target, ec);
  if (ec) {
    error = "cannot rename " + temp + " to " + path + ": " + ec.message();
    std::filesystem::remove(temp, ec);
    return false;
  }
  return true;
}

}  // namespace engine::navcache
