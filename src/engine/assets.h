// Where the game's assets come from: one seam of the platform. A folder on
// disk for the window, the tests and the runner; in the browser the page's
// preloaded bundle, which the page shows as a folder; on a phone, later, the
// package's own assets (docs/web.md says what such a source implements).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace engine {

// Paths are relative to the assets' root and '/'-separated
// ("scenes/start.json"); Resources has checked them before they get here.
class AssetSource {
 public:
  virtual ~AssetSource() = default;
  virtual bool exists(const std::string& path) = 0;
  virtual std::optional<std::string> read(const std::string& path) = 0;
  // The names of the files directly in a folder ("scenes" -> "level.json", ...).
  virtual std::vector<std::string> list(const std::string& folder) = 0;
  // How the asset is named to the back end's own decoders and in messages: a
  // file on disk for a folder. A source whose assets are not files names them
  // in its own way, and its back end reads them with read().
  virtual std::string locate(const std::string& path) = 0;
};

// The assets in a folder on disk.
class FolderAssets : public AssetSource {
 public:
  explicit FolderAssets(std::string root);
  const std::string& root() const { return root_; }
  bool exists(const std::string& path) override;
  std::optional<std::string> read(const std::string& path) override;
  std::vector<std::string> list(const std::string& folder) override;
  std::string locate(const std::string& path) override { return root_ + "/" + path; }

 private:
  std::string root_;
};

}  // namespace engine
