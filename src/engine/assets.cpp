/*
 * Serves assets from a folder on disk, joining each relative path to the root with a slash; the
 * constructor therefore trims trailing slashes, "assets//" to "assets".
 */
#include "engine/assets.h"

#include <filesystem>

#include "engine/files.h"

namespace engine {

FolderAssets::FolderAssets(std::string root) : root_(std::move(root)) {
  while (root_.size() > 1 && root_.back() == '/') root_.pop_back();
}

bool FolderAssets::exists(const std::string& path) { return file_exists(locate(path)); }

std::optional<std::string> FolderAssets::read(const std::string& path) {
  return read_file(locate(path));
}

std::vector<std::string> FolderAssets::list(const std::string& folder) {
  namespace fs = std::filesystem;
  std::vector<std::string> names;
  std::error_code ec;
  // With error codes nothing throws here: a missing folder gives an empty list, an error midway
  // keeps the names so far.
  for (fs::directory_iterator it(locate(folder), ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code entry_error;
    if (it->is_regular_file(entry_error)) names.push_back(it->path().filename().string());
  }
  return names;
}

}  // namespace engine
