// Reading the sound table: strict JSON through the content loader's helpers, every clip
// checked against the limits before anything is rendered.
#include "engine/audio/SoundTable.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/audio/Synth.h"
#include "engine/content/ContentDetail.h"

namespace engine {

using content_detail::ChildPointer;
using content_detail::Describe;
using content_detail::Fail;
using content_detail::Json;
using content_detail::Quote;
using content_detail::Site;

const char* SoundTypeName(SoundType type) {
  switch (type) {
    case SoundType::SFX:
      return "SFX";
    case SoundType::UI:
      return "UI";
    case SoundType::Music:
      return "Music";
  }
  return "SFX";
}

// A linear scan in file order, so with equal names the lowest index wins. TableReader::Read calls
// it before it adds each sound, to refuse a repeated name, and kMaxSounds keeps both the scan and
// the cast to int small.
int SoundTable::Find(std::string_view name) const {
  for (size_t i = 0; i < sounds.size(); ++i)
    if (sounds[i].name == name) return static_cast<int>(i);
  return -1;
}

namespace {

constexpr size_t kMaxNameLength = 64;
constexpr size_t kMaxItems = 64;   // children of one sequence or mix
constexpr size_t kMaxNotes = 512;  // notes of one "notes" node
// Applies to one node only. Nested repeats multiply, 64 inside 64 being 4096 plays, and it is the
// clip length limit that stops those.
constexpr int kMaxRepeat = 64;
// The outermost recipe has depth 0 and the test is "greater than", so depth 8 is still read and
// depth 9 is refused. This also bounds the recursion of the renderer, which walks the same tree.
constexpr int kMaxDepth = 8;        // nesting of sequences and mixes
constexpr size_t kMaxNodes = 2048;  // nodes of one clip, notes counted
constexpr float kMaxGain = 8.0f;
constexpr float kMaxEnvelopeSeconds = 10.0f;
constexpr float kMaxBpm = 1000.0f;

std::string Number(double v) {
  std::ostringstream s;
  s << v;
  return s.str();
}

// Turns one parsed document into a SoundTable. A failed check calls Fail, which leaves by an
// exception that ParseSoundTable catches; the code after a check relies on that and uses the value
// as valid. rate_ and nodes_ are working state, so the order matters: the rate first, then the
// sounds, then the rendering.
class TableReader {
 public:
  TableReader(std::string file) : file_(std::move(file)) {}

  // Works in two passes: the first validates all sounds and collects their recipes, the second
  // renders them. A mistake in the last sound therefore costs no rendering.
  SoundTable Read(const Json& doc) {
    content_detail::CheckObject(doc, At(""), "a sound table", {"sampleRate", "settings", "sounds"});
    SoundTable table;
    if (doc.contains("sampleRate"))
      table.sampleRate = Integer(doc["sampleRate"], "/sampleRate", kMinSampleRate, kMaxSampleRate, "a sample rate");
    // Must be set before any sound is read: Frequency and Notes take half of it as their upper
    // bound. At 22050 a tone may reach 11025 Hz, at 8000 only 4000.
    rate_ = table.sampleRate;
    if (doc.contains("settings")) table.settings = Levels(doc["settings"], "/settings");
    if (!doc.contains("sounds")) Fail(At(""), "a sound table needs \"sounds\" (an array of sounds)");
    const Json& sounds = doc["sounds"];
    if (!sounds.is_array()) Fail(At("/sounds"), "expected an array of sounds, got " + Describe(sounds));
    if (sounds.size() > kMaxSounds)
      Fail(At("/sounds"),
           "too many sounds: " + std::to_string(sounds.size()) + " (at most " + std::to_string(kMaxSounds) + ")");

    // Holds the recipes of all sounds in reading order. A sound stores positions in this list as
    // its clip indices, and they fit table.clips only because the second pass fills it in the same
    // order.
    std::vector<Recipe> recipes;
    double totalSeconds = 0;
    for (size_t i = 0; i < sounds.size(); ++i) {
      const std::string pointer = ChildPointer("/sounds", i);
      SoundDef def = Sound(sounds[i], pointer, recipes, totalSeconds);
      if (int first = table.Find(def.name); first >= 0)
        Fail(At(ChildPointer(pointer, "name")), "the sound name " + Quote(def.name) + " is given twice (first at " +
                                                    ChildPointer("/sounds", static_cast<size_t>(first)) + ")");
      table.sounds.push_back(std::move(def));
    }

    // Everything is valid and within the limits: render.
    table.clips.reserve(recipes.size());
    // Runs on across sounds instead of restarting. If the first sound has two clips and the second
    // has one, they use recipes 0, 1 and 2, which are the numbers addClip stored in def.clips.
    size_t next = 0;
    for (const SoundDef& def : table.sounds)
      for (size_t c = 0; c < def.clips.size(); ++c) {
        AudioClip clip;
        clip.label = def.name + "#" + std::to_string(c);
        clip.sampleRate = rate_;
        clip.samples = RenderClip(recipes[next++], rate_);
        table.clips.push_back(std::move(clip));
      }
    return table;
  }

