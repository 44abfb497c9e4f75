// The on-disk navmesh cache: hits, misses on changed content, and damaged files rebuilt.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "NavFixture.h"
#include "engine/core/Log.h"

namespace engine::testing_nav {
namespace {

// A small shop floor: a room, a counter, a pillar, a row of racks.
void Shop(NavWorld& w, float counterX = 2.0f) {
  w.Floor({0, 0, 0}, {16, 12});
  w.Box("Counter", {counterX, 0, -3}, {4, 1, 1});
  w.Circle("Pillar", {-4, 0, 2}, 0.5f, 3);
  for (int i = 0; i < 3; ++i) w.Box("Rack" + std::to_string(i), {-5.0f + 3.0f * i, 0, 4}, {2, 2, 0.6f});
}

std::vector<char> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
void WriteAll(const std::string& path, const std::vector<char>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}
size_t FileCount(const std::filesystem::path& dir) {
  size_t n = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir)) n += e.is_regular_file();
  return n;
}

TEST(NavCache, SecondBuildLoadsTheSameMeshFromDisk) {
  TempDir dir;
  Navigation::BuildInfo first;
  std::vector<glm::vec3> firstPath;
  {
    NavWorld w(dir.str());
    Shop(w);
    LogCapture log;
    ASSERT_TRUE(w.nav->Build(w.world));
    first = w.nav->lastBuild();
    EXPECT_FALSE(first.fromCache);
    EXPECT_TRUE(log.lines().empty());
    ASSERT_TRUE(w.nav->CalculatePath({-6, 0, -4}, {6, 0, 5}, firstPath));
  }
  char name[64];
  std::snprintf(name, sizeof name, "navmesh-%016llx.bin", static_cast<unsigned long long>(first.key));
  EXPECT_EQ(first.cacheFile, (dir.path() / name).string());
  EXPECT_TRUE(std::filesystem::exists(first.cacheFile));
  EXPECT_EQ(FileCount(dir.path()), 1u);  // no temporary file left behind

  NavWorld w(dir.str());
  Shop(w);
  LogCapture log;
  ASSERT_TRUE(w.nav->Build(w.world));
  const Navigation::BuildInfo& second = w.nav->lastBuild();
  EXPECT_TRUE(second.fromCache);
  EXPECT_TRUE(log.lines().empty());
  EXPECT_EQ(second.key, first.key);
  EXPECT_EQ(second.dataChecksum, first.dataChecksum);
  EXPECT_EQ(second.dataBytes, first.dataBytes);
  EXPECT_EQ(second.polygons, first.polygons);
  std::vector<glm::vec3> path;
  ASSERT_TRUE(w.nav->CalculatePath({-6, 0, -4}, {6, 0, 5}, path));
  ASSERT_EQ(path.size(), firstPath.size());
  for (size_t i = 0; i < path.size(); ++i) EXPECT_EQ(path[i], firstPath[i]);
}

TEST(NavCache, ChangedContentOrSettingsMissTheCache) {
  TempDir dir;
  uint64_t key = 0;
  {
    NavWorld w(dir.str());
    Shop(w);
    ASSERT_TRUE(w.nav->Build(w.world));
    key = w.nav->lastBuild().key;
  }
  {
    NavWorld w(dir.str());
    Shop(w, 2.5f);  // the counter moved half a metre
    ASSERT_TRUE(w.nav->Build(w.world));
    EXPECT_FALSE(w.nav->lastBuild().fromCache);
    EXPECT_NE(w.nav->lastBuild().key, key);
  }
  {
    NavBuildSettings wider;
    wider.agentRadius = 0.5f;
    NavWorld w(dir.str(), wider);
    Shop(w);
    ASSERT_TRUE(w.nav->Build(w.world));
    EXPECT_FALSE(w.nav->lastBuild().fromCache);
    EXPECT_NE(w.nav->lastBuild().key, key);
  }
  EXPECT_EQ(FileCount(dir.path()), 3u);
}

struct Damage {
  const char* name;
  void (*apply)(std::vector<char>& bytes);
  const char* reason;  // part of the log line
  // Puts something other than the file's bytes in its place (instead of `apply`).
  void (*replace)(const std::string& path) = nullptr;
};

