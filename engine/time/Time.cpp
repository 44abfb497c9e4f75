#include "engine/time/Time.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace engine {

double ExactSeconds(float seconds) {
  if (!std::isfinite(seconds)) return seconds;
  // Shortest text that reads back as the same float, then that text as a double.
  char text[32];
  auto [end, ec] = std::to_chars(text, text + sizeof text, seconds);
  double exact = seconds;
  if (ec == std::errc()) std::from_chars(text, end, exact);
  return exact;
}

}  // namespace engine
