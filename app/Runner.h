#pragma once
// Runs the game for the command line: the headless runner, and (until the window exists)
// the desktop game on the real clock with no window.
#include <string>

#include "app/CommandLine.h"

namespace app {

// The process exit status: 0 on success, 2 on bad arguments or bad content (or, headless,
// a save in use by another running copy), kExitNotSaved when the run ended but its progress
// is not all on disk (the save could not be written, or writing it failed).
inline constexpr int kExitNotSaved = 3;
int Run(const Options& options);

// $XDG_DATA_HOME/shopstack, else ~/.local/share/shopstack; --data-dir wins.
std::string ResolveDataDir(const Options& options);

// Where content is read from: $SHOPSTACK_CONTENT if set, else the source tree's content/.
std::string ContentRoot();

}  // namespace app