// The file's checksum over damaged tile data made right again, as a file written by another
// build or damaged and checksummed again would be: only the tile's own checks can catch it.
void Rechecksum(std::vector<char>& b) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (size_t i = 40; i < b.size(); ++i) {
    h ^= static_cast<unsigned char>(b[i]);
    h *= 0x100000001b3ull;
  }
  std::memcpy(&b[32], &h, sizeof h);
}

// Detour's tile header follows the file's at byte 40: polyCount at +24, vertCount at +28,
// maxLinkCount at +32, 100 bytes in all; then the vertices (12 bytes each), then the polygons
// (32 bytes each: first link, six vertex indices, six neighbours, flags, corner count, area).
int32_t TileInt(const std::vector<char>& b, size_t offset) {
  int32_t v;
  std::memcpy(&v, &b[40 + offset], sizeof v);
  return v;
}
size_t FirstPolygon(const std::vector<char>& b) { return 40 + 100 + 12 * static_cast<size_t>(TileInt(b, 28)); }

// The header: magic [0, 8), version [8, 12), key [16, 24), size [24, 32), checksum [32, 40).
const Damage kDamages[] = {
    {"Empty", [](std::vector<char>& b) { b.clear(); }, "truncated header"},
    {"HalfAHeader", [](std::vector<char>& b) { b.resize(20); }, "truncated header"},
    {"TruncatedData", [](std::vector<char>& b) { b.erase(b.end() - 64, b.end()); }, "truncated"},
    {"TrailingBytes", [](std::vector<char>& b) { b.insert(b.end(), 16, 'x'); }, "truncated or padded"},
    {"FlippedDataByte", [](std::vector<char>& b) { b[b.size() / 2] ^= 0x10; }, "checksum mismatch"},
    {"BadMagic", [](std::vector<char>& b) { b[0] = 'X'; }, "bad magic"},
    {"NewerVersion", [](std::vector<char>& b) { b[8] = 99; }, "format version 99"},
    {"ForeignKey", [](std::vector<char>& b) { b[16] ^= 1; }, "key does not match"},
    // Detour's own header inside the data, consistent checksum: caught when loading.
    {"DetourHeader",
     [](std::vector<char>& b) {
       b[40] ^= 0x7f;
       Rechecksum(b);
     },
     "not a valid navmesh"},
    // Tiles Detour would take and then read outside of at the first query (found by fuzzing
    // the cache): the first polygon's first corner past the vertices, a neighbour past the
    // polygons, more vertices than the data holds, a polygon without detail triangles or with
    // a folded one, no room for links.
    {"PolygonCornerOutOfRange",
     [](std::vector<char>& b) {
       b[FirstPolygon(b) + 4] = b[FirstPolygon(b) + 5] = '\x7f';
       Rechecksum(b);
     },
     "not a valid navmesh: polygon 0: vertex 32639 of"},
    {"NeighbourOutOfRange",
     [](std::vector<char>& b) {
       b[FirstPolygon(b) + 16] = '\x00';
       b[FirstPolygon(b) + 17] = '\x7f';
       Rechecksum(b);
     },
     "not a valid navmesh: polygon 0: neighbour 32511 of"},
    {"CountsBeyondTheData",
     [](std::vector<char>& b) {
       b[40 + 29] = '\x7f';  // vertCount
       Rechecksum(b);
     },
     "the tile header's counts need"},
    // The first polygon's detail mesh (after the links, 12 bytes each: two offsets and two
    // counts) given no triangles: Detour's nearest point on it read through a null pointer.
    {"NoDetailTriangles",
     [](std::vector<char>& b) {
       const size_t details =
           FirstPolygon(b) + 32 * static_cast<size_t>(TileInt(b, 24)) + 12 * static_cast<size_t>(TileInt(b, 32));
       b[details + 9] = '\0';
       Rechecksum(b);
     },
     "polygon 0: no detail triangles"},
    // Its first detail triangle (4 bytes each, after the detail vertices) folded to a point.
    {"FoldedDetailTriangle",
     [](std::vector<char>& b) {
       const size_t details =
           FirstPolygon(b) + 32 * static_cast<size_t>(TileInt(b, 24)) + 12 * static_cast<size_t>(TileInt(b, 32));
       uint32_t first = 0;
       std::memcpy(&first, &b[details + 4], sizeof first);
       const size_t tris =
           details + 12 * static_cast<size_t>(TileInt(b, 24)) + 12 * static_cast<size_t>(TileInt(b, 40));
       b[tris + 4 * first + 1] = b[tris + 4 * first];
       Rechecksum(b);
     },
     "polygon 0: a detail triangle names a corner twice"},
    {"NoLinks",
     [](std::vector<char>& b) {
       std::memset(&b[40 + 32], 0, 4);
       Rechecksum(b);
     },
     "no room for links"},
    // A FIFO with no writer: opening it for reading would wait for ever.
    {"Fifo", nullptr, "not a regular file",
     [](const std::string& path) {
       std::filesystem::remove(path);
       ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
     }},
};

