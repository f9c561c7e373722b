// The runner's `reload`: the scene read from its file again, the level restored
// from its save with the player's place, and an edit of the file shown. Needs
// level_play.h, level_hints.h and the runner fixture.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "app/level_finisher.h"
#include "engine/files.h"
#include "level/level_hints.h"
#include "level/level_play.h"
#include "support/test_session.h"

namespace {

namespace fs = std::filesystem;

// A new game played into its first puzzles (a wall turned, an item taken, a
// view left open): after the reload the level is as it was.
TEST(Reload, TheLevelComesBackFromItsSaveWithThePlayersPlace) {
  level_play::Player player;
  level_hints::PlayerPlay play(player);
  const std::string stopped = level_hints::play_first_puzzles(play, 2);
  ASSERT_TRUE(stopped.empty()) << stopped;
  ASSERT_EQ(player.run("click Canvas/Root/Nav/Right\n"), 0) << player.err.str();
  const level_play::SavedState before = level_play::saved_state(player.engine());
  // Something the save does not keep, to tell a fresh scene from the old one.
  engine::Node* marker = player.engine().tree().find("Canvas/Root");
  ASSERT_TRUE(marker);
  marker->set_name("Unsaved");

  ASSERT_EQ(player.run("reload\nexpect scene level\n"), 0) << player.err.str();
  EXPECT_TRUE(player.engine().tree().find("Canvas/Root")) << "the scene was not loaded anew";
  const level_play::SavedState after = level_play::saved_state(player.engine());
  level_play::expect_same_saved_state(before, after, "after the reload");
  EXPECT_EQ(before.nodes, after.nodes);
}

// An edit of the scene file shows at the reload, with the same data folder.
TEST(Reload, ReadsTheSceneFileAgain) {
  testing_support::TempFolder folder("escape-reload");
  const fs::path assets = fs::path(folder.path()) / "assets";
  const fs::path fixture = ESCAPE_SOURCE_DIR "/tests/fixtures/runner/assets";
  fs::create_directories(assets);
  for (const auto& entry : fs::directory_iterator(fixture)) {
    if (entry.path().filename() != "scenes") fs::create_directory_symlink(entry.path(), assets / entry.path().filename());
  }
  fs::copy(fixture / "scenes", assets / "scenes");
  testing_support::TempFolder data("escape-reload-data");
  std::unique_ptr<app::AppSession> session = testing_support::launch_session(assets.string(), "start", data.path());
  ASSERT_TRUE(session);
  std::ostringstream out, err;
  app::Runner runner(*session, "t", out, err);
  ASSERT_EQ(runner.run_text("expect text Root/Label \"Say \\\"hi\\\"\"\n"), 0) << err.str();

  const std::string file = (assets / "scenes" / "start.json").string();
  std::string text = *engine::read_file(file);
  const std::string said = "\"Say \\\"hi\\\"\"";
  ASSERT_NE(text.find(said), std::string::npos);
  text.replace(text.find(said), said.size(), "\"Bye\"");
  ASSERT_TRUE(engine::write_file_atomic(file, text));
  EXPECT_EQ(runner.run_text("reload\nexpect text Root/Label Bye\nexpect scene start\n"), 0) << err.str();

  // A file that no longer loads is a script error, and the scene stays as it was.
  ASSERT_TRUE(engine::write_file_atomic(file, "{"));
  EXPECT_EQ(runner.run_text("reload\n"), app::kExitUsage);
  EXPECT_NE(err.str().find("t:1: reload: the scene start does not load (see the log)"), std::string::npos) << err.str();
  EXPECT_EQ(runner.run_text("expect text Root/Label Bye\n"), 0) << err.str();
}

}  // namespace
