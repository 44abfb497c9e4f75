#pragma once
// The on-disk navmesh cache: <dir>/navmesh-<key as 16 hex digits>.bin holding a header
// (magic, format version, key, data size, checksum) and the Detour tile data. Reads check
// every header field, so a truncated, foreign or bit-flipped file is reported, never used.
#include <cstdint>
#include <string>
#include <vector>

namespace engine::navcache {

enum class ReadResult { Loaded, Missing, Corrupt };

std::string PathFor(const std::string& dir, uint64_t key);

// On Corrupt, `reason` says what was wrong with the file.
ReadResult Read(const std::string& path, uint64_t key, std::vector<uint8_t>& data, std::string& reason);

// Writes a temporary file next to `path` and renames it over `path`, so a crash mid-write
// leaves either the old file or none, never half a file under the real name.
bool Write(const std::string& path, uint64_t key, const std::vector<uint8_t>& data, std::string& error);

}  // namespace engine::navcache