 private:
  Site At(const std::string& pointer) const { return {file_, pointer}; }

  // Both ends are allowed unless minExcluded shuts out the lower one, which is how durations,
  // frequencies and tempo refuse 0 while a gain accepts it. The isfinite test is needed besides
  // the range, because every comparison with NaN is false and NaN would get through.
  double Real(const Json& v, const std::string& pointer, double min, double max, const char* what,
              bool minExcluded = false) {
    if (!v.is_number()) Fail(At(pointer), std::string("expected ") + what + " (a number), got " + Describe(v));
    const double d = v.get<double>();
    if (!std::isfinite(d) || d < min || d > max || (minExcluded && d == min))
      Fail(At(pointer), std::string(what) + " must be " + (minExcluded ? "above " : "at least ") + Number(min) +
                            " and at most " + Number(max) + ", got " + Describe(v));
    return d;
  }
  float Float(const Json& v, const std::string& pointer, double min, double max, const char* what,
              bool minExcluded = false) {
    return static_cast<float>(Real(v, pointer, min, max, what, minExcluded));
  }
  int Integer(const Json& v, const std::string& pointer, int min, int max, const char* what) {
    if (!v.is_number_integer())
      Fail(At(pointer), std::string("expected ") + what + " (an integer), got " + Describe(v));
    // Reads 64 bits before the range test. Taken straight as an int, 4294967297 could wrap to 1
    // and pass as a valid repeat count.
    const int64_t i = v.get<int64_t>();
    if (i < min || i > max)
      Fail(At(pointer), std::string(what) + " must be between " + std::to_string(min) + " and " + std::to_string(max) +
                            ", got " + Describe(v));
    return static_cast<int>(i);
  }
  bool Bool(const Json& v, const std::string& pointer) {
    if (!v.is_boolean()) Fail(At(pointer), "expected true or false, got " + Describe(v));
    return v.get<bool>();
  }
  std::string String(const Json& v, const std::string& pointer, const char* what) {
    if (!v.is_string()) Fail(At(pointer), std::string("expected ") + what + " (a string), got " + Describe(v));
    return v.get<std::string>();
  }
  // One of `names`, by position.
  template <size_t N>
  int Choice(const Json& v, const std::string& pointer, const char* what, const char* const (&names)[N]) {
    // Returns the position of the match, which is cast straight to an enum for everything but the
    // recipe kind. Each such array must therefore list its names in the order of the enum's
    // values: "UI" is at index 1 and SoundType::UI is 1.
    const std::string s = String(v, pointer, what);
    std::string list;
    for (size_t i = 0; i < N; ++i) {
      if (s == names[i]) return static_cast<int>(i);
      list += (i ? ", " : "") + std::string(names[i]);
    }
    Fail(At(pointer), "unknown " + std::string(what) + " " + Quote(s) + " (allowed: " + list + ")");
  }
  double Seconds(const Json& v, const std::string& pointer) {
    return Real(v, pointer, 0.0, kMaxClipSeconds, "a duration in seconds", true);
  }
  // Zero is refused here because the renderer gives it a meaning of its own: a note at 0 is a
  // rest, and a filter cutoff at 0 turns that filter off.
  float Frequency(const Json& v, const std::string& pointer) {
    // Above half the sample rate a tone folds back as a different, lower one.
    return Float(v, pointer, 0.0, rate_ / 2.0, "a frequency in Hz (up to half the sample rate)", true);
  }

