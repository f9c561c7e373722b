// The `escape` program's window mode: the game on the SDL back end, from the
// start scene until the window is closed. Needs the engine and app/options.h.
#pragma once

namespace app {
struct Options;
}

namespace sdl {

// Runs the game in a window. Returns the program's exit code: kExitOk when the
// window was closed, kExitFailed when there is no display or the start scene
// cannot be loaded (one line on standard error says which).
int run_window(const app::Options& options);

}  // namespace sdl
