/*
 * Parses the command line and hands the options to app::Run, whose result is the exit status; a
 * bad command line exits with 2 and help with 0, before Run is reached.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/Runner.h"
#include "engine/core/Printable.h"
#ifdef SHOPSTACK_HAS_WINDOW
#include "app/desktop/DesktopFrontEnd.h"
#endif

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  app::Options options;
  std::string error;
  if (!app::ParseCommandLine(args, options, error)) {
    // Arguments are echoed in the reason; a terminal gets them escaped.
    std::fprintf(stderr, "shopstack: %s\n%s", engine::Printable(error).c_str(), app::Usage());
    return 2;
  }
  if (options.help) {
    std::fputs(app::Usage(), stdout);
    return 0;
  }
#ifdef SHOPSTACK_HAS_WINDOW
  // Set before Run, and only in builds with a window.
  app::SetFrontEndFactory(app::MakeDesktopFrontEnd);
#endif
  return app::Run(options);
}
