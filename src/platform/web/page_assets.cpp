/*
 * Parses the asset index once, at construction, into a sorted map from path to place, and answers
 * the asset queries from it. indexed_ picks the route: while it is false, exists, read and list go
 * straight to the folder; once it is true, the map decides what exists and the folder supplies
 * only the bytes. The map is filled only after the whole index has parsed, so it is either
 * complete or empty.
 */
#include "platform/web/page_assets.h"

#include <string_view>

#include "engine/files.h"
#include "engine/log.h"

namespace web {

PageAssets::PageAssets(std::string root, const std::string& index) : folder_(std::move(root)) {
  const std::optional<std::string> text = engine::read_file(index);
  if (!text) {
    engine::log_error("assets: no index at " + index + "; every asset is looked for in " +
                      folder_.root());
    return;
  }
  std::map<std::string, Where, std::less<>> files;
  std::size_t line_number = 0;
  for (std::size_t start = 0; start < text->size();) {
    std::size_t end = text->find('\n', start);
    // A last line without a newline ends at the text's size; start then passes it and the loop
    // stops.
    if (end == std::string::npos) end = text->size();
    const std::string_view line(text->data() + start, end - start);
    start = end + 1;
    ++line_number;
    if (line.empty()) continue;
    // Only the first space splits, so "page snd/a b.ogg" gives the path "snd/a b.ogg". Without a
    // space the path stays empty and the line is refused below.
    const std::size_t space = line.find(' ');
    const std::string_view kind = line.substr(0, space);
    const std::string_view path = space == std::string_view::npos ? "" : line.substr(space + 1);
    const bool known = kind == "bundle" || kind == "part" || kind == "later" || kind == "page";
    if (!known || path.empty() || path.front() == '/' || path.back() == '/') {
      engine::log_error("assets: " + index + ":" + std::to_string(line_number) +
                        ": not \"bundle PATH\", \"part PATH\", \"later PATH\" or \"page PATH\"; the index is not used");
      return;
    }
    // A path listed twice keeps its last place.
    files[std::string(path)] = kind == "page"    ? Where::kPage
                               : kind == "later" ? Where::kLater
                               : kind == "part"  ? Where::kPart
                                                 : Where::kBundle;
  }
  files_ = std::move(files);
  indexed_ = true;
}

std::optional<PageAssets::Where> PageAssets::where(const std::string& path) const {
  const auto it = files_.find(path);
  if (it == files_.end()) return std::nullopt;
  return it->second;
}

std::optional<PageAssets::Where> PageAssets::where_located(const std::string& file) const {
  const std::string prefix = folder_.root() + "/";
  if (file.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
  return where(file.substr(prefix.size()));
}

std::vector<std::string> PageAssets::beside_page() const {
  std::vector<std::string> paths;
  for (const auto& [path, where] : files_) {
    if (where == Where::kPage) paths.push_back(path);
  }
  return paths;
}

bool PageAssets::exists(const std::string& path) {
  if (!indexed_) return folder_.exists(path);
  return files_.count(path) != 0;
}

std::optional<std::string> PageAssets::read(const std::string& path) {
  if (indexed_) {
    const std::optional<Where> place = where(path);
    if (place == Where::kPage || !place) return std::nullopt;
  }
  return folder_.read(path);
}

std::vector<std::string> PageAssets::list(const std::string& folder) {
  if (!indexed_) return folder_.list(folder);
  std::vector<std::string> names;
  const std::string prefix = folder.empty() ? std::string() : folder + "/";
  // Sorted order keeps a folder's paths together: for "ui" the walk starts at "ui/" and stops at
  // the first path without that prefix. "ui/a.png" yields "a.png", while "ui/icons/b.png" is
  // skipped as deeper.
  for (auto it = files_.lower_bound(prefix); it != files_.end(); ++it) {
    const std::string& path = it->first;
    if (path.compare(0, prefix.size(), prefix) != 0) break;
    if (path.find('/', prefix.size()) == std::string::npos) names.push_back(path.substr(prefix.size()));
  }
  return names;
}

}  // namespace web
