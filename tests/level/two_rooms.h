// The shipped assets with a title that lists two rooms, the second the level
// again as the room "annex" (tests/fixtures/rooms/scenes, written by
// tools/build_level.py), in a folder of their own. Needs the test session's folders.
#pragma once

#include <filesystem>
#include <string>

#include "support/test_session.h"

namespace two_rooms {

namespace fs = std::filesystem;

// The second room's name, and its level scene's.
inline constexpr const char* kRoom = "annex";

// The shipped assets with the two-room title and the second room's scene.
class Assets {
 public:
  Assets() {
    const fs::path shipped = ESCAPE_SOURCE_DIR "/assets";
    const fs::path assets = fs::path(folder_.path()) / "assets";
    fs::create_directories(assets / "scenes");
    for (const auto& entry : fs::directory_iterator(shipped)) {
      if (entry.path().filename() != "scenes") fs::create_directory_symlink(entry.path(), assets / entry.path().filename());
    }
    for (const auto& entry : fs::directory_iterator(shipped / "scenes")) {
      const fs::path name = entry.path().filename();
      if (name != "start.json") fs::create_symlink(entry.path(), assets / "scenes" / name);
    }
    for (const auto& entry : fs::directory_iterator(ESCAPE_SOURCE_DIR "/tests/fixtures/rooms/scenes")) {
      fs::copy_file(entry.path(), assets / "scenes" / entry.path().filename());
    }
    path_ = assets.string();
  }
  const std::string& path() const { return path_; }

 private:
  testing_support::TempFolder folder_{"escape-rooms-assets"};
  std::string path_;
};

}  // namespace two_rooms
