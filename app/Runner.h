#pragma once
// Runs the game for the command line: the headless runner, and (until the window exists)
// the desktop game on the real clock with no window.
#include <string>

#include "app/CommandLine.h"

namespace app {

// The process exit status: 0 on success, 2 on bad arguments or bad content.
int Run(const Options& options);

// $XDG_DATA_HOME/shopstack, else ~/.local/share/shopstack; --data-dir wins.
std::string ResolveDataDir(const Options& options);

// Where content is read from: $SHOPSTACK_CONTENT if set, else the source tree's content/.
std::string ContentRoot();

}  // namespace app
