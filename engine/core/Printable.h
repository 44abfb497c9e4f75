#pragma once
// Text from files, the command line or the save, made safe to print on one terminal line.
// Such text may hold anything: an escape sequence would recolour or move the terminal's
// cursor, a NUL would cut the message short where it is printed as a C string, a line break
// would forge a second line. Printable keeps printable ASCII and well-formed UTF-8 as they
// are and writes every other byte as \xNN (line breaks and tabs as \n, \r, \t), so what the
// file held can still be read off the message. The backslash itself is kept, which makes
// Printable(Printable(s)) == Printable(s): a message escaped where it was made can pass
// through another printer unchanged.
#include <string>
#include <string_view>

namespace engine {

std::string Printable(std::string_view text);

}  // namespace engine