  SoundLevels Levels(const Json& v, const std::string& pointer) {
    content_detail::CheckObject(v, At(pointer), "the sound settings",
                                {"masterVolume", "sfxVolume", "uiVolume", "musicVolume", "mute"});
    SoundLevels levels;
    struct Field {
      const char* key;
      float* value;
    } fields[] = {{"masterVolume", &levels.masterVolume},
                  {"sfxVolume", &levels.sfxVolume},
                  {"uiVolume", &levels.uiVolume},
                  {"musicVolume", &levels.musicVolume}};
    for (const Field& f : fields)
      if (v.contains(f.key)) *f.value = Float(v[f.key], ChildPointer(pointer, f.key), 0.0, 1.0, "a volume");
    if (v.contains("mute")) levels.mute = Bool(v["mute"], ChildPointer(pointer, "mute"));
    return levels;
  }

  // Reads one sound and appends its recipes to the list shared by the table. recipes and
  // totalSeconds are carried from sound to sound by reference, because clip indices and the total
  // length count across all of them.
  SoundDef Sound(const Json& v, const std::string& pointer, std::vector<Recipe>& recipes, double& totalSeconds) {
    content_detail::CheckObject(v, At(pointer), "a sound",
                                {"name", "type", "loop", "volume", "pitch", "playOnAwake", "clip", "clips", "pick"});
    SoundDef def;
    if (!v.contains("name")) Fail(At(pointer), "a sound needs a \"name\"");
    def.name = String(v["name"], ChildPointer(pointer, "name"), "a sound name");
    if (def.name.empty() || def.name.size() > kMaxNameLength)
      Fail(At(ChildPointer(pointer, "name")),
           "a sound name has 1 to " + std::to_string(kMaxNameLength) + " characters");
    if (!v.contains("type")) Fail(At(pointer), "the sound " + Quote(def.name) + " needs a \"type\" (SFX, UI or Music)");
    static const char* const kTypes[] = {"SFX", "UI", "Music"};
    def.type = static_cast<SoundType>(Choice(v["type"], ChildPointer(pointer, "type"), "sound type", kTypes));
    if (v.contains("loop")) def.loop = Bool(v["loop"], ChildPointer(pointer, "loop"));
    if (v.contains("playOnAwake")) def.playOnAwake = Bool(v["playOnAwake"], ChildPointer(pointer, "playOnAwake"));
    if (v.contains("volume")) def.volume = Float(v["volume"], ChildPointer(pointer, "volume"), 0.0, 1.0, "a volume");
    if (v.contains("pitch")) def.pitch = Float(v["pitch"], ChildPointer(pointer, "pitch"), 0.1, 3.0, "a pitch");
    if (v.contains("pick")) {
      static const char* const kPicks[] = {"once", "eachPlay"};
      def.pick = static_cast<ClipPick>(Choice(v["pick"], ChildPointer(pointer, "pick"), "clip pick", kPicks));
    }

    const bool one = v.contains("clip"), many = v.contains("clips");
    // Equality covers both mistakes: neither key given, and both given.
    if (one == many)
      Fail(At(pointer), "the sound " + Quote(def.name) +
                            " needs exactly one of \"clip\" (a recipe) and \"clips\" (an array of recipes)");
    auto addClip = [&](const Json& recipe, const std::string& at) {
      // The part limit is for one clip, so the count starts again at each, while ReadRecipe adds
      // to it through all its nested calls.
      nodes_ = 0;
      Recipe r = ReadRecipe(recipe, at, 0);
      // Field limits alone do not bound the result: a 1 second tone with repeat 40 has valid
      // fields yet lasts 40 s. A notes clip outside any sequence or mix is also measured here for
      // the first time.
      const double seconds = RecipeSeconds(r);
      if (seconds > kMaxClipSeconds)
        Fail(At(at),
             "the clip lasts " + Number(seconds) + " s; a clip may last at most " + Number(kMaxClipSeconds) + " s");
      totalSeconds += seconds;
      // Compared after adding, with the exact limit allowed: six clips of 30 s make 180 s and
      // pass, and any seventh clip fails.
      if (totalSeconds > kMaxTableSeconds)
        Fail(At(at), "the table's clips last more than " + Number(kMaxTableSeconds) + " s together");
      def.clips.push_back(static_cast<int>(recipes.size()));
      recipes.push_back(std::move(r));
    };
    if (one) {
      addClip(v["clip"], ChildPointer(pointer, "clip"));
    } else {
      const Json& list = v["clips"];
      const std::string at = ChildPointer(pointer, "clips");
      if (!list.is_array() || list.empty())
        Fail(At(at), "expected a non-empty array of clip recipes, got " + Describe(list));
      if (list.size() > kMaxClipsPerSound)
        Fail(At(at),
             "too many clips: " + std::to_string(list.size()) + " (at most " + std::to_string(kMaxClipsPerSound) + ")");
      for (size_t i = 0; i < list.size(); ++i) addClip(list[i], ChildPointer(at, i));
    }
    return def;
  }

