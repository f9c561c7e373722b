// Launching on a back end: what every front end may count on once launch
// returns, and what a launch whose start scene does not load leaves behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "../support/test_engine.h"
#include "engine/launch.h"
#include "probe.h"

namespace {

namespace fs = std::filesystem;

const std::string kAssets = ESCAPE_SOURCE_DIR "/tests/fixtures/core/assets";

// The headless back end's services over a data folder that does not exist yet.
struct Backend {
  std::string base = testing_support::make_temp_folder();
  std::string data = base + "/new/data";
  headless::VirtualClock clock;
  headless::RecordingAudio audio;
  headless::HeadlessDevice device{data};
  engine::Platform platform;

  Backend() {
    platform.clock = &clock;
    platform.audio = &audio;
    platform.device = &device;
  }
  ~Backend() {
    std::error_code ec;
    fs::remove_all(base, ec);
  }
  engine::LaunchSettings settings(const std::string& scene) const {
    engine::LaunchSettings s;
    s.asset_dir = kAssets;
    s.data_dir = data;
    s.scene = scene;
    s.echo_log = false;
    return s;
  }
};

TEST(Launch, TheStartSceneIsInPlayBeforeTheFirstFrameAndAfterTheBackEndsSetUp) {
  probe::register_classes();
  KeeperProbe::instance.reset();
  probe::take();
  Backend backend;
  bool folder_made = false;
  bool echo = true;
  std::vector<std::string> seen_before;
  std::string error;
  auto game = engine::launch(backend.settings("first"), backend.platform, error, [&](engine::Engine& e) {
    folder_made = fs::is_directory(backend.data);
    echo = e.log().echo();
    seen_before = probe::take();
  });
  ASSERT_TRUE(game) << error;
  EXPECT_TRUE(error.empty());
  EXPECT_TRUE(folder_made) << "the data folder is there for the back end's set-up";
  EXPECT_FALSE(echo) << "the log follows the settings from the start";
  EXPECT_TRUE(seen_before.empty()) << "the scene comes after the back end's set-up";
  EXPECT_EQ(game->scenes().active_scene(), "first");
  EXPECT_EQ(probe::take(), (std::vector<std::string>{"keeper1.awake", "first.awake", "first.enable",
                                                     "keeper1.start", "first.start"}))
      << "awake, enable and start all ran before any frame";
  EXPECT_EQ(&game->audio(), &backend.audio) << "the engine runs on the services it was given";
  game.reset();
  KeeperProbe::instance.reset();
  probe::take();
}

TEST(Launch, AStartSceneThatDoesNotLoadLeavesNoEngineAndSaysWhy) {
  probe::register_classes();
  struct Case {
    const char* scene;
    const char* reason;  // words of the engine's last error line
    const char* first;   // words of the first problem the start logged, when it logged more
  };
  for (const Case& c : {Case{"broken", "its file has problems", "NoSuchBehaviour"},
                        Case{"nowhere", "nowhere", nullptr}}) {
    Backend backend;
    std::string error;
    auto game = engine::launch(backend.settings(c.scene), backend.platform, error, [](engine::Engine& e) {
      // A front end's own trouble before the start is not why the scene failed.
      e.log().error("front end: no sound device");
    });
    EXPECT_FALSE(game) << c.scene;
    EXPECT_FALSE(engine::Engine::running()) << c.scene;
    const std::string start = std::string("the start scene \"") + c.scene + "\" did not load: ";
    EXPECT_EQ(error.rfind(start, 0), 0u) << error;
    const std::size_t reason = error.find(c.reason, start.size());
    EXPECT_NE(reason, std::string::npos) << error;
    EXPECT_EQ(error.find("sound device"), std::string::npos) << error;
    const std::size_t first = error.find("; the first problem: ");
    if (c.first) {
      ASSERT_NE(first, std::string::npos) << error;
      EXPECT_GT(first, reason) << error;
      EXPECT_NE(error.find(c.first, first), std::string::npos) << error;
    } else {
      EXPECT_EQ(first, std::string::npos) << error;
    }
  }
}

}  // namespace
