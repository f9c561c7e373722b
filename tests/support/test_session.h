// The runner's app session launched in a data folder of its own, removed
// afterwards: the fixture of tests that play scripts. Needs the app and gtest.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "app/app_session.h"
#include "game/classes.h"
#include "platform/sdl/screenshot.h"
#include "support/test_engine.h"

namespace testing_support {

// A folder that is removed, with everything in it, when its owner goes.
class TempFolder {
 public:
  // A new folder under the system's temporary folder.
  explicit TempFolder(const std::string& tag) : path_(make_temp_folder(tag)) {}
  // A folder made elsewhere, now owned.
  struct Adopt {};
  TempFolder(Adopt, std::string path) : path_(std::move(path)) {}
  ~TempFolder() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// The app as the runner starts it, its log kept off standard error; a launch
// that fails fails the test.
inline std::unique_ptr<app::AppSession> launch_session(const std::string& asset_dir,
                                                       const std::string& scene,
                                                       const std::string& data_dir) {
  game::register_game_classes();
  app::SessionOptions options;
  options.asset_dir = asset_dir;
  options.scene = scene;
  options.data_dir = data_dir;
  options.echo_log = false;
  options.screenshot = sdl::write_screenshot;
  auto session = std::make_unique<app::AppSession>(options);
  std::string error;
  EXPECT_TRUE(session->launch(error)) << error;
  return session;
}

}  // namespace testing_support
