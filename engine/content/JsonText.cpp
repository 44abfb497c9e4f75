// Strict JSON text: parsing with positions, JSON pointers and the wording of errors.
#include <cxxabi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <unordered_set>

#include "engine/content/ContentDetail.h"

namespace engine::content_detail {

void Fail(const Site& site, const std::string& reason) {
  std::string message = site.file;
  if (!site.pointer.empty()) message += ": " + site.pointer;
  message += ": " + reason;
  // One line, whatever the reason quoted.
  std::replace(message.begin(), message.end(), '\n', ' ');
  throw LoadError{std::move(message)};
}

std::string ChildPointer(const std::string& base, std::string_view key) {
  std::string out = base;
  out += '/';
  for (char c : key) {
    if (c == '~')
      out += "~0";
    else if (c == '/')
      out += "~1";
    else
      out += c;
  }
  return out;
}

std::string ChildPointer(const std::string& base, size_t index) { return base + "/" + std::to_string(index); }

std::string Quote(std::string_view text) {
  return Json(std::string(text)).dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string Shown(double value) {
  // Limits are written by hand, so %g gives them back as written ("12.5", not "12.500000").
  char text[32];
  std::snprintf(text, sizeof text, "%.10g", value);
  return text;
}

std::string ReadableTypeName(const std::type_info& type) {
  int status = 0;
  char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string out = status == 0 && name ? name : type.name();
  std::free(name);
  return out;
}

std::string Describe(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return value.get<bool>() ? "the boolean true" : "the boolean false";
    case Json::value_t::string: {
      std::string s = value.get<std::string>();
      if (s.size() > 40) s = s.substr(0, 37) + "...";
      return "a string (" + Quote(s) + ")";
    }
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
      return "the integer " + value.dump();
    case Json::value_t::number_float:
      return "the number " + value.dump();
    case Json::value_t::object:
      return "an object";
    case Json::value_t::array:
      return "an array";
    default:
      return "an unsupported value";
  }
}

void CheckObject(const Json& value, const Site& site, std::string_view what,
                 std::initializer_list<std::string_view> allowed) {
  if (!value.is_object()) Fail(site, "expected " + std::string(what) + " (a JSON object), got " + Describe(value));
  for (auto it = value.begin(); it != value.end(); ++it) {
    if (std::find(allowed.begin(), allowed.end(), it.key()) != allowed.end()) continue;
    std::string list;
    for (std::string_view a : allowed) list += (list.empty() ? "" : ", ") + std::string(a);
    Fail({site.file, ChildPointer(site.pointer, it.key())},
         "unknown key " + Quote(it.key()) + " in " + std::string(what) + " (allowed: " + list + ")");
  }
}

bool ValidContentName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  return std::none_of(name.begin(), name.end(), [](char c) {
    return c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20;
  });
}

namespace {

// Builds the document while keeping track of where it is, so a syntax error can say which
// value it broke, and refuses a key given twice in one object (the plain parser keeps
// either copy silently).
class StrictBuilder {
 public:
  using number_integer_t = Json::number_integer_t;
  using number_unsigned_t = Json::number_unsigned_t;
  using number_float_t = Json::number_float_t;
  using string_t = Json::string_t;
  using binary_t = Json::binary_t;

  bool null() { return Scalar(Json(nullptr)); }
  bool boolean(bool v) { return Scalar(Json(v)); }
  bool number_integer(number_integer_t v) { return Scalar(Json(v)); }
  bool number_unsigned(number_unsigned_t v) { return Scalar(Json(v)); }
  bool number_float(number_float_t v, const string_t&) { return Scalar(Json(v)); }
  bool string(string_t& v) { return Scalar(Json(std::move(v))); }
  bool binary(binary_t&) { return false; }  // text never produces binary values
  bool start_object(std::size_t) {
    if (TooDeep()) return false;
    levels_.push_back(Level{Place(Json::object()), {}, false, 0, {}});
    return true;
  }
  bool key(string_t& k) {
    Level& top = levels_.back();
    if (!top.keys.insert(k).second) {
      duplicate_ = ChildPointer(Pointer(), k);
      duplicateKey_ = k;
      return false;
    }
    top.key = std::move(k);
    top.hasKey = true;
    return true;
  }
  bool end_object() { return EndContainer(); }
  bool start_array(std::size_t) {
    if (TooDeep()) return false;
    levels_.push_back(Level{Place(Json::array()), {}, false, 0, {}});
    return true;
  }
  bool end_array() { return EndContainer(); }
  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& ex) {
    errorPosition_ = position;
    errorPointer_ = Pointer();
    errorText_ = ex.what();
    failed_ = true;
    return false;
  }

