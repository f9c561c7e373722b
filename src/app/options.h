// The `escape` program's command line: which mode to run and its options.
// Needs nothing but the standard library; main.cpp acts on the result.
#pragma once

#include <string>
#include <vector>

namespace app {

// Exit codes shared by every mode of the program.
constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;  // an expect failed, a scene has problems
constexpr int kExitUsage = 2;   // bad command line, bad script, unreadable file

struct Options {
  enum class Mode { kPlay, kScript, kCheckScene, kHelp };
  Mode mode = Mode::kPlay;

  std::string script;      // --headless --script FILE
  std::string scene_file;  // check-scene FILE
  std::string asset_dir = "assets";
  bool asset_dir_given = false;  // check-scene then uses the file's own asset folder
  std::string scene = "start";
  std::string data_dir;    // "": the per-user data folder
  bool offline = false;
  unsigned seed = 0;
};

// Reads the arguments after the program name. On a bad command line returns
// false and sets `error` to one line saying what is wrong.
bool parse_options(const std::vector<std::string>& args, Options& options, std::string& error);

// The text `escape --help` prints.
std::string usage_text();

// The per-user data folder: $XDG_DATA_HOME/escape, else ~/.local/share/escape,
// else ./escape-data when there is no home.
std::string default_data_dir();

}  // namespace app
