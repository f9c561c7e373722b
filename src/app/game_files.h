// Where the program finds the game's own files (the assets, the level's
// solution) when the command line does not say, from any working folder.
#pragma once

#include <string>
#include <vector>

namespace app {

// The places to look, in order: the executable's own folder, the installed
// prefix it lies in (<prefix>/bin/escape reads <prefix>/share/escape), and the
// source tree it was built from.
std::vector<std::string> game_file_roots();

// The first root holding `relative` (a file or a folder), joined to it;
// `relative` itself (from the working folder) when none does.
std::string find_game_file(const std::string& relative, const std::vector<std::string>& roots);

}  // namespace app
