// Looking for the game's files beside the executable, under its installed
// prefix, then in the source tree it was built from.
#include "app/game_files.h"

#include <filesystem>
#include <system_error>

namespace app {

namespace fs = std::filesystem;

std::vector<std::string> game_file_roots() {
  std::vector<std::string> roots;
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec && exe.has_parent_path()) {
    const fs::path dir = exe.parent_path();
    roots.push_back(dir.string());
    roots.push_back((dir.parent_path() / "share" / "escape").string());
  }
#ifdef ESCAPE_SOURCE_DIR
  roots.push_back(ESCAPE_SOURCE_DIR);
#endif
  return roots;
}

std::string find_game_file(const std::string& relative, const std::vector<std::string>& roots) {
  for (const std::string& root : roots) {
    std::error_code ec;
    const fs::path candidate = fs::path(root) / relative;
    if (fs::exists(candidate, ec)) return candidate.string();
  }
  return relative;
}

}  // namespace app