  // Starts from Envelope's own defaults and replaces just the given fields. The three times are
  // limited separately and may together be longer than the sound; ApplyEnvelope multiplies the
  // release into whatever level the earlier stages have reached.
  Envelope ReadEnvelope(const Json& v, const std::string& pointer) {
    content_detail::CheckObject(v, At(pointer), "an envelope", {"attack", "decay", "sustain", "release"});
    Envelope e;
    auto time = [&](const char* key, float& out) {
      if (v.contains(key))
        out = Float(v[key], ChildPointer(pointer, key), 0.0, kMaxEnvelopeSeconds, "an envelope time in seconds");
    };
    time("attack", e.attack);
    time("decay", e.decay);
    time("release", e.release);
    if (v.contains("sustain"))
      e.sustain = Float(v["sustain"], ChildPointer(pointer, "sustain"), 0.0, 1.0, "a sustain level");
    return e;
  }

  // Takes effect only when rate and depth both end up above 0, since Oscillate skips it otherwise.
  // Depth is in semitones each way: 12 swings the pitch an octave up and an octave down.
  void Vibrato(const Json& v, const std::string& pointer, Recipe& r) {
    content_detail::CheckObject(v, At(pointer), "a vibrato", {"rate", "depth"});
    if (v.contains("rate"))
      r.vibratoRate = Float(v["rate"], ChildPointer(pointer, "rate"), 0.0, 50.0, "a vibrato rate in Hz");
    if (v.contains("depth"))
      r.vibratoDepth = Float(v["depth"], ChildPointer(pointer, "depth"), 0.0, 12.0, "a vibrato depth in semitones");
  }

  const Json& Required(const Json& v, const char* key, const std::string& pointer, const char* kind) {
    if (!v.contains(key)) Fail(At(pointer), std::string("a \"") + kind + "\" clip needs \"" + key + "\"");
    return v[key];
  }

