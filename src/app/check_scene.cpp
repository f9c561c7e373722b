// The scene checker: the loader's full build of a file, with nothing put into
// play, then the wiring rules on the built tree; its problems printed. Needs the
// scene loader, the wiring rules and the game's class list.
#include "app/check_scene.h"

#include <filesystem>

#include "app/scene_rules.h"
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
  RuleFindings findings;
  if (scene) {
    // The build parsed the same text without a problem.
    const nlohmann::json doc = nlohmann::json::parse(*text, nullptr, /*allow_exceptions=*/false);
    findings = check_wiring(doc, *scene, file, assets + "/scenes");
  }
  for (const auto& line : problems.errors) out << line << "\n";
  for (const auto& line : findings.errors) out << line << "\n";
  for (const auto& line : findings.warnings) out << line << "\n";
  const std::string searched = " (assets: " + assets + ")";
  const std::size_t n = problems.errors.size() + findings.errors.size();
  if (n != 0) {
    out << file << ": " << n << (n == 1 ? " problem" : " problems") << searched << "\n";
    return 1;
  }
  int nodes = 0;
  for (const auto& root : scene->roots) nodes += count_nodes(*root);
  out << file << ": ok (scene \"" << scene->name << "\", " << nodes << (nodes == 1 ? " node" : " nodes") << ")"
      << searched << "\n";
  return 0;
}

}  // namespace app
