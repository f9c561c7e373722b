// The `escape` program built for node: the headless runner and the scene
// checker on the real file system. There is no window here, so play and
// autoplay say so instead of starting.
#include <iostream>
#include <string>
#include <vector>

#include "app/check_scene.h"
#include "app/options.h"
#include "app/runner.h"
#include "game/classes.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  app::Options options;
  std::string error;
  if (!app::parse_options(args, options, error)) {
    std::cerr << "escape: " << error << "\n";
    return app::kExitUsage;
  }
  game::register_game_classes();
  switch (options.mode) {
    case app::Options::Mode::kHelp:
      std::cout << app::usage_text();
      return app::kExitOk;
    case app::Options::Mode::kScript:
      return app::run_script_file(options, std::cout, std::cerr);
    case app::Options::Mode::kCheckScene:
      return app::check_scene(options.scene_file,
                              options.asset_dir_given ? options.asset_dir : std::string(),
                              std::cout);
    case app::Options::Mode::kPlay:
    case app::Options::Mode::kAutoplay:
      break;
  }
  std::cerr << "escape: this build has no window; use --headless --script FILE\n";
  return app::kExitUsage;
}