  void Notes(const Json& list, const std::string& pointer, float bpm, Recipe& r) {
    if (!list.is_array() || list.empty())
      Fail(At(pointer), "expected a non-empty array of notes, got " + Describe(list));
    if (list.size() > kMaxNotes)
      Fail(At(pointer),
           "too many notes: " + std::to_string(list.size()) + " (at most " + std::to_string(kMaxNotes) + ")");
    nodes_ += list.size();
    for (size_t i = 0; i < list.size(); ++i) {
      const std::string at = ChildPointer(pointer, i);
      const Json& n = list[i];
      if (!n.is_array() || n.size() != 2)
        Fail(At(at), "expected a note as [pitch, length] (\"C5\", a frequency in Hz or \"rest\"), got " + Describe(n));
      Note note;
      const std::string pitchAt = ChildPointer(at, 0);
      if (n[0].is_string()) {
        const std::string name = n[0].get<std::string>();
        if (name != "rest" && !NoteFrequency(name, note.frequency))
          Fail(At(pitchAt),
               "unknown note " + Quote(name) + " (a letter A-G, an optional # or b, an octave -1 to 9; or \"rest\")");
        // A note given by name does not go through Frequency, so the upper bound is tested here.
        // At a rate of 8000, B7 (about 3951 Hz) passes and C8 (about 4186 Hz) is refused.
        if (note.frequency > rate_ / 2.0f)
          Fail(At(pitchAt), "the note " + Quote(name) + " is above half the sample rate");
      } else {
        note.frequency = Frequency(n[0], pitchAt);
      }
      // A tempo of 0 stands for "not given", since a written bpm must be above 0. With a tempo,
      // lengths are beats: 2 beats at 120 last 2 * 60 / 120 = 1 s. Slow tempos can make very long
      // notes, 64 beats at 60 being 64 s, which the clip length check catches.
      const double length = bpm > 0 ? Real(n[1], ChildPointer(at, 1), 0.0, 64.0, "a length in beats", true) * 60.0 / bpm
                                    : Seconds(n[1], ChildPointer(at, 1));
      note.seconds = length;
      r.notes.push_back(note);
    }
  }

