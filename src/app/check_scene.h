// `escape check-scene FILE`: validates one scene file against the game's classes
// and an asset folder, and prints every problem. Needs the scene loader.
#pragma once

#include <ostream>
#include <string>

namespace app {

// Registers the game's classes, then builds the scene without running it, then
// checks its wiring (scene_rules.h). Prints one line per problem ("FILE:
// /json/path: message"), the warnings, and a summary line naming the asset folder.
// `asset_dir` "" means the folder above the file's own (assets/scenes/x.json ->
// assets). Returns 0 when the file is clean, 1 when it has problems, 2 when it
// cannot be read.
int check_scene(const std::string& file, const std::string& asset_dir, std::ostream& out);

}  // namespace app
