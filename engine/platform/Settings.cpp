/*
 * Reads layered JSON settings files against a fixed schema and answers typed lookups by dotted
 * key. Load merges the deployment file and then the user file into a fresh object; each merge
 * checks its document against kSchema, converts the values through ReadValue and replaces values_
 * once the whole document has passed. Problems found in a document travel as exceptions up to
 * Merge, which turns them into one error string and a false result. The getters report no errors:
 * an absent key or a value of another type gives the caller's fallback.
 */
#include "engine/platform/Settings.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/content/ContentDetail.h"

namespace engine {
namespace {

using content_detail::ChildPointer;
using content_detail::Fail;
using content_detail::Json;
using content_detail::LoadError;
using content_detail::Quote;
using content_detail::Site;

// Picks both the check in ReadValue and the stored type: Text and Url are kept as std::string,
// Seconds and Fraction as double. GetString on a Seconds key therefore gives its fallback.
enum class Kind { Text, Url, Seconds, Fraction };

struct SettingDef {
  std::string_view key;  // "<group>.<name>"
  Kind kind;
};

// The schema, in the order files list them.
constexpr SettingDef kSchema[] = {
    {SettingKeys::kProbeUrl, Kind::Url},
    {SettingKeys::kProbeTimeoutSeconds, Kind::Seconds},
    {SettingKeys::kAdsSdkKey, Kind::Text},
    {SettingKeys::kAdsInterstitialAdUnitId, Kind::Text},
    {SettingKeys::kAdsRewardedAdUnitId, Kind::Text},
    {SettingKeys::kAdsRewardedInterstitialAdUnitId, Kind::Text},
    {SettingKeys::kAdsBannerAdUnitId, Kind::Text},
    {SettingKeys::kAdsMRecAdUnitId, Kind::Text},
    {SettingKeys::kAdsAppOpenAdUnitId, Kind::Text},
    {SettingKeys::kAdsPlatformName, Kind::Text},
    {SettingKeys::kAdsFillRate, Kind::Fraction},
    {SettingKeys::kAdsLoadSeconds, Kind::Seconds},
    {SettingKeys::kAdsAdSeconds, Kind::Seconds},
    {SettingKeys::kAdsAutoCloseSeconds, Kind::Seconds},
    {SettingKeys::kAdsBannerRefreshSeconds, Kind::Seconds},
    {SettingKeys::kAnalyticsEventAppId, Kind::Text},
    {SettingKeys::kAnalyticsProgressionGameKey, Kind::Text},
    {SettingKeys::kAnalyticsProgressionSecretKey, Kind::Text},
};

// Inclusive limit for Seconds settings: 60 passes, 60.5 is refused.
constexpr double kMaxSeconds = 60.0;

// Both helpers split at the first dot, so "network.probeUrl" gives "network" and "probeUrl". The
// results are views into the key's own storage.
std::string_view GroupOf(std::string_view key) { return key.substr(0, key.find('.')); }
std::string_view NameOf(std::string_view key) { return key.substr(key.find('.') + 1); }

bool KnownGroup(std::string_view group) {
  for (const SettingDef& def : kSchema)
    if (GroupOf(def.key) == group) return true;
  return false;
}

// The groups (for "") or one group's settings, comma-separated, in schema order.
std::string AllowedIn(std::string_view group) {
  std::string list;
  std::string_view last;
  for (const SettingDef& def : kSchema) {
    std::string_view item = group.empty() ? GroupOf(def.key) : NameOf(def.key);
    if (!group.empty() && GroupOf(def.key) != group) continue;
    // Compares with the previous item only, so the schema entries of one group must stay next to
    // each other or the group is listed twice.
    if (item == last) continue;  // groups repeat once per setting
    list += (list.empty() ? "" : ", ") + std::string(item);
    last = item;
  }
  return list;
}

// A value's kind only: settings hold keys, so their text never goes into a message.
std::string KindOf(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return "a boolean";
    case Json::value_t::string:
      return "a string";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
      return "a number";
    case Json::value_t::object:
      return "an object";
    case Json::value_t::array:
      return "an array";
    default:
      return "an unsupported value";
  }
}

// Relies on Fail throwing: the value.get calls after each type check assume the check held.
Settings::Value ReadValue(const Json& value, const SettingDef& def, const Site& site) {
  switch (def.kind) {
    case Kind::Text:
      if (!value.is_string()) Fail(site, "expected a string, got " + KindOf(value));
      return value.get<std::string>();
    case Kind::Url: {
      if (!value.is_string()) Fail(site, "expected a URL (a string), got " + KindOf(value));
      std::string url = value.get<std::string>();
      // rfind with position 0 tests the prefix alone, and the match is case-sensitive. An empty
      // URL passes and leaves the probe unconfigured.
      if (!url.empty() && url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0)
        Fail(site, "expected an http:// or https:// URL, or \"\" for none");
      if (url.find_first_of(" \t\r\n") != std::string::npos) Fail(site, "a URL cannot hold spaces or line breaks");
      return url;
    }
    case Kind::Seconds: {
      if (!value.is_number()) Fail(site, "expected a duration in seconds (a number), got " + KindOf(value));
      double seconds = value.get<double>();
      // The comparisons are negated so that NaN, for which every ordering is false, is refused
      // too.
      if (!(seconds > 0.0) || !(seconds <= kMaxSeconds) || !std::isfinite(seconds))
        Fail(site, "a duration in seconds must be above 0 and at most " + std::to_string(int(kMaxSeconds)));
      return seconds;
    }
    case Kind::Fraction: {
      if (!value.is_number()) Fail(site, "expected a fraction from 0 to 1 (a number), got " + KindOf(value));
      double fraction = value.get<double>();
      if (!(fraction >= 0.0) || !(fraction <= 1.0)) Fail(site, "a fraction must be from 0 to 1");
      return fraction;
    }
  }
  return std::string();
}

// The parser's "last read: '...'" tail quotes the file's text, which may be a key.
std::string WithoutQuotedText(std::string message) {
  if (size_t at = message.find("; last read:"); at != std::string::npos) message.erase(at);
  return message;
}

}  // namespace