  Json root_;
  bool failed_ = false;
  size_t errorPosition_ = 0;
  std::string errorPointer_, errorText_, duplicate_, duplicateKey_, tooDeep_;

 private:
  struct Level {
    Json* value;
    std::string key;
    bool hasKey = false;
    size_t index = 0;  // arrays: elements started so far
    // Objects: the keys so far. The ordered object itself finds keys by a linear search,
    // which would make a file of many keys quadratic.
    std::unordered_set<std::string> keys;
  };

  // Refusing at the limit, while the parser (which keeps no stack of its own) is reading
  // the opening bracket, keeps a file of two million brackets as cheap as any other: the
  // document is never built that deep and nothing that walks it later can run out of stack.
  bool TooDeep() {
    if (levels_.size() < static_cast<size_t>(content_limits::kMaxJsonDepth)) return false;
    tooDeep_ = Pointer();
    return true;
  }

  Json* Place(Json&& v) {
    if (levels_.empty()) {
      root_ = std::move(v);
      return &root_;
    }
    // Only finished siblings move when a container grows; the open levels are ancestors.
    Level& top = levels_.back();
    if (top.value->is_array()) {
      top.value->push_back(std::move(v));
      ++top.index;
      return &top.value->back();
    }
    // The key is new (see key()), so it goes straight to the end, without a search.
    auto& members =
        static_cast<std::vector<std::pair<const std::string, Json>>&>(top.value->get_ref<Json::object_t&>());
    members.emplace_back(top.key, std::move(v));
    return &members.back().second;
  }
  void Done() {
    if (!levels_.empty()) levels_.back().hasKey = false;
  }
  bool Scalar(Json&& v) {
    Place(std::move(v));
    Done();
    return true;
  }
  bool EndContainer() {
    levels_.pop_back();
    Done();
    return true;
  }
  // The value being read: open containers give the child they are in; the innermost gives
  // the key or index being read, if any.
  std::string Pointer() const {
    std::string p;
    for (size_t i = 0; i < levels_.size(); ++i) {
      const Level& l = levels_[i];
      bool inner = i + 1 == levels_.size();
      if (l.value->is_array())
        p = ChildPointer(p, inner ? l.index : l.index - 1);
      else if (l.hasKey)
        p = ChildPointer(p, l.key);
    }
    return p;
  }

  std::vector<Level> levels_;
};

}  // namespace

Json ParseStrict(std::string_view text, const std::string& file) {
  StrictBuilder builder;
  bool ok = false;
  try {
    ok = Json::sax_parse(text.begin(), text.end(), &builder, nlohmann::json::input_format_t::json, true, false);
  } catch (const std::exception& e) {
    Fail({file, ""}, std::string("cannot parse: ") + e.what());
  }
  if (ok) return std::move(builder.root_);
  if (!builder.tooDeep_.empty())
    Fail({file, builder.tooDeep_},
         "arrays and objects nested more than " + std::to_string(content_limits::kMaxJsonDepth) + " deep");
  if (!builder.duplicate_.empty())
    Fail({file, builder.duplicate_}, "key " + Quote(builder.duplicateKey_) + " is given twice");

  // nlohmann counts the position as characters read; line and column follow its rules.
  size_t end = std::min(builder.errorPosition_, text.size());
  size_t line = 1 + std::count(text.begin(), text.begin() + end, '\n');
  size_t lastNewline = text.substr(0, end).rfind('\n');
  size_t column = lastNewline == std::string_view::npos ? end : end - lastNewline - 1;
  // "[json.exception.parse_error.101] parse error at line 1, column 5: syntax error while
  // parsing value - ..." keeps only what follows the position.
  std::string detail = builder.errorText_;
  if (size_t at = detail.find("] "); at != std::string::npos) detail = detail.substr(at + 2);
  if (detail.rfind("parse error", 0) == 0)
    if (size_t colon = detail.find(": "); colon != std::string::npos) detail = detail.substr(colon + 2);
  if (detail.rfind("syntax error ", 0) == 0) detail = detail.substr(13);
  Fail({file, builder.errorPointer_}, "syntax error at line " + std::to_string(line) + ", column " +
                                          std::to_string(column) + ": " + detail);
}

}  // namespace engine::content_detail
