// The program's dispatch: options, the game's classes, then the mode; and the
// last catch for the app's own faults (the engine catches the game's).
#include "app/program.h"

#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "app/check_scene.h"
#include "app/class_reference.h"
#include "app/explore.h"
#include "app/game_files.h"
#include "app/options.h"
#include "app/runner.h"
#include "game/classes.h"

namespace app {

namespace {

int no_window(const char* mode) {
  std::cerr << "escape: this program has no window (" << mode
            << "); run `escape --headless --script FILE` instead\n";
  return kExitUsage;
}

int dispatch(const std::vector<std::string>& args, const WindowModes& window) {
  Options options;
  std::string error;
  if (!parse_options(args, options, error)) {
    std::cerr << "escape: " << error << "\n";
    return kExitUsage;
  }
  if (options.mode == Options::Mode::kHelp) {
    std::cout << usage_text();
    return kExitOk;
  }

  // Without --assets the game's own, and --autoplay's solution, wherever this
  // program finds them (a scene check keeps to the asset folder of its file).
  if (!options.asset_dir_given && options.mode != Options::Mode::kCheckScene) {
    options.asset_dir = find_game_file(options.asset_dir, game_file_roots());
  }
  if (options.mode == Options::Mode::kAutoplay && options.script == kDefaultAutoplayScript) {
    options.script = find_game_file(options.script, game_file_roots());
  }

  // Scene files name the game's classes: they must be known before any load.
  game::register_game_classes();

  switch (options.mode) {
    case Options::Mode::kScript:
      return run_script_file(options, window.screenshot, std::cout, std::cerr);
    case Options::Mode::kAutoplay:
      if (!window.autoplay) return no_window("--autoplay");
      return window.autoplay(options, std::cout, std::cerr);
    case Options::Mode::kCheckScene:
      // Without --assets a scene is checked against the asset folder it lies in.
      return check_scene(options.scene_file,
                         options.asset_dir_given ? options.asset_dir : std::string(), std::cout);
    case Options::Mode::kClasses:
      return print_classes(options.class_name, std::cout, std::cerr);
    case Options::Mode::kExplore: {
      ExploreSettings settings;
      settings.level_scene = options.level_scene;
      settings.finish_script = options.script;
      settings.walks = options.explore_walks;
      settings.steps = options.explore_steps;
      settings.seed = options.seed;
      return run_explore(options, settings, std::cout, std::cerr);
    }
    case Options::Mode::kPlay:
    case Options::Mode::kHelp:
      break;
  }
  if (!window.play) return no_window("play");
  return window.play(options);
}

}  // namespace

int run_program(const std::vector<std::string>& args, const WindowModes& window) {
  try {
    return dispatch(args, window);
  } catch (const std::exception& e) {
    std::cerr << "escape: stopped by an unexpected error: " << e.what() << "\n";
  } catch (...) {
    std::cerr << "escape: stopped by an unexpected error\n";
  }
  return kExitFailed;
}

}  // namespace app
