// The `escape` program's command line: which mode to run and its options.
// Needs nothing but the standard library; main.cpp acts on the result.
#pragma once

#include <string>
#include <vector>

namespace engine {
struct LaunchSettings;
}

namespace app {

// Exit codes shared by every mode of the program.
constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;  // an expect failed, a scene has problems
constexpr int kExitUsage = 2;   // bad command line, bad script, unreadable file

struct Options {
  enum class Mode { kPlay, kScript, kAutoplay, kCheckScene, kClasses, kExplore, kHelp };
  Mode mode = Mode::kPlay;

  std::string script;      // --headless --script FILE, --autoplay [FILE], or explore's --finish FILE
  std::string scene_file;  // check-scene FILE
  std::string class_name;  // classes [NAME]: "" for every class
  std::string level_scene; // explore LEVEL
  int explore_walks = 4;
  int explore_steps = 200;
  std::string asset_dir = "assets";
  bool asset_dir_given = false;  // check-scene then uses the file's own asset folder
  std::string scene = "start";
  std::string data_dir;    // "": the per-user data folder
  bool offline = false;
  unsigned seed = 0;

  // --autoplay: how much faster than a player the script goes (pointer glides,
  // waits and the game's clock alike), and whether the program ends with the
  // script instead of leaving the game open for the player.
  double autoplay_speed = 1.0;
  bool autoplay_exit = false;
};

// The script --autoplay plays when it names none: the shipped level's solution.
inline constexpr const char* kDefaultAutoplayScript = "docs/solution.script";
// explore's first walk's seed when --seed is not given.
inline constexpr unsigned kDefaultExploreSeed = 1;
// The fastest --autoplay-speed: beyond it the pointer's glide is not seen.
inline constexpr double kMaxAutoplaySpeed = 50.0;

// Reads the arguments after the program name. On a bad command line returns
// false and sets `error` to one line saying what is wrong.
bool parse_options(const std::vector<std::string>& args, Options& options, std::string& error);

// A launch's settings from the options: assets, start scene, data folder,
// network and seed (engine/launch.h).
engine::LaunchSettings launch_settings(const Options& options);

// The text `escape --help` prints.
std::string usage_text();

// The per-user data folder: $XDG_DATA_HOME/escape, else ~/.local/share/escape,
// else ./escape-data when there is no home.
std::string default_data_dir();

}  // namespace app
