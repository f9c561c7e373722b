// The scene checker: the loader's full build of a file, with nothing put into
// play, its problems printed. Needs the scene loader and the game's class list.
#include "app/check_scene.h"

#include <filesystem>

#include "engine/files.h"
#include "engine/node.h"
#include "engine/resources.h"
#include "engine/scene_loader.h"
#include "game/classes.h"

namespace app {

namespace {

int count_nodes(const engine::Node& node) {
  int n = 1;
  for (const auto& child : node.children()) n += count_nodes(*child);
  return n;
}

}  // namespace

int check_scene(const std::string& file, const std::string& asset_dir, std::ostream& out) {
  game::register_game_classes();
  const auto text = engine::read_file(file);
  if (!text) {
    out << file << ": cannot read the file\n";
    return 2;
  }
  std::string assets = asset_dir;
  if (assets.empty()) {
    const auto folder = std::filesystem::path(file).parent_path().parent_path();
    assets = folder.empty() ? std::string(".") : folder.string();
  }
  engine::Resources resources(assets);
  engine::SceneProblems problems;
  const auto scene = engine::build_scene(*text, file, resources, problems);
  for (const auto& line : problems.errors) out << line << "\n";
  if (!scene) {
    const auto n = problems.errors.size();
    out << file << ": " << n << (n == 1 ? " problem" : " problems") << "\n";
    return 1;
  }
  int nodes = 0;
  for (const auto& root : scene->roots) nodes += count_nodes(*root);
  out << file << ": ok (scene \"" << scene->name << "\", " << nodes
      << (nodes == 1 ? " node" : " nodes") << ")\n";
  return 0;
}

}  // namespace app
