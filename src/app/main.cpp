// The `escape` program: play in a window, play a script in it, run a script
// headless, or check a scene file. Needs the app library (options, runner, check-scene) and the game's classes.
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "app/autoplay.h"
#include "app/check_scene.h"
#include "app/options.h"
#include "app/runner.h"
#include "game/classes.h"
#include "platform/sdl/window_app.h"

namespace {

int run(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  app::Options options;
  std::string error;
  if (!app::parse_options(args, options, error)) {
    std::cerr << "escape: " << error << "\n";
    return app::kExitUsage;
  }
  if (options.mode == app::Options::Mode::kHelp) {
    std::cout << app::usage_text();
    return app::kExitOk;
  }

  // Scene files name the game's classes: they must be known before any load.
  game::register_game_classes();

  switch (options.mode) {
    case app::Options::Mode::kScript:
      return app::run_script_file(options, std::cout, std::cerr);
    case app::Options::Mode::kAutoplay:
      return app::run_autoplay(options, std::cout, std::cerr);
    case app::Options::Mode::kCheckScene:
      // Without --assets a scene is checked against the asset folder it lies in.
      return app::check_scene(options.scene_file,
                              options.asset_dir_given ? options.asset_dir : std::string(),
                              std::cout);
    case app::Options::Mode::kPlay:
    case app::Options::Mode::kHelp:
      break;
  }
  return sdl::run_window(options);
}

}  // namespace

// The engine catches what the game's code throws; this catches the rest (the
// app's own faults, running out of memory) so the program ends with a line
// saying why instead of an abort.
int main(int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (const std::exception& e) {
    std::cerr << "escape: stopped by an unexpected error: " << e.what() << "\n";
  } catch (...) {
    std::cerr << "escape: stopped by an unexpected error\n";
  }
  return app::kExitFailed;
}
