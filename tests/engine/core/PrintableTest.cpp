// Text from files and the command line printed on a terminal: control bytes and broken UTF-8
// come out as visible escapes, everything printable as it was.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "engine/core/Printable.h"

namespace engine {
namespace {

TEST(Printable, EscapesWhatATerminalWouldActOnAndKeepsTheRest) {
  using namespace std::string_view_literals;
  struct Case {
    std::string_view in;
    std::string_view out;
  };
  const Case cases[] = {
      {"Shop1/Rack2 costs 150 (50%) \\ 'quoted' \"too\"", "Shop1/Rack2 costs 150 (50%) \\ 'quoted' \"too\""},
      {"Caf\xc3\xa9 \xe2\x9c\x93 \xf0\x9f\x9b\x92", "Caf\xc3\xa9 \xe2\x9c\x93 \xf0\x9f\x9b\x92"},  // é ✓ 🛒
      {"red\x1b[31mtext\x1b[0m", "red\\x1b[31mtext\\x1b[0m"},
      {"a\0b"sv, "a\\x00b"},
      {"two\nlines\r\tend", "two\\nlines\\r\\tend"},
      {"del\x7f", "del\\x7f"},
      {"\x9b"
       "31m",
       "\\x9b31m"},  // an 8-bit CSI, not UTF-8 at all
      {"\xc2\x9b"
       "31m",
       "\\xc2\\x9b31m"},                             // the same control as a UTF-8 C1 code point
      {"\xc0\x80", "\\xc0\\x80"},                    // an overlong NUL
      {"\xe0\x80\xaf", "\\xe0\\x80\\xaf"},           // an overlong '/'
      {"\xed\xa0\x80", "\\xed\\xa0\\x80"},           // a UTF-16 surrogate
      {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},  // past U+10FFFF
      {"cut \xe2\x9c", "cut \\xe2\\x9c"},            // a sequence cut short at the end
      {"\xe2(\x93", "\\xe2(\\x93"},                  // a lead byte without its continuation
      {"\xff\xfe", "\\xff\\xfe"},
  };
  for (const Case& c : cases) {
    const std::string once = Printable(c.in);
    EXPECT_EQ(once, c.out) << c.out;
    EXPECT_EQ(Printable(once), once) << "escaping twice changes nothing: " << c.out;
  }
}

}  // namespace
}  // namespace engine
