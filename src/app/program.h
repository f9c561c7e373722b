// The `escape` program's modes, dispatched from its command line. The window's
// modes come from the window back end's part of the app, so a build without it
// (the headless program) still runs scripts and checks scenes.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>

#include "app/runner.h"

namespace app {

struct Options;

// What the window back end adds to the program; each may be empty.
struct WindowModes {
  std::function<int(const Options&)> play;
  std::function<int(const Options&, std::ostream& out, std::ostream& err)> autoplay;
  ScreenshotWriter screenshot;  // the runner's `screenshot` command
};

// Parses the arguments (after the program's name), runs the mode and returns
// the exit code. Nothing escapes: an unexpected error is one line on standard
// error and kExitFailed.
int run_program(const std::vector<std::string>& args, const WindowModes& window);

}  // namespace app
