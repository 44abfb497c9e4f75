/*
 * Converts between key names and scancodes in both directions. Both functions search a small table
 * of words first, then compute letters, digits and F-keys from the start of their scancode ranges,
 * so a change to the table or a range affects both directions together.
 */
#include "engine/input/Keys.h"

#include <cctype>

namespace engine {
namespace {

struct NamedKey {
  const char* name;
  Key key;
};

// Keys with a word for a name; letters, digits and F-keys are computed.
constexpr NamedKey kNamedKeys[] = {
    {"Left", Key::Left},     {"Right", Key::Right},         {"Up", Key::Up},         {"Down", Key::Down},
    {"Escape", Key::Escape}, {"Back", Key::Back},           {"Return", Key::Return}, {"Space", Key::Space},
    {"Tab", Key::Tab},       {"Backspace", Key::Backspace},
};

// SDL scancode layout: letters a..z are 4..29, digits 1..9 then 0 are 30..39, F1..F12 58..69.
constexpr int kFirstLetter = 4;
constexpr int kFirstDigit = 30;  // "1"; "0" comes after "9"
constexpr int kFirstFunction = 58;

// The casts matter: std::tolower is undefined for negative values, which a plain char can hold for
// non-ASCII bytes.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

}  // namespace

std::optional<Key> KeyFromName(std::string_view name) {
  for (const NamedKey& k : kNamedKeys)
    if (EqualsIgnoreCase(name, k.name)) return k.key;
  if (name.size() == 1) {
    unsigned char c = static_cast<unsigned char>(std::tolower(static_cast<unsigned char>(name[0])));
    if (c >= 'a' && c <= 'z') return static_cast<Key>(kFirstLetter + (c - 'a'));
    if (c >= '1' && c <= '9') return static_cast<Key>(kFirstDigit + (c - '1'));
    if (c == '0') return static_cast<Key>(kFirstDigit + 9);
  }
  // A lone "f" has already returned as a letter. The length limit keeps n at 99 or less; "F12"
  // gives 58 + 12 - 1 = 69, while "F0" and "F13" fall through to nullopt.
  if ((name.size() == 2 || name.size() == 3) && (name[0] == 'F' || name[0] == 'f')) {
    int n = 0;
    for (size_t i = 1; i < name.size(); ++i) {
      if (!std::isdigit(static_cast<unsigned char>(name[i]))) return std::nullopt;
      n = n * 10 + (name[i] - '0');
    }
    if (n >= 1 && n <= 12) return static_cast<Key>(kFirstFunction + n - 1);
  }
  return std::nullopt;
}

// Code 26 is 22 past the first letter and gives "W". A code outside the table and the ranges, such
// as 100, becomes "Key100", which KeyFromName does not accept.
std::string KeyName(Key key) {
  for (const NamedKey& k : kNamedKeys)
    if (k.key == key) return k.name;
  int code = static_cast<int>(key);
  if (code >= kFirstLetter && code < kFirstLetter + 26)
    return std::string(1, static_cast<char>('A' + code - kFirstLetter));
  if (code >= kFirstDigit && code < kFirstDigit + 9) return std::string(1, static_cast<char>('1' + code - kFirstDigit));
  if (code == kFirstDigit + 9) return "0";
  // Appended rather than "F" + to_string(...): GCC 12 warns falsely (-Wrestrict) on the latter.
  std::string name = code >= kFirstFunction && code < kFirstFunction + 12 ? "F" : "Key";
  name += std::to_string(name == "F" ? code - kFirstFunction + 1 : code);
  return name;
}

}  // namespace engine
