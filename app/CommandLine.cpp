/*
 * Turns the argument list into an Options in one left-to-right pass and stops at the first mistake
 * with a one-line reason in error. Options that take a value go through the value lambda, which
 * moves the loop index past the word it takes; numeric ones then go through a strict parse and a
 * range check. Rules that tie two options together are checked after the loop, so the order of
 * arguments does not matter. When the result is false, out already holds what was read before the
 * mistake, so it is usable only on true.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace app {
namespace {

constexpr double kNoLimit = std::numeric_limits<double>::max();

// The whole text has to be one number: "12s" stops short of the end and fails. from_chars also
// accepts "inf" and "nan", and a NaN would pass both range comparisons in ParseCommandLine, hence
// the isfinite test.
bool ParseNumber(const std::string& text, double& out) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  auto [ptr, ec] = std::from_chars(begin, end, out);
  return ec == std::errc() && ptr == end && std::isfinite(out);
}

// from_chars takes no minus sign for an unsigned type, so "-1" is refused rather than wrapped to a
// huge value; a number past 64 bits fails too.
bool ParseUnsigned(const std::string& text, uint64_t& out) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  auto [ptr, ec] = std::from_chars(begin, end, out);
  return ec == std::errc() && ptr == end && !text.empty();
}

}  // namespace

const char* Usage() {
  return "usage: shopstack [--headless] [--data-dir DIR] [--fresh] [--seed N] [--scene NAME|FILE]\n"
         "                 [--seconds N] [--speed X] [--bot] [--script FILE]\n"
         "                 [--screenshot FILE --at SECONDS] [--shots DIR] [--dump-state FILE] [--window WxH]\n";
}

bool ParseCommandLine(const std::vector<std::string>& args, Options& out, std::string& error) {
  for (size_t i = 0; i < args.size(); ++i) {
    // The reference is bound to this element before value moves i, so messages built later still
    // name the option and not its value.
    const std::string& a = args[i];
    auto value = [&](std::string& v) {
      // Only a leading "--" marks the next word as an option. "--seed --bot" is a missing value,
      // while "--speed -1" takes "-1" and leaves it to the range check.
      if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) {
        error = "option " + a + " needs a value";
        return false;
      }
      // An empty value is never what was meant: "--data-dir ''" would quietly be the
      // default save, "--dump-state ''" no dump at all.
      if (args[i + 1].empty()) {
        error = "option " + a + " needs a value, got an empty one";
        return false;
      }
      v = args[++i];
      return true;
    };
    auto number = [&](double& v, double min, double max, const char* what) {
      std::string text;
      if (!value(text)) return false;
      if (!ParseNumber(text, v) || v < min || v > max) {
        error = "option " + a + " needs " + what + ", got '" + text + "'";
        return false;
      }
      return true;
    };
    if (a == "--headless") {
      out.headless = true;
    } else if (a == "--fresh") {
      out.fresh = true;
    } else if (a == "--bot") {
      out.bot = true;
    } else if (a == "--help" || a == "-h") {
      out.help = true;
    } else if (a == "--data-dir") {
      if (!value(out.dataDir)) return false;
    } else if (a == "--scene") {
      if (!value(out.scene)) return false;
    } else if (a == "--script") {
      if (!value(out.script)) return false;
    } else if (a == "--screenshot") {
      if (!value(out.screenshot)) return false;
    } else if (a == "--shots") {
      if (!value(out.shotsDir)) return false;
    } else if (a == "--dump-state") {
      if (!value(out.dumpState)) return false;
    } else if (a == "--seed") {
      std::string text;
      if (!value(text)) return false;
      if (!ParseUnsigned(text, out.seed)) {
        error = "option --seed needs a whole number >= 0, got '" + text + "'";
        return false;
      }
    } else if (a == "--seconds") {
      // Parsed into a local so that the optional becomes set only by an accepted value.
      double v;
      if (!number(v, 0.0, kNoLimit, "a number of seconds >= 0")) return false;
      out.seconds = v;
    } else if (a == "--speed") {
      if (!number(out.speed, 0.0, kMaxTimeScale, "a time scale from 0 to 100")) return false;
    } else if (a == "--at") {
      double v;
      if (!number(v, 0.0, kNoLimit, "a game time in seconds >= 0")) return false;
      out.screenshotAt = v;
    } else if (a == "--window") {
      std::string text;
      if (!value(text)) return false;
      // The text splits at the first 'x': "800x600" gives 800 and 600, while "800x600x2" leaves
      // "600x2", which is no whole number. The npos test has to come first, because npos + 1 wraps
      // to 0. The upper bound also keeps the casts to int below exact.
      size_t x = text.find('x');
      uint64_t w = 0, h = 0;
      if (x == std::string::npos || !ParseUnsigned(text.substr(0, x), w) || !ParseUnsigned(text.substr(x + 1), h) ||
          w < 64 || h < 64 || w > 16384 || h > 16384) {
        error = "option --window needs WIDTHxHEIGHT between 64 and 16384, got '" + text + "'";
        return false;
      }
      out.windowWidth = static_cast<int>(w);
      out.windowHeight = static_cast<int>(h);
    } else {
      error = "unknown option '" + a + "'";
      return false;
    }
  }
  // The time is tested for being present, not for its value, so "--at 0" counts as given.
  if (!out.screenshot.empty() && !out.screenshotAt) {
    error = "option --screenshot needs --at SECONDS";
    return false;
  }
  if (out.screenshotAt && out.screenshot.empty()) {
    error = "option --at needs --screenshot FILE";
    return false;
  }
  return true;
}

}  // namespace app
