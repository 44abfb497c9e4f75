// The on-screen line that tells the player progress is not being saved: shown once when the
// store stops saving, at start or mid-run, over the game and gone after a while.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "app/SaveNotice.h"
#include "engine/prefs/MemoryPreferenceStore.h"
#include "engine/prefs/SqlitePreferenceStore.h"
#include "engine/scene/World.h"
#include "engine/ui/UiQuery.h"

namespace {

namespace fs = std::filesystem;

class SaveNoticeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "shopstack-notice-XXXXXX").string();
    if (mkdtemp(pattern.data())) dir_ = pattern;
    ASSERT_FALSE(dir_.empty());
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The notice's text, or empty when none is showing.
  std::string Shown() const {
    std::string text, error;
    const engine::GameObject* strip = world.Find(app::kSaveNoticeText);
    if (!strip || !engine::ui::ReadText(world, app::kSaveNoticeText, text, error)) return {};
    return text;
  }
  std::string Save() const { return (dir_ / "prefs.sqlite3").string(); }

  fs::path dir_;
  engine::World world;
};

TEST_F(SaveNoticeTest, ASecondCopySaysOnceOnScreenThatProgressIsNotSaved) {
  auto holder = engine::SqlitePreferenceStore::Open(Save());
  auto second = engine::SqlitePreferenceStore::Open(Save());
  ASSERT_TRUE(second.inUse);
  app::SaveNoticeWatch watch;
  watch.Update(world, *second.store);
  const std::string text = Shown();
  EXPECT_NE(text.find("Progress is not being saved"), std::string::npos) << text;
  EXPECT_NE(text.find("another copy of the game"), std::string::npos) << text;
  // Once: it goes after a while and the watch does not bring it back for the same trouble.
  for (int frame = 0; frame < 60 * (app::kSaveNoticeSeconds + 1); ++frame) {
    world.Step(1.0 / 60.0);
    watch.Update(world, *second.store);
  }
  EXPECT_EQ(Shown(), "");
}

TEST_F(SaveNoticeTest, WritesFailingMidRunAreSaidAndASaveThatWorksSaysNothing) {
  auto opened = engine::SqlitePreferenceStore::Open(Save());
  ASSERT_TRUE(opened.persistent);
  app::SaveNoticeWatch watch;
  opened.store->SetInt("coins", 1);
  watch.Update(world, *opened.store);
  world.Step(1.0 / 60.0);
  EXPECT_EQ(world.FindAny("SaveNotice"), nullptr);

  // The save deleted under the running game: its writes stop reaching any file.
  for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(Save() + suffix);
  opened.store->SetInt("coins", 2);
  watch.Update(world, *opened.store);
  EXPECT_NE(Shown().find("Progress is not being saved: writing the save failed"), std::string::npos) << Shown();

  // In-memory stores (tests) are no save and never show it.
  engine::MemoryPreferenceStore memory;
  engine::World other;
  app::SaveNoticeWatch quiet;
  quiet.Update(other, memory);
  EXPECT_EQ(other.FindAny("SaveNotice"), nullptr);
}

}  // namespace
