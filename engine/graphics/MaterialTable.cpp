/*
 * Parses a JSON text into materials, checks every key and value, and keeps the result as a vector
 * sorted by name. LoadFile only reads the bytes and hands them to LoadText, which builds a
 * separate list and swaps it in after the last check. Lookups go through IndexOf, a binary search,
 * so the sort order must hold whenever the vector changes. A load replaces the vector, so pointers
 * from Find must not be kept across one.
 */
#include "engine/graphics/MaterialTable.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace engine {
namespace {

using nlohmann::json;

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool ParseColor(const json& j, Color& out) {
  if (j.is_string()) {
    const std::string& s = j.get_ref<const std::string&>();
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
    float c[4] = {1, 1, 1, 1};
    // Two digits per channel: 7 characters give three rounds and leave alpha at 1, 9 give four.
    // \"C8\" is 12 * 16 + 8 = 200, or about 0.784.
    for (size_t i = 0; i * 2 + 1 < s.size(); ++i) {
      int hi = HexDigit(s[1 + i * 2]), lo = HexDigit(s[2 + i * 2]);
      if (hi < 0 || lo < 0) return false;
      c[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    out = {c[0], c[1], c[2], c[3]};
    return true;
  }
  if (!j.is_array() || (j.size() != 3 && j.size() != 4)) return false;
  float c[4] = {1, 1, 1, 1};
  for (size_t i = 0; i < j.size(); ++i) {
    if (!j[i].is_number()) return false;
    float v = j[i].get<float>();
    // Values out of range are rejected, not clamped, so a colour written as 0..255 fails the load
    // instead of turning white.
    if (!(v >= 0.0f && v <= 1.0f)) return false;
    c[i] = v;
  }
  out = {c[0], c[1], c[2], c[3]};
  return true;
}

std::string Escape(const std::string& key) {
  // JSON pointer escaping: '~' is "~0", '/' is "~1".
  std::string out;
  // A material named \"a/b\" becomes \"a~1b\", so its slash does not read as another level in the
  // error's pointer.
  for (char c : key) {
    if (c == '~') out += "~0";
    else if (c == '/') out += "~1";
    else out += c;
  }
  return out;
}

}  // namespace

// The table starts with one entry so that defaultMaterial() has something to return at index 0
// before a load succeeds.
MaterialTable::MaterialTable() { materials_.push_back(Material{"Default"}); }

bool MaterialTable::LoadFile(const std::string& path, std::string& error) {
  // Binary mode keeps line endings as they are, so the byte position in a parse error matches the
  // file.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot read the material table";
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return LoadText(text.str(), path, error);
}

bool MaterialTable::LoadText(std::string_view text, std::string_view label, std::string& error) {
  const std::string file(label);
  json doc;
  try {
    doc = json::parse(text);
  } catch (const json::parse_error& e) {
    error = file + ": byte " + std::to_string(e.byte) + ": not valid JSON";
    return false;
  }
  // Returns false so that each check can set the error and leave in one statement.
  auto fail = [&](const std::string& pointer, const std::string& reason) {
    error = file + ": " + (pointer.empty() ? "/" : pointer) + ": " + reason;
    return false;
  };
  if (!doc.is_object()) return fail("", "expected an object with \"materials\"");
  for (auto it = doc.begin(); it != doc.end(); ++it)
    if (it.key() != "materials") return fail("/" + Escape(it.key()), "unknown key (expected \"materials\")");
  auto list = doc.find("materials");
  if (list == doc.end() || !list->is_object()) return fail("/materials", "expected an object of named materials");

  // Filled apart from materials_, so a failure halfway through leaves the current table in use.
  std::vector<Material> loaded;
  for (auto it = list->begin(); it != list->end(); ++it) {
    const std::string where = "/materials/" + Escape(it.key());
    if (it.key().empty()) return fail(where, "a material needs a name");
    if (!it->is_object()) return fail(where, "expected an object with color, emission, unlit");
    Material m;
    m.name = it.key();
    for (auto f = it->begin(); f != it->end(); ++f) {
      const std::string at = where + "/" + Escape(f.key());
      if (f.key() == "color" || f.key() == "emission") {
        if (!ParseColor(*f, f.key() == "color" ? m.color : m.emission))
          return fail(at, "expected a colour ([r, g, b], [r, g, b, a] in 0..1, \"#RRGGBB\" or \"#RRGGBBAA\"), got " +
                              f->dump());
      } else if (f.key() == "unlit") {
        if (!f->is_boolean()) return fail(at, "expected true or false, got " + f->dump());
        m.unlit = f->get<bool>();
      } else {
        return fail(at, "unknown field (expected color, emission, unlit)");
      }
    }
    loaded.push_back(std::move(m));
  }
  std::sort(loaded.begin(), loaded.end(), [](const Material& a, const Material& b) { return a.name < b.name; });
  if (std::none_of(loaded.begin(), loaded.end(), [](const Material& m) { return m.name == "Default"; })) {
    loaded.push_back(Material{"Default"});
    // The added entry sits at the end, so the list needs sorting again before IndexOf can search
    // it.
    std::sort(loaded.begin(), loaded.end(), [](const Material& a, const Material& b) { return a.name < b.name; });
  }
  materials_ = std::move(loaded);
  // Must follow the move, because IndexOf searches materials_. The result cannot be -1, as
  // \"Default\" was added above if it was absent.
  defaultIndex_ = static_cast<size_t>(IndexOf("Default"));
  return true;
}

int MaterialTable::IndexOf(std::string_view name) const {
  if (name.empty()) name = "Default";
  auto it = std::lower_bound(materials_.begin(), materials_.end(), name,
                             [](const Material& m, std::string_view n) { return m.name < n; });
  // lower_bound gives the first name not below the one sought, which may be a different name, so
  // equality is checked too.
  if (it == materials_.end() || it->name != name) return -1;
  return static_cast<int>(it - materials_.begin());
}

const Material* MaterialTable::Find(std::string_view name) const {
  int i = IndexOf(name);
  return i < 0 ? nullptr : &materials_[static_cast<size_t>(i)];
}

}  // namespace engine
