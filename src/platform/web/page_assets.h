// The page's assets: the preloaded bundle, unpacked into a folder of the
// program's memory; the later part (the pictures the title does not show),
// which the page fetches once the first frame is up and unpacks into the same
// folder; a language's part (its own drawings of the title's and the shared
// UI's pictures), fetched before the first frame by a page that speaks it and
// after it by any other, unpacked there too; and the files the browser fetches from beside the page when they
// are first wanted (the sounds: their bytes go to WebAudio, never to the
// program). Which file is where comes from the index the build writes
// into the bundle, so asking whether an asset exists costs a lookup, not a
// walk of the memory file system; without an index every file is looked for
// in the folder.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets.h"

namespace web {

class PageAssets : public engine::AssetSource {
 public:
  enum class Where { kBundle, kPart, kLater, kPage };

  // `root`: the bundle's folder; `index`: the index file, one asset a line,
  // "bundle PATH", "part PATH", "later PATH" or "page PATH". An index that is missing or
  // has a line of another form is not used (the error is logged).
  PageAssets(std::string root, const std::string& index);

  bool exists(const std::string& path) override;
  // The bundle's files, and a language's part's and the later part's once
  // they are there; nothing for a file beside the page.
  std::optional<std::string> read(const std::string& path) override;
  std::vector<std::string> list(const std::string& folder) override;
  // "/assets/PATH" for both: the page fetches a file beside it from the
  // address "assets/PATH" next to its own.
  std::string locate(const std::string& path) override { return folder_.locate(path); }

  bool indexed() const { return indexed_; }
  std::optional<Where> where(const std::string& path) const;
  // The same for an asset as locate() names it ("/assets/PATH").
  std::optional<Where> where_located(const std::string& file) const;
  // The index's files beside the page, by path.
  std::vector<std::string> beside_page() const;

 private:
  engine::FolderAssets folder_;
  bool indexed_ = false;
  std::map<std::string, Where, std::less<>> files_;
};

}  // namespace web