bool Settings::Merge(std::string_view text, std::string_view label, std::string& error) {
  const std::string file(label);
  try {
    const Json doc = content_detail::ParseStrict(text, file);
    if (!doc.is_object()) Fail({file, ""}, "expected settings (a JSON object of groups), got " + KindOf(doc));
    // Work goes into a copy, so a failure halfway through the document leaves values_ as it was.
    // Starting from the current values also keeps settings this document doesn't mention.
    std::map<std::string, Entry, std::less<>> merged = values_;
    for (auto group = doc.begin(); group != doc.end(); ++group) {
      const std::string groupPointer = ChildPointer("", group.key());
      if (!KnownGroup(group.key()))
        Fail({file, groupPointer},
             "unknown settings group " + Quote(group.key()) + " (allowed: " + AllowedIn("") + ")");
      if (!group.value().is_object())
        Fail({file, groupPointer}, "expected a group of settings (a JSON object), got " + KindOf(group.value()));
      for (auto item = group.value().begin(); item != group.value().end(); ++item) {
        // Group and item names are joined to the schema's form: "probeUrl" inside "network"
        // becomes "network.probeUrl".
        const std::string key = group.key() + "." + item.key();
        const Site site{file, ChildPointer(groupPointer, item.key())};
        const SettingDef* def = nullptr;
        for (const SettingDef& d : kSchema)
          if (d.key == key) def = &d;
        if (!def)
          Fail(site, "unknown setting " + Quote(item.key()) + " in " + Quote(group.key()) +
                         " (allowed: " + AllowedIn(group.key()) + ")");
        // Overwrites any value from an earlier merge and records this file as the source, so the
        // last file merged wins key by key.
        merged[key] = Entry{ReadValue(item.value(), *def, site), file};
      }
    }
    values_ = std::move(merged);
    return true;
  } catch (const LoadError& e) {
    error = WithoutQuotedText(e.message);
  } catch (const std::exception& e) {  // out of memory or a parser fault: still one line
    error = file + ": " + WithoutQuotedText(e.what());
  }
  return false;
}

bool Settings::MergeFile(const std::filesystem::path& path, std::string& error) {
  const std::string display = content_detail::Library::DisplayPath(path);
  // The user file sits in the data directory, where anything may be put: a FIFO or a device
  // in its place would block the start for good.
  std::error_code ec;
  // status follows symbolic links, so a link to a regular file is accepted. If the query itself
  // fails, control falls through to the open below, which reports the problem.
  if (const auto status = std::filesystem::status(path, ec); !ec && !std::filesystem::is_regular_file(status)) {
    error = display + ": cannot read the settings: not a regular file";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = display + ": cannot read the settings: no such file or no permission";
    return false;
  }
  std::ostringstream text;
  // An empty file sets the fail bit on text, not on in, so it goes on to Merge as an empty string
  // and is left to the parser.
  text << in.rdbuf();
  if (in.bad()) {
    error = display + ": cannot read the settings";
    return false;
  }
  return Merge(text.str(), display, error);
}

// The deployment file is required and the user file optional, but a user file that exists and
// doesn't merge fails the whole load. out is assigned only on success.
bool Settings::Load(const std::filesystem::path& deploymentFile, const std::filesystem::path& userFile, Settings& out,
                    std::string& error) {
  Settings loaded;
  if (!loaded.MergeFile(deploymentFile, error)) return false;
  std::error_code ec;
  if (!userFile.empty() && std::filesystem::exists(userFile, ec) && !loaded.MergeFile(userFile, error)) return false;
  out = std::move(loaded);
  return true;
}

// The map's transparent comparator lets a string_view be looked up without building a std::string.
std::string Settings::GetString(std::string_view key, std::string_view fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::string(fallback);
  if (const auto* s = std::get_if<std::string>(&it->second.value)) return *s;
  return std::string(fallback);
}

double Settings::GetNumber(std::string_view key, double fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (const auto* d = std::get_if<double>(&it->second.value)) return *d;
  return fallback;
}

bool Settings::GetBool(std::string_view key, bool fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (const auto* b = std::get_if<bool>(&it->second.value)) return *b;
  return fallback;
}

bool Settings::Has(std::string_view key) const { return values_.find(key) != values_.end(); }

// Gives the label of the last merge that set the key, so a user override names the user file; an
// unset key gives an empty string.
std::string Settings::SourceOf(std::string_view key) const {
  auto it = values_.find(key);
  return it == values_.end() ? std::string() : it->second.source;
}

// Lists the whole schema, whether or not a key has a value. The views refer to constants, so they
// stay valid after the vector is gone.
std::vector<std::string_view> Settings::Keys() {
  std::vector<std::string_view> keys;
  for (const SettingDef& def : kSchema) keys.push_back(def.key);
  return keys;
}

}  // namespace engine