  // Reads one node and, for a sequence or mix, calls itself for each item. The guards come first
  // so that a deep or huge tree stops before more of it is read. The fields that kinds share must
  // be read before the items, whose length check uses this node's delay and repeat.
  Recipe ReadRecipe(const Json& v, const std::string& pointer, int depth) {
    if (!v.is_object()) Fail(At(pointer), "expected a clip recipe (a JSON object), got " + Describe(v));
    if (depth > kMaxDepth)
      Fail(At(pointer), "recipes nest too deep (at most " + std::to_string(kMaxDepth) + " levels)");
    if (++nodes_ > kMaxNodes)
      Fail(At(pointer), "the clip has too many parts (at most " + std::to_string(kMaxNodes) + ")");
    if (!v.contains("kind"))
      Fail(At(pointer), "a clip recipe needs a \"kind\" (tone, sweep, noise, silence, notes, sequence or mix)");
    // The position in this list is the case number in both switches below and also chooses the
    // name used in Required's messages. Reordering or inserting a kind means renumbering the
    // cases.
    static const char* const kKinds[] = {"tone", "sweep", "noise", "silence", "notes", "sequence", "mix"};
    const int kind = Choice(v["kind"], ChildPointer(pointer, "kind"), "clip kind", kKinds);
    const char* kindName = kKinds[kind];
    // Keys are checked per kind before any value is read, because the block that follows reads
    // wave, duty, vibrato and the rest wherever they appear, without looking at the kind.
    switch (kind) {
      case 0:
        content_detail::CheckObject(
            v, At(pointer), "a tone",
            {"kind", "wave", "freq", "seconds", "duty", "vibrato", "gain", "envelope", "delay", "repeat"});
        break;
      case 1:
        content_detail::CheckObject(v, At(pointer), "a sweep",
                                    {"kind", "wave", "from", "to", "curve", "seconds", "duty", "vibrato", "gain",
                                     "envelope", "delay", "repeat"});
        break;
      case 2:
        content_detail::CheckObject(
            v, At(pointer), "a noise",
            {"kind", "seconds", "color", "lowpass", "highpass", "seed", "gain", "envelope", "delay", "repeat"});
        break;
      case 3:
        content_detail::CheckObject(v, At(pointer), "a silence", {"kind", "seconds", "delay", "repeat"});
        break;
      case 4:
        content_detail::CheckObject(
            v, At(pointer), "a notes clip",
            {"kind", "wave", "duty", "notes", "bpm", "vibrato", "gain", "envelope", "delay", "repeat"});
        break;
      default:
        content_detail::CheckObject(v, At(pointer), kind == 5 ? "a sequence" : "a mix",
                                    {"kind", "items", "gain", "envelope", "delay", "repeat"});
        break;
    }
    auto key = [&](const char* k) { return ChildPointer(pointer, k); };

    Recipe r;
    if (v.contains("wave")) {
      static const char* const kWaves[] = {"sine", "square", "triangle", "saw"};
      r.wave = static_cast<Wave>(Choice(v["wave"], key("wave"), "wave", kWaves));
    }
    // The bounds passed here include 1, so the next test removes it. It works on the stored float,
    // which also catches a value such as 0.999999999 that rounds up to 1. At 1 a square wave would
    // stay at its high level for the whole period.
    if (v.contains("duty")) r.duty = Float(v["duty"], key("duty"), 0.0, 1.0, "a duty cycle", true);
    if (r.duty >= 1.0f) Fail(At(key("duty")), "a duty cycle must be below 1");
    if (v.contains("vibrato")) Vibrato(v["vibrato"], key("vibrato"), r);
    if (v.contains("gain")) r.gain = Float(v["gain"], key("gain"), 0.0, kMaxGain, "a gain");
    if (v.contains("envelope")) {
      r.envelope = ReadEnvelope(v["envelope"], key("envelope"));
      // A separate flag, so that an empty envelope object still counts and is rendered with the
      // default values.
      r.hasEnvelope = true;
    }
    if (v.contains("delay")) r.delay = Real(v["delay"], key("delay"), 0.0, kMaxClipSeconds, "a delay in seconds");
    if (v.contains("repeat")) r.repeat = Integer(v["repeat"], key("repeat"), 1, kMaxRepeat, "a repeat count");

    switch (kind) {
      case 0:  // tone
        r.kind = RecipeKind::Tone;
        r.frequency = r.frequencyEnd = Frequency(Required(v, "freq", pointer, kindName), key("freq"));
        r.seconds = Seconds(Required(v, "seconds", pointer, kindName), key("seconds"));
        break;
      case 1: {  // sweep
        r.kind = RecipeKind::Tone;
        r.frequency = Frequency(Required(v, "from", pointer, kindName), key("from"));
        r.frequencyEnd = Frequency(Required(v, "to", pointer, kindName), key("to"));
        r.seconds = Seconds(Required(v, "seconds", pointer, kindName), key("seconds"));
        if (v.contains("curve")) {
          static const char* const kCurves[] = {"linear", "exp"};
          r.curve = static_cast<SweepCurve>(Choice(v["curve"], key("curve"), "sweep curve", kCurves));
        }
        break;
      }
      case 2: {  // noise
        r.kind = RecipeKind::Noise;
        r.seconds = Seconds(Required(v, "seconds", pointer, kindName), key("seconds"));
        if (v.contains("color")) {
          static const char* const kColors[] = {"white", "pink", "brown"};
          r.color = static_cast<NoiseColor>(Choice(v["color"], key("color"), "noise color", kColors));
        }
        if (v.contains("lowpass")) {
          // A single cutoff fills both ends so the filter stands still. A pair moves by ratio:
          // [8000, 500] is at 2000 Hz halfway, since each quarter of the time halves it.
          const Json& lp = v["lowpass"];
          if (lp.is_array()) {
            if (lp.size() != 2)
              Fail(At(key("lowpass")),
                   "expected a cutoff in Hz or [from, to], got an array of " + std::to_string(lp.size()));
            r.lowpass = Frequency(lp[0], ChildPointer(key("lowpass"), 0));
            r.lowpassEnd = Frequency(lp[1], ChildPointer(key("lowpass"), 1));
          } else {
            r.lowpass = r.lowpassEnd = Frequency(lp, key("lowpass"));
          }
        }
        if (v.contains("highpass")) r.highpass = Frequency(v["highpass"], key("highpass"));
        if (v.contains("seed"))
          r.seed = static_cast<uint32_t>(Integer(v["seed"], key("seed"), 1, 0x7fffffff, "a noise seed"));
        break;
      }
      case 3:  // silence
        r.kind = RecipeKind::Silence;
        r.seconds = Seconds(Required(v, "seconds", pointer, kindName), key("seconds"));
        break;
      case 4: {  // notes
        r.kind = RecipeKind::Notes;
        float bpm = 0;
        if (v.contains("bpm")) bpm = Float(v["bpm"], key("bpm"), 0.0, kMaxBpm, "a tempo in beats per minute", true);
        Notes(Required(v, "notes", pointer, kindName), key("notes"), bpm, r);
        break;
      }
      default: {  // sequence, mix
        r.kind = kind == 5 ? RecipeKind::Sequence : RecipeKind::Mix;
        const Json& items = Required(v, "items", pointer, kindName);
        if (!items.is_array() || items.empty())
          Fail(At(key("items")), "expected a non-empty array of clip recipes, got " + Describe(items));
        if (items.size() > kMaxItems)
          Fail(At(key("items")),
               "too many items: " + std::to_string(items.size()) + " (at most " + std::to_string(kMaxItems) + ")");
        // Each item is measured together with this node's delay and repeat. A sequence with repeat
        // 4 and items of 5 s stands at 20 s after the first and fails at the second with 40 s. A
        // mix grows only when an item is longer than those before it.
        for (size_t i = 0; i < items.size(); ++i) {
          r.items.push_back(ReadRecipe(items[i], ChildPointer(key("items"), i), depth + 1));
          // Checked as the tree grows, so a wide tree of long parts fails before it is summed up.
          if (RecipeSeconds(r) > kMaxClipSeconds)
            Fail(At(ChildPointer(key("items"), i)), "the clip would last more than " + Number(kMaxClipSeconds) + " s");
        }
        break;
      }
    }
    return r;
  }

  std::string file_;
  int rate_ = 22050;
  size_t nodes_ = 0;
};

}  // namespace

// out is assigned only once Read has returned, so an exception on the way leaves the caller's
// table as it was. A LoadError's message is passed on unchanged; other standard exceptions get the
// label put in front so that the line still tells which table failed.
bool ParseSoundTable(std::string_view text, std::string_view label, SoundTable& out, std::string& error) {
  try {
    const std::string file(label);
    Json doc = content_detail::ParseStrict(text, file);
    out = TableReader(file).Read(doc);
    return true;
  } catch (const content_detail::LoadError& e) {
    error = e.message;
  } catch (const std::exception& e) {  // out of memory or a parser fault: still one line
    error = std::string(label) + ": " + e.what();
  }
  return false;
}

bool LoadSoundTable(const std::filesystem::path& path, SoundTable& out, std::string& error) {
  const std::string display = content_detail::Library::DisplayPath(path);
  // Binary mode keeps the bytes as they are, without line ending translation.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = display + ": cannot read the sound table: no such file";
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return ParseSoundTable(text.str(), display, out, error);
}

}  // namespace engine
