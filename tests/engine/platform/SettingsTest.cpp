// Deployment settings: the shipped file, the user file over it, and bad files rejected with
// one line that names the file and the place but never repeats a value.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "engine/platform/NetworkProbe.h"
#include "engine/platform/Settings.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Gives each test a directory of its own under the system's temporary one. The test's name is part
// of the path, so tests of this fixture do not share files.
class SettingsFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("shopstack-settings-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what a run that never reached TearDown may have left, so a stale file cannot pass for
    // one the test expects to be absent.
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // The stream is a temporary, so it is flushed and closed at the end of that statement, before
  // the caller gets the path and loads it. Binary mode keeps the text byte for byte.
  fs::path Write(const char* name, const std::string& text) {
    fs::path p = dir / name;
    std::ofstream(p, std::ios::binary) << text;
    return p;
  }

  fs::path dir;
};

// Loads with a user file that does not exist, so what is checked comes from the shipped file alone
// and not from the machine running the test.
TEST_F(SettingsFiles, TheShippedFileSetsEveryKeyAndProbesNothing) {
  Settings settings;
  std::string error;
  ASSERT_TRUE(Settings::Load(fs::path(SHOPSTACK_CONTENT_DIR) / "settings.json", dir / "absent.json", settings, error))
      << error;
  for (std::string_view key : Settings::Keys()) {
    SCOPED_TRACE(std::string(key));
    EXPECT_TRUE(settings.Has(key)) << "the shipped file lists every setting, so a deployment sees what to fill in";
    // The ad group runs the simulated network of this build (AdNetworkTest checks its values).
    if (key.rfind("ads.", 0) != 0 && key != SettingKeys::kProbeTimeoutSeconds) {
      // A key that is missing or holds something other than a string would come back as "unset".
      EXPECT_EQ(settings.GetString(key, "unset"), "");
    }
  }
  // The time-out is a number and was left out of the loop above; it is checked here, in the form
  // the probe receives it.
  NetworkProbe::Config probe = NetworkProbe::ConfigFrom(settings);
  EXPECT_EQ(probe.url, "");
  EXPECT_DOUBLE_EQ(probe.timeoutSeconds, 5.0);
}

// Files are layered setting by setting, not group by group: the user file's network group replaces
// the URL but leaves the time-out from the deployment's network group at 4.
TEST_F(SettingsFiles, TheUserFileWinsForWhatItGives) {
  fs::path deployment =
      Write("deploy.json", R"({"network": {"probeUrl": "http://deploy.invalid/204", "probeTimeoutSeconds": 4},
                                                 "ads": {"sdkKey": "deployment-key"}})");
  fs::path user = Write("user.json", R"({"network": {"probeUrl": "https://user.invalid/generate_204"}})");
  Settings settings;
  std::string error;
  ASSERT_TRUE(Settings::Load(deployment, user, settings, error)) << error;
  EXPECT_EQ(settings.GetString(SettingKeys::kProbeUrl), "https://user.invalid/generate_204");
  // The fallback of 0 differs from 4, so a lost setting cannot pass for a kept one.
  EXPECT_DOUBLE_EQ(settings.GetNumber(SettingKeys::kProbeTimeoutSeconds, 0), 4.0) << "not in the user file: kept";
  EXPECT_EQ(settings.GetString(SettingKeys::kAdsSdkKey), "deployment-key");
  // Looks for the file name inside the source, since the files were given by full path in the
  // temporary directory.
  EXPECT_NE(settings.SourceOf(SettingKeys::kProbeUrl).find("user.json"), std::string::npos);
  EXPECT_NE(settings.SourceOf(SettingKeys::kAdsSdkKey).find("deploy.json"), std::string::npos);
  EXPECT_EQ(settings.SourceOf(SettingKeys::kAdsBannerAdUnitId), "");
  // Absent and of another kind: the caller's fallback.
  EXPECT_EQ(settings.GetString(SettingKeys::kAdsBannerAdUnitId, "fallback"), "fallback");
  EXPECT_DOUBLE_EQ(settings.GetNumber(SettingKeys::kProbeUrl, -1), -1);

  // Without a user file the deployment's value stands.
  Settings plain;
  // A user file that does not exist is no error; the next test shows that a missing deployment
  // file is.
  ASSERT_TRUE(Settings::Load(deployment, dir / "none.json", plain, error)) << error;
  EXPECT_EQ(plain.GetString(SettingKeys::kProbeUrl), "http://deploy.invalid/204");
}

