// A bad sound table fails with one line naming the file, the JSON pointer and the reason,
// and renders nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/audio/SoundTable.h"

namespace engine {
namespace {

// Feeds faulty JSON to the sound table loader and checks the error text it hands back. Faults that
// fit in a short literal are rows of one case table, run through a single loop that also checks
// the caller's table for changes. Faults of size or depth need generated text and are compared
// with the full message. The last test goes through LoadSoundTable instead, so it covers the way
// from a file on disk to the same error format.
struct BadCase {
  const char* label;
  const char* table;
  const char* pointer;  // "" for the whole document
  const char* reason;   // a fragment of the reason
};

// The macros rely on adjacent string literals joining at compile time, so their arguments must be
// literals too. The name and type given here are valid, which leaves the argument as the place of
// the fault. An empty argument would leave a trailing comma and turn the row into a syntax error.
#define SOUND(fields) "{\"sounds\": [{\"name\": \"A\", \"type\": \"SFX\", " fields "}]}"
#define CLIP(recipe) SOUND("\"clip\": " recipe)
// The base is a complete tone, so a missing frequency or length cannot be the reason reported; the
// added fields must be.
#define TONE_WITH(fields) CLIP("{\"kind\": \"tone\", \"freq\": 440, \"seconds\": 0.1, " fields "}")

// Rows that pair a bad field with an empty "clip" object hold two faults, since that clip has no
// "kind"; they also pin that the sound's own fields are reported first. The last two rows differ
// in where the length is blamed: 20 s with "repeat" 2 makes 40 s and points at the clip, while 20
// s + 20 s in a sequence passes 30 s at the second item, so the pointer ends in /items/1.
const BadCase kCases[] = {
    {"syntax", "{\"sounds\": [\n  {\"name\": \"A\",}]}", "/sounds/0", "syntax error at line 2"},
    {"not an object", "[]", "", "expected a sound table (a JSON object), got an array"},
    {"unknown top key", "{\"sound\": []}", "/sound", "unknown key \"sound\" in a sound table"},
    {"no sounds", "{}", "", "a sound table needs \"sounds\""},
    {"sounds not an array", "{\"sounds\": {}}", "/sounds", "expected an array of sounds, got an object"},
    {"sample rate too high", "{\"sampleRate\": 1000000, \"sounds\": []}", "/sampleRate", "between 8000 and 48000"},
    {"sample rate fraction", "{\"sampleRate\": 22050.5, \"sounds\": []}", "/sampleRate", "an integer"},
    {"settings volume", "{\"settings\": {\"musicVolume\": 2}, \"sounds\": []}", "/settings/musicVolume",
     "a volume must be at least 0 and at most 1, got the integer 2"},
    {"unknown setting", "{\"settings\": {\"volume\": 1}, \"sounds\": []}", "/settings/volume",
     "unknown key \"volume\""},
    {"unknown sound key", SOUND("\"lop\": true, \"clip\": {}"), "/sounds/0/lop", "unknown key \"lop\" in a sound"},
    {"no name", "{\"sounds\": [{\"type\": \"SFX\"}]}", "/sounds/0", "a sound needs a \"name\""},
    {"empty name", "{\"sounds\": [{\"name\": \"\"}]}", "/sounds/0/name", "1 to 64 characters"},
    {"unknown type", "{\"sounds\": [{\"name\": \"A\", \"type\": \"Sfx\"}]}", "/sounds/0/type",
     "unknown sound type \"Sfx\" (allowed: SFX, UI, Music)"},
    {"no type", "{\"sounds\": [{\"name\": \"A\"}]}", "/sounds/0", "needs a \"type\""},
    {"missing clip", SOUND("\"loop\": true"), "/sounds/0", "needs exactly one of \"clip\""},
    {"clip and clips", SOUND("\"clip\": {}, \"clips\": []"), "/sounds/0", "needs exactly one of \"clip\""},
    {"empty clips", SOUND("\"clips\": []"), "/sounds/0/clips", "expected a non-empty array of clip recipes"},
    {"volume too loud", SOUND("\"volume\": 1.5, \"clip\": {}"), "/sounds/0/volume", "at most 1, got the number 1.5"},
    {"pitch too low", SOUND("\"pitch\": 0, \"clip\": {}"), "/sounds/0/pitch", "at least 0.1"},
    {"loop as number", SOUND("\"loop\": 1, \"clip\": {}"), "/sounds/0/loop", "expected true or false"},
    {"unknown pick", SOUND("\"pick\": \"random\", \"clip\": {}"), "/sounds/0/pick", "unknown clip pick \"random\""},
    {"duplicate name",
     "{\"sounds\": [{\"name\": \"A\", \"type\": \"UI\", \"clip\": {\"kind\": \"silence\", \"seconds\": 1}},"
     " {\"name\": \"A\", \"type\": \"UI\", \"clip\": {\"kind\": \"silence\", \"seconds\": 1}}]}",
     "/sounds/1/name", "the sound name \"A\" is given twice (first at /sounds/0)"},
    {"recipe not an object", CLIP("\"beep\""), "/sounds/0/clip",
     "expected a clip recipe (a JSON object), got a string"},
    {"no kind", CLIP("{\"freq\": 3}"), "/sounds/0/clip", "needs a \"kind\""},
    {"unknown kind", CLIP("{\"kind\": \"chord\"}"), "/sounds/0/clip/kind", "unknown clip kind \"chord\""},
    {"unknown wave", TONE_WITH("\"wave\": \"sqare\""), "/sounds/0/clip/wave",
     "unknown wave \"sqare\" (allowed: sine, square, triangle, saw)"},
    {"unknown recipe key", TONE_WITH("\"to\": 880"), "/sounds/0/clip/to", "unknown key \"to\" in a tone"},
    {"negative duration", CLIP("{\"kind\": \"tone\", \"freq\": 440, \"seconds\": -0.5}"), "/sounds/0/clip/seconds",
     "a duration in seconds must be above 0 and at most 30, got the number -0.5"},
    {"zero duration", CLIP("{\"kind\": \"noise\", \"seconds\": 0}"), "/sounds/0/clip/seconds", "must be above 0"},
    {"missing freq", CLIP("{\"kind\": \"tone\", \"seconds\": 1}"), "/sounds/0/clip", "a \"tone\" clip needs \"freq\""},
    {"frequency above nyquist",
     "{\"sampleRate\": 8000, \"sounds\": [{\"name\": \"A\", \"type\": \"SFX\", "
     "\"clip\": {\"kind\": \"tone\", \"freq\": 5000, \"seconds\": 1}}]}",
     "/sounds/0/clip/freq", "up to half the sample rate"},
    {"duty of one", TONE_WITH("\"wave\": \"square\", \"duty\": 1"), "/sounds/0/clip/duty", "below 1"},
    {"gain too big", TONE_WITH("\"gain\": 100"), "/sounds/0/clip/gain", "at most 8"},
    {"envelope key", TONE_WITH("\"envelope\": {\"hold\": 1}"), "/sounds/0/clip/envelope/hold",
     "unknown key \"hold\" in an envelope"},
    {"sustain above one", TONE_WITH("\"envelope\": {\"sustain\": 2}"), "/sounds/0/clip/envelope/sustain", "at most 1"},
    {"repeat zero", TONE_WITH("\"repeat\": 0"), "/sounds/0/clip/repeat", "between 1 and 64"},
    {"unknown curve", CLIP("{\"kind\": \"sweep\", \"from\": 100, \"to\": 200, \"seconds\": 1, \"curve\": \"log\"}"),
     "/sounds/0/clip/curve", "unknown sweep curve \"log\""},
    {"unknown colour", CLIP("{\"kind\": \"noise\", \"seconds\": 1, \"color\": \"blue\"}"), "/sounds/0/clip/color",
     "unknown noise color \"blue\""},
    {"lowpass of three", CLIP("{\"kind\": \"noise\", \"seconds\": 1, \"lowpass\": [1, 2, 3]}"),
     "/sounds/0/clip/lowpass", "an array of 3"},
    {"bad note", CLIP("{\"kind\": \"notes\", \"notes\": [[\"C4\", 0.1], [\"H2\", 0.1]]}"), "/sounds/0/clip/notes/1/0",
     "unknown note \"H2\""},
    {"note shape", CLIP("{\"kind\": \"notes\", \"notes\": [\"C4\"]}"), "/sounds/0/clip/notes/0", "[pitch, length]"},
    {"note length", CLIP("{\"kind\": \"notes\", \"notes\": [[\"C4\", -1]]}"), "/sounds/0/clip/notes/0/1", "above 0"},
    {"empty mix", CLIP("{\"kind\": \"mix\", \"items\": []}"), "/sounds/0/clip/items", "non-empty array"},
    {"bad item deep",
     CLIP("{\"kind\": \"sequence\", \"items\": [{\"kind\": \"mix\", \"items\": [{\"kind\": \"tone\", \"freq\": 1, "
          "\"seconds\": 1, \"wave\": \"sin\"}]}]}"),
     "/sounds/0/clip/items/0/items/0/wave", "unknown wave \"sin\""},
    {"clip too long", CLIP("{\"kind\": \"silence\", \"seconds\": 20, \"repeat\": 2}"), "/sounds/0/clip",
     "the clip lasts 40 s; a clip may last at most 30 s"},
    {"sequence too long",
     CLIP("{\"kind\": \"sequence\", \"items\": [{\"kind\": \"silence\", \"seconds\": 20}, {\"kind\": \"silence\", "
          "\"seconds\": 20}]}"),
     "/sounds/0/clip/items/1", "the clip would last more than 30 s"},
};

TEST(BadSoundTable, EachFaultIsOneLineWithFilePointerAndReason) {
  for (const BadCase& c : kCases) {
    // The checks below are shared by all rows, so the label is what tells a failing row from the
    // others.
    SCOPED_TRACE(c.label);
    // Table and error are new for each row, so nothing left by one row can satisfy the checks of
    // the next.
    SoundTable table;
    table.sampleRate = 1234;  // must survive a failed load
    std::string error;
    // ASSERT leaves the whole test, so a row that is wrongly accepted keeps the later rows from
    // running.
    ASSERT_FALSE(ParseSoundTable(c.table, "content/sounds.json", table, error));
    // An empty pointer drops its separator as well: "content/sounds.json: " for the whole
    // document, against "content/sounds.json: /sounds/0: " for the first sound.
    const std::string prefix = std::string("content/sounds.json") + (*c.pointer ? ": " : "") + c.pointer + ": ";
    // Searching backwards from position 0 can match only at the start, so this is a "starts with"
    // test. The colon that ends the prefix makes the pointer exact: "/sounds/0" does not pass for
    // "/sounds/0/clip".
    EXPECT_EQ(error.rfind(prefix, 0), 0u) << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    // The syntax row has a line break inside its table, so an error that quoted the text across
    // that break would fail here.
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    EXPECT_EQ(table.sampleRate, 1234);
    EXPECT_TRUE(table.sounds.empty());
  }
}

// `mixes` mixes one inside the other around a silence.
std::string Nested(int mixes) {
  std::string clip = "{\"kind\": \"silence\", \"seconds\": 1}";
  // Each pass wraps the clip built so far, so the silence ends up innermost, `mixes` levels below
  // the sound's own clip.
  for (int i = 0; i < mixes; ++i) clip = "{\"kind\": \"mix\", \"items\": [" + clip + "]}";
  return "{\"sounds\": [{\"name\": \"A\", \"type\": \"SFX\", \"clip\": " + clip + "}]}";
}

TEST(BadSoundTable, NestingStopsAtEightLevels) {
  SoundTable table;
  std::string error;
  // The sound's own clip is level 0, so eight mixes put the silence at level 8, the deepest one
  // accepted.
  EXPECT_TRUE(ParseSoundTable(Nested(8), "t.json", table, error)) << error;
  ASSERT_FALSE(ParseSoundTable(Nested(9), "t.json", table, error));
  // With nine mixes the pointer has nine "/items/0" steps and names the silence at level 9. The
  // ninth mix itself sits at level 8 and is still allowed.
  std::string pointer = "/sounds/0/clip";
  for (int i = 0; i < 9; ++i) pointer += "/items/0";
  EXPECT_EQ(error, "t.json: " + pointer + ": recipes nest too deep (at most 8 levels)");
}

TEST(BadSoundTable, TooManySoundsAndTooMuchAudioAltogether) {
  // Seven sounds of 29 s each stay under the clip limit but pass the table's.
  std::string text = "{\"sampleRate\": 8000, \"sounds\": [";
  // Six sounds make 174 s and the seventh brings 203 s, past 180 s, so the error names index 6.
  // The names differ because a repeated name is a fault of its own.
  for (int i = 0; i < 7; ++i)
    text += std::string(i ? "," : "") + "{\"name\": \"S" + std::to_string(i) +
            "\", \"type\": \"SFX\", \"clip\": {\"kind\": \"silence\", \"seconds\": 29}}";
  text += "]}";
  SoundTable table;
  std::string error;
  ASSERT_FALSE(ParseSoundTable(text, "t.json", table, error));
  EXPECT_EQ(error, "t.json: /sounds/6/clip: the table's clips last more than 180 s together");

  text = "{\"sounds\": [";
  // The loop runs up to and including kMaxSounds, which gives one sound too many: 257. The entries
  // are empty objects and would fail for want of a name, so the expected message also pins that
  // the count is checked before the entries.
  for (size_t i = 0; i <= kMaxSounds; ++i) text += std::string(i ? "," : "") + "{}";
  text += "]}";
  ASSERT_FALSE(ParseSoundTable(text, "t.json", table, error));
  EXPECT_EQ(error, "t.json: /sounds: too many sounds: 257 (at most 256)");
}

TEST(BadSoundTable, MissingFileNamesThePath) {
  const std::filesystem::path path = std::filesystem::temp_directory_path() / "shopstack-no-such-sounds.json";
  // Clears what an earlier run may have left behind; removing a file that does not exist is not an
  // error.
  std::filesystem::remove(path);
  SoundTable table;
  std::string error;
  ASSERT_FALSE(LoadSoundTable(path, table, error));
  // Nothing was parsed, so the message has no pointer between the path and the reason.
  EXPECT_EQ(error, path.generic_string() + ": cannot read the sound table: no such file");

  // The same file, once written badly, names itself in the error.
  { std::ofstream(path) << "{\"sounds\": [{\"name\": 5}]}"; }
  // The unnamed stream is destroyed at the end of its statement, which flushes and closes the file
  // before it is read here.
  ASSERT_FALSE(LoadSoundTable(path, table, error));
  EXPECT_EQ(error, path.generic_string() + ": /sounds/0/name: expected a sound name (a string), got the integer 5");
  // A failed ASSERT above skips this line; the removal at the start of the test makes up for that
  // on the next run.
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace engine
