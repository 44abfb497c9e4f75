// Content values into reflected fields (see ContentLibrary.h for the accepted forms).
#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>

#include "engine/content/ContentDetail.h"
#include "engine/scene/Transform.h"

namespace engine::content_detail {

namespace {

std::string JoinNames(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
  return out;
}

// Gives -1 for a character that is no hex digit; digits are 0 or more, so the caller can test the
// sign.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "#RRGGBB" or "#RRGGBBAA"; false for anything else.
bool ParseHexColor(const std::string& s, Color& out) {
  // A length of 7 or 9 leaves an even number of digits after the '#', so s[i + 1] below stays
  // inside the string.
  if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
  // Alpha starts at 1 and keeps that value when the text has six digits.
  float channels[4] = {1, 1, 1, 1};
  for (size_t i = 1, c = 0; i < s.size(); i += 2, ++c) {
    int hi = HexDigit(s[i]), lo = HexDigit(s[i + 1]);
    if (hi < 0 || lo < 0) return false;
    // "#FF8000" gives 255, 128 and 0, so the channels become 1.0, about 0.502 and 0.0.
    channels[c] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  // Written after the last digit has passed, so a bad string leaves the caller's colour as it was.
  out = {channels[0], channels[1], channels[2], channels[3]};
  return true;
}

}  // namespace

// Both bounds are inclusive, and a field with no limits in force accepts any value. The error
// quotes the JSON value, not the converted double.
void FieldReader::CheckLimits(const Json& j, double value, const std::string& pointer) {
  const Limits* l = limits();
  if (!l || (value >= l->min && value <= l->max)) return;
  Fail(At(pointer), Describe(j) + " is out of range (" + Shown(l->min) + " to " + Shown(l->max) + ")");
}

// ---- frames ---------------------------------------------------------------------------

void FieldReader::PushObject(const Json& object, std::string pointer, std::string owner, const char* skipKey) {
  Frame f;
  // The frame points at the JSON value and does not copy it, so the document must stay alive and
  // unmodified until the frame is popped.
  f.value = &object;
  f.pointer = std::move(pointer);
  f.owner = std::move(owner);
  f.skipKey = skipKey;
  frames_.push_back(std::move(f));
}

// Closes an object by looking for keys that nobody asked for. It must run after the fields were
// reflected, because Take fills f.known as they are visited; run earlier, it would report good
// keys as unknown.
void FieldReader::PopObject() {
  const Frame& f = frames_.back();
  for (auto it = f.value->begin(); it != f.value->end(); ++it) {
    const std::string& key = it.key();
    // The skipped key is part of the object but not a field of the component, so it is exempt from
    // the check.
    if (f.skipKey && key == f.skipKey) continue;
    if (std::find(f.known.begin(), f.known.end(), key) != f.known.end()) continue;
    // Fail throws, so the frame stays on the stack here; the clear at the start of the next
    // ReadComponent or ReadAsset removes it.
    Fail(At(ChildPointer(f.pointer, key)),
         "unknown field " + Quote(key) + " of " + f.owner +
             (f.known.empty() ? " (it has no fields)" : " (fields: " + JoinNames(f.known) + ")"));
  }
  frames_.pop_back();
}

// Finds the JSON value for the next field and sets `pointer` to its place for error messages.
// Inside an array frame the elements are handed out by position; inside an object frame they are
// looked up by name.
const Json* FieldReader::Take(const char* name, std::string& pointer) {
  Frame& f = frames_.back();
  if (f.value->is_array()) {
    // Reflect visits exactly as many elements as BeginArray reported.
    pointer = ChildPointer(f.pointer, f.next);
    // A named element or a read past the end comes from the Reflect code and not from the content,
    // hence the "internal" wording.
    if (name || f.next >= f.value->size()) Fail(At(pointer), "internal: " + f.owner + " reflects an array oddly");
    return &(*f.value)[f.next++];
  }
  if (!name) Fail(At(f.pointer), "internal: " + f.owner + " reflects a field with no name");
  pointer = ChildPointer(f.pointer, name);
  // The name is noted even when the key is absent, so the "unknown field" message can list the
  // fields that were left out. The search keeps a name visited twice from being listed twice.
  if (std::find(f.known.begin(), f.known.end(), name) == f.known.end()) f.known.emplace_back(name);
  auto it = f.value->find(name);
  // nullptr means the field was left out, and callers then return without touching the variable.
  // An explicit JSON null is a value and comes back as a non-null pointer.
  return it == f.value->end() ? nullptr : &*it;
}

void FieldReader::ReadComponent(Component& component, const Json& object, const std::string& pointer,
                                const char* skipKey) {
  // A read that failed earlier may have thrown with frames still pushed, so start from an empty
  // stack.
  frames_.clear();
  PushObject(object, pointer, component.TypeName(), skipKey);
  component.Reflect(*this);
  PopObject();
  frames_.clear();
}

std::shared_ptr<void> FieldReader::ReadAsset(const AssetType& type, const Json& object, const std::string& pointer) {
  frames_.clear();
  PushObject(object, pointer, ReadableTypeName(*type.type));
  // type.load creates the record and reflects it through this reader, which fills the frame's
  // known names before PopObject checks them.
  std::shared_ptr<void> asset = type.load(*this);
  PopObject();
  frames_.clear();
  return asset;
}

// ---- scalars ----------------------------------------------------------------------------

double FieldReader::Number(const Json& v, const std::string& pointer) {
  if (!v.is_number()) Fail(At(pointer), "expected a number, got " + Describe(v));
  return v.get<double>();
}

void FieldReader::Value(const char* name, int& v) {
  std::string p;
  const Json* j = Take(name, p);
  if (!j) return;
  // A number written with a fraction or exponent, such as 3.0, is stored as a float by the parser
  // and is refused here.
  if (!j->is_number_integer()) Fail(At(p), "expected an integer, got " + Describe(*j));
  // Unsigned values are compared as unsigned first: 18446744073709551615 read as int64_t would
  // turn into -1 and pass the range test.
  bool inRange = j->is_number_unsigned() ? j->get<uint64_t>() <= static_cast<uint64_t>(INT_MAX)
                                         : j->get<int64_t>() >= INT_MIN && j->get<int64_t>() <= INT_MAX;
  if (!inRange)
    Fail(At(p), Describe(*j) + " is out of range for an int (" + std::to_string(INT_MIN) + " to " +
                    std::to_string(INT_MAX) + ")");
  CheckLimits(*j, static_cast<double>(j->get<int64_t>()), p);
  v = static_cast<int>(j->get<int64_t>());
}

void FieldReader::Value(const char* name, float& v) {
  std::string p;
  const Json* j = Take(name, p);
  if (!j) return;
  double d = Number(*j, p);
  // The bound is tested on the double, before narrowing: 1e39 fits a double but exceeds FLT_MAX
  // (about 3.4e38). The negated form also refuses NaN.
  if (!(std::fabs(d) <= FLT_MAX)) Fail(At(p), Describe(*j) + " is out of range for a float");
  CheckLimits(*j, d, p);
  v = static_cast<float>(d);
}

void FieldReader::Value(const char* name, double& v) {
  std::string p;
  const Json* j = Take(name, p);
  if (!j) return;
  double d = Number(*j, p);  // the parser refuses what a double cannot hold ("1e999")
  CheckLimits(*j, d, p);
  v = d;
}

void FieldReader::Value(const char* name, bool& v) {
  std::string p;
  const Json* j = Take(name, p);
  if (!j) return;
  if (!j->is_boolean()) Fail(At(p), "expected true or false, got " + Describe(*j));
  v = j->get<bool>();
}

void FieldReader::Value(const char* name, std::string& v) {
  std::string p;
  const Json* j = Take(name, p);
  if (!j) return;
  if (!j->is_string()) Fail(At(p), "expected a string, got " + Describe(*j));
  v = j->get<std::string>();
}

// ---- vectors and colours ------------------------------------------------------------------

bool FieldReader::Floats(const char* name, size_t count, float* out, std::string& pointer) {
  // False means the field was left out; a wrong length or a bad element throws instead. Callers
  // assign their vector after a true return, so a failure halfway through leaves the field
  // unchanged.
  const Json* j = Take(name, pointer);
  if (!j) return false;
  if (!j->is_array() || j->size() != count)
    Fail(At(pointer), "expected an array of " + std::to_string(count) + " numbers, got " +
                          (j->is_array() ? "an array of " + std::to_string(j->size()) : Describe(*j)));
  for (size_t i = 0; i < count; ++i) {
    std::string element = ChildPointer(pointer, i);
    double d = Number((*j)[i], element);
    if (!(std::fabs(d) <= FLT_MAX)) Fail(At(element), Describe((*j)[i]) + " is out of range for a float");
    // Limits apply to each element separately, not to the vector's length.
    CheckLimits((*j)[i], d, element);
    out[i] = static_cast<float>(d);
  }
  return true;
}

void FieldReader::Value(const char* name, glm::vec2& v) {
  float f[2];
  std::string p;
  if (Floats(name, 2, f, p)) v = {f[0], f[1]};
}

void FieldReader::Value(const char* name, glm::vec3& v) {
  float f[3];
  std::string p;
  if (Floats(name, 3, f, p)) v = {f[0], f[1], f[2]};
}

void FieldReader::Value(const char* name, glm::vec4& v) {
  float f[4];
  std::string p;
  if (Floats(name, 4, f, p)) v = {f[0], f[1], f[2], f[3]};
}

void FieldReader::Value(const char* name, glm::quat& v) {
  float f[3];
  std::string p;
  // Limits were already checked on the degrees as written, before the conversion to a quaternion.
  if (Floats(name, 3, f, p)) v = Euler::ToQuat({f[0], f[1], f[2]});
}

void FieldReader::Value(const char* name, Color& v) {
  std::string p;
  const Json* j = Take(name, p);
  if (!j) return;
  const std::string forms = "expected a colour ([r, g, b], [r, g, b, a] in 0..1, \"#RRGGBB\" or \"#RRGGBBAA\"), got ";
  if (j->is_string()) {
    if (!ParseHexColor(j->get<std::string>(), v)) Fail(At(p), forms + Describe(*j));
    return;
  }
  if (!j->is_array() || (j->size() != 3 && j->size() != 4))
    Fail(At(p), forms + (j->is_array() ? "an array of " + std::to_string(j->size()) : Describe(*j)));
  // An array of three leaves the fourth entry at 1, which makes the colour opaque.
  float c[4] = {1, 1, 1, 1};
  for (size_t i = 0; i < j->size(); ++i) {
    std::string element = ChildPointer(p, i);
    double d = Number((*j)[i], element);
    if (d < 0 || d > 1) Fail(At(element), "colour channels are 0..1, got " + Describe((*j)[i]));
    c[i] = static_cast<float>(d);
  }
  v = {c[0], c[1], c[2], c[3]};
}

// ---- enums, references, prefabs, assets ---------------------------------------------------

void FieldReader::EnumValue(const char* name, int& v, std::span<const EnumEntry> names) {
  std::string p;
  const Json* j = Take(name, p);
  if (!j) return;
  // Holds "name=value" pairs for the error messages, so the author sees both accepted spellings.
  std::vector<std::string> listed;
  for (const EnumEntry& e : names) listed.push_back(std::string(e.name) + "=" + std::to_string(e.value));
  if (j->is_string()) {
    const std::string s = j->get<std::string>();
    for (const EnumEntry& e : names)
      if (s == e.name) {
        v = e.value;
        return;
      }
    Fail(At(p), "unknown enum name " + Quote(s) + " (one of " + JoinNames(listed) + ")");
  }
  if (j->is_number_integer()) {
    // The same signed and unsigned split as for int fields, so a huge value cannot wrap round to a
    // listed one.
    bool fits = j->is_number_unsigned() ? j->get<uint64_t>() <= static_cast<uint64_t>(INT_MAX)
                                        : j->get<int64_t>() >= INT_MIN && j->get<int64_t>() <= INT_MAX;
    // An oversized value becomes 0 here, and the `fits` test in the loop keeps that 0 from
    // matching an entry whose value really is 0.
    int raw = fits ? static_cast<int>(j->get<int64_t>()) : 0;
    for (const EnumEntry& e : names)
      if (fits && raw == e.value) {
        v = e.value;
        return;
      }
    Fail(At(p), "enum value " + j->dump() + " is not one of " + JoinNames(listed));
  }
  Fail(At(p), "expected an enum name or value (one of " + JoinNames(listed) + "), got " + Describe(*j));
}

void FieldReader::RefValue(const char* name, ObjectId& id, const RefKind& kind) {
  std::string p;
  const Json* j = Take(name, p);
  if (!j) return;
  // Null clears the reference, whereas a field left out keeps what it had. This comes before the
  // asset check, so null is accepted in an asset too.
  if (j->is_null()) {
    id = {};
    return;
  }
  if (!j->is_string())
    Fail(At(p), std::string("expected an object path for a ") + kind.typeName + " reference, or null, got " +
                    Describe(*j));
  if (context_.kind == FileKind::Asset) Fail(At(p), "an asset cannot refer to scene objects");
  // The path is not resolved here. The address of `id` is queued with the path, so the field must
  // stay at the same place in memory until the queued references have been used.
  context_.refs.push_back({&id, j->get<std::string>(), kind, p});
}

void FieldReader::Prefab(const char* name, PrefabRef& ref) {
  std::string p;
  const Json* j = Take(name, p);
  if (!j) return;
  if (j->is_null()) {
    ref = {};
    return;
  }
  if (!j->is_string()) Fail(At(p), "expected a prefab name or null, got " + Describe(*j));
  std::string prefabName = j->get<std::string>();
  // The lookup runs before the name is moved into the field, and it gets this field's position for
  // its errors.
  ref.prefab = library_.RequirePrefab(prefabName, At(p));
  ref.name = std::move(prefabName);
}

void FieldReader::Asset(const char* name, std::string& assetName, std::shared_ptr<const void>& handle,
                        const AssetType& type) {
  std::string p;
  const Json* j = Take(name, p);
  if (!j) return;
  if (j->is_null()) {
    assetName.clear();
    handle.reset();
    return;
  }
  if (!j->is_string()) Fail(At(p), "expected an asset name or null, got " + Describe(*j));
  std::string chosen = j->get<std::string>();
  handle = library_.RequireAsset(chosen, type, At(p));
  // Set after the lookup, so name and handle change together.
  assetName = std::move(chosen);
}

// ---- arrays and records -------------------------------------------------------------------

bool FieldReader::BeginArray(const char* name, size_t& size) {
  // On true an array frame is open, and the caller must read `size` elements without names and
  // then call EndArray. On false nothing was pushed, so EndArray must not be called.
  std::string p;
  const Json* j = Take(name, p);
  if (!j) return false;
  if (!j->is_array()) Fail(At(p), "expected an array, got " + Describe(*j));
  // Checked before `size` is set, so an overlong array is refused before the caller learns its
  // length.
  if (const Limits* l = limits(); l && j->size() > l->maxCount)
    Fail(At(p),
         "an array of " + std::to_string(j->size()) + " is too long (at most " + std::to_string(l->maxCount) + ")");
  size = j->size();
  // Builds the dotted path used in errors: field "waves" of "Spawner" gives "Spawner.waves". Array
  // elements have no name, so a record inside that array keeps the same text.
  std::string owner = frames_.back().owner + (name ? std::string(".") + name : "");
  PushObject(*j, std::move(p), std::move(owner));
  return true;
}

// Pops directly because PopObject checks keys, and an array has none.
void FieldReader::EndArray() { frames_.pop_back(); }

// Follows the same pairing as BeginArray: EndRecord belongs to a true return. The record gets its
// own frame, so its field names are kept apart from those of the object around it.
bool FieldReader::BeginRecord(const char* name) {
  std::string p;
  const Json* j = Take(name, p);
  if (!j) return false;
  if (!j->is_object()) Fail(At(p), "expected an object (a record), got " + Describe(*j));
  std::string owner = frames_.back().owner + (name ? std::string(".") + name : "");
  PushObject(*j, std::move(p), std::move(owner));
  return true;
}

// Unknown keys inside the record are reported here, as soon as it closes and before the outer
// object is checked.
void FieldReader::EndRecord() { PopObject(); }

}  // namespace engine::content_detail