class DamagedCache : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedCache, IsRebuiltWithOneLogLine) {
  TempDir dir;
  Navigation::BuildInfo original;
  {
    NavWorld w(dir.str());
    Shop(w);
    ASSERT_TRUE(w.nav->Build(w.world));
    original = w.nav->lastBuild();
  }
  if (GetParam().replace) {
    GetParam().replace(original.cacheFile);
  } else {
    std::vector<char> bytes = ReadAll(original.cacheFile);
    GetParam().apply(bytes);
    WriteAll(original.cacheFile, bytes);
  }

  {
    NavWorld w(dir.str());
    Shop(w);
    NavMeshAgent* agent = w.Agent("Walker", {-6, 0, -4});
    LogCapture log;
    ASSERT_TRUE(w.nav->Build(w.world));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, LogLevel::Warning);
    EXPECT_EQ(log.lines()[0].text.rfind("Navigation: cache file " + original.cacheFile + " is corrupt (", 0), 0u)
        << log.lines()[0].text;
    EXPECT_NE(log.lines()[0].text.find(GetParam().reason), std::string::npos) << log.lines()[0].text;
    EXPECT_TRUE(log.lines()[0].text.ends_with("; rebuilding it")) << log.lines()[0].text;
    EXPECT_FALSE(w.nav->lastBuild().fromCache);
    EXPECT_EQ(w.nav->lastBuild().dataChecksum, original.dataChecksum);
    // The rebuilt mesh works.
    EXPECT_TRUE(agent->isOnNavMesh());
    EXPECT_TRUE(agent->SetDestination({6, 0, 5}));
  }
  // And the damaged file was replaced by a good one.
  NavWorld w(dir.str());
  Shop(w);
  LogCapture log;
  ASSERT_TRUE(w.nav->Build(w.world));
  EXPECT_TRUE(w.nav->lastBuild().fromCache);
  EXPECT_TRUE(log.lines().empty());
  EXPECT_EQ(FileCount(dir.path()), 1u);
}

INSTANTIATE_TEST_SUITE_P(Nav, DamagedCache, ::testing::ValuesIn(kDamages),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(NavCache, UnwritableCacheStillBuildsAndSaysWhy) {
  TempDir dir;
  // A file where the cache directory should be.
  const std::string blocked = (dir.path() / "cache").string();
  WriteAll(blocked, {'x'});
  NavWorld w(blocked);
  Shop(w);
  LogCapture log;
  ASSERT_TRUE(w.nav->Build(w.world));
  EXPECT_TRUE(w.nav->hasMesh());
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0].text.rfind("Navigation: the navmesh was built but not cached: ", 0), 0u)
      << log.lines()[0].text;
}

TEST(NavCache, NoCacheDirectoryWritesNothing) {
  NavWorld w;
  Shop(w);
  ASSERT_TRUE(w.nav->Build(w.world));
  EXPECT_TRUE(w.nav->lastBuild().cacheFile.empty());
  EXPECT_FALSE(w.nav->lastBuild().fromCache);
  EXPECT_GT(w.nav->lastBuild().polygons, 0);
}

}  // namespace
}  // namespace engine::testing_nav