// One Settings object goes through several failing loads and a failing merge, and has to keep the
// time-out of 4 from the first good load.
TEST_F(SettingsFiles, AFailedLoadLeavesTheSettingsAsTheyWere) {
  fs::path deployment = Write("deploy.json", R"({"network": {"probeTimeoutSeconds": 4}})");
  // Well-formed JSON with a value out of range, so the load gets past parsing and fails on the
  // check of the value.
  fs::path badUser = Write("user.json", R"({"network": {"probeTimeoutSeconds": -1}})");
  Settings settings;
  std::string error;
  ASSERT_TRUE(Settings::Load(deployment, dir / "none.json", settings, error)) << error;
  EXPECT_FALSE(Settings::Load(deployment, badUser, settings, error));
  // The message names the user file and not the deployment file, which was read without trouble in
  // the same call.
  EXPECT_NE(error.find("user.json: /network/probeTimeoutSeconds: "), std::string::npos) << error;
  EXPECT_DOUBLE_EQ(settings.GetNumber(SettingKeys::kProbeTimeoutSeconds, 0), 4.0);

  // Here the deployment file itself is missing, which fails the load even though a missing user
  // file is accepted.
  EXPECT_FALSE(Settings::Load(dir / "missing.json", dir / "none.json", settings, error));
  EXPECT_NE(error.find("missing.json: cannot read the settings"), std::string::npos) << error;

  // A FIFO in the user file's place is refused at once instead of waiting for a writer.
  ASSERT_EQ(::mkfifo((dir / "fifo.json").c_str(), 0600), 0);
  EXPECT_FALSE(Settings::Load(deployment, dir / "fifo.json", settings, error));
  EXPECT_NE(error.find("fifo.json: cannot read the settings: not a regular file"), std::string::npos) << error;
  EXPECT_DOUBLE_EQ(settings.GetNumber(SettingKeys::kProbeTimeoutSeconds, 0), 4.0);

  // A merge that fails halfway keeps none of the file's earlier settings.
  EXPECT_FALSE(
      settings.Merge(R"({"network": {"probeUrl": "http://a.invalid/"}, "ads": {"sdkKey": 3}})", "half.json", error));
  // The good load set just the time-out, so the URL was unset before this merge. If it were set
  // now, it could only have come from the rejected text, where it stands ahead of the sdkKey of
  // the wrong kind.
  EXPECT_FALSE(settings.Has(SettingKeys::kProbeUrl));
}

struct BadCase {
  const char* label;
  const char* text;
  // Syntax errors have no pointer, so their cases hold just the file name. Errors with a pointer
  // begin with that name as well, so for those cases it is the reason that tells them apart.
  const char* where;   // "<file>: <pointer>" the error starts with
  const char* reason;  // a fragment of the reason
};

// Every string value below is the same made-up secret: no message may repeat it.
constexpr const char* kSecret = "S3CRET-0123456789";

TEST(SettingsTest, BadFilesFailWithOneLineNamingFileAndPlace) {
  const BadCase cases[] = {
      {"syntax", "{\"ads\": {\"sdkKey\": \"S3CRET-0123456789}}", "bad.json", "syntax error at line 1"},
      {"trailing comma", "{\"network\": {\n  \"probeUrl\": \"\",\n}}", "bad.json", "syntax error at line 3"},
      {"key twice", "{\"ads\": {\"sdkKey\": \"S3CRET-0123456789\", \"sdkKey\": \"S3CRET-0123456789\"}}",
       "bad.json: /ads/sdkKey", "is given twice"},
      {"not an object", "[\"S3CRET-0123456789\"]", "bad.json",
       "expected settings (a JSON object of groups), got an array"},
      {"unknown group", "{\"add\": {}}", "bad.json: /add",
       "unknown settings group \"add\" (allowed: network, ads, analytics)"},
      {"group not an object", "{\"network\": \"S3CRET-0123456789\"}", "bad.json: /network",
       "expected a group of settings (a JSON object), got a string"},
      {"unknown setting", "{\"network\": {\"probeURL\": \"S3CRET-0123456789\"}}", "bad.json: /network/probeURL",
       "unknown setting \"probeURL\" in \"network\" (allowed: probeUrl, probeTimeoutSeconds)"},
      {"key of the wrong kind", "{\"ads\": {\"sdkKey\": 12}}", "bad.json: /ads/sdkKey",
       "expected a string, got a number"},
      {"time-out as text", "{\"network\": {\"probeTimeoutSeconds\": \"S3CRET-0123456789\"}}",
       "bad.json: /network/probeTimeoutSeconds", "expected a duration in seconds (a number), got a string"},
      {"time-out of zero", "{\"network\": {\"probeTimeoutSeconds\": 0}}", "bad.json: /network/probeTimeoutSeconds",
       "above 0 and at most 60"},
      {"time-out too long", "{\"network\": {\"probeTimeoutSeconds\": 61}}", "bad.json: /network/probeTimeoutSeconds",
       "above 0 and at most 60"},
      {"URL of another scheme", "{\"network\": {\"probeUrl\": \"ftp://S3CRET-0123456789/\"}}",
       "bad.json: /network/probeUrl", "expected an http:// or https:// URL"},
      {"URL with a space", "{\"network\": {\"probeUrl\": \"http://S3CRET-0123456789/ x\"}}",
       "bad.json: /network/probeUrl", "cannot hold spaces"},
      {"analytics key as null", "{\"analytics\": {\"progressionSecretKey\": null}}",
       "bad.json: /analytics/progressionSecretKey", "expected a string, got null"},
  };
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.label);
    // New for each case, so neither an old message nor an old setting can carry over.
    Settings settings;
    std::string error;
    EXPECT_FALSE(settings.Merge(c.text, "bad.json", error));
    // With a start position of 0, rfind can match nowhere but at the beginning, so this is a test
    // for a prefix.
    EXPECT_EQ(error.rfind(std::string(c.where) + ": ", 0), 0u) << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    // Must hold for input that spans several lines too, as the trailing comma case does.
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    EXPECT_EQ(error.find(kSecret), std::string::npos) << "a value was repeated: " << error;
    // Pins the number of known settings, so adding or removing one means changing this line. It
    // also keeps the loop below from passing on an empty list.
    EXPECT_EQ(Settings::Keys().size(), 18u);
    // A rejected text sets nothing, whichever of its settings was at fault.
    for (std::string_view key : Settings::Keys()) EXPECT_FALSE(settings.Has(key));
  }
}

}  // namespace
}  // namespace engine
