// The shipped level played through docs/solution.script: it finishes from a new game,
// it finishes when quit between any two puzzles, a new game midway starts it afresh.
// Needs level_play.h (the shipped assets, the runner) and check-scene.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/check_scene.h"
#include "app/dump.h"
#include "engine/files.h"
#include "level/level_play.h"

namespace {

using level_play::Player;

// A click that some other button takes is a broken step. A click that no button
// takes is one too, except the close-up's Close, which the solution presses to be
// sure the close-up is shut, open or not.
void expect_every_click_landed(const std::string& complaints) {
  std::istringstream lines(complaints);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.find("taken by") != std::string::npos) ADD_FAILURE() << line;
    if (line.find("no button took the click") != std::string::npos &&
        line.find("click Canvas/CloseUp/Close:") == std::string::npos) {
      ADD_FAILURE() << line;
    }
  }
}

// Each room's solution (docs/solution.script, docs/room2-solution.script).
class RoomSolution : public ::testing::TestWithParam<const level_play::Room*> {};

TEST_P(RoomSolution, FinishesFromANewGameBackToTheTitle) {
  const level_play::Room& room = *GetParam();
  const level_play::Solution solution = level_play::load_solution(room);
  Player player(room);
  ASSERT_EQ(player.play(solution.commands), 0) << player.err.str();
  EXPECT_EQ(player.scene(), "start");
  expect_every_click_landed(player.err.str());
  // Room two's escape is its own: the title's card for it says so, after a
  // relaunch too, and the café's record is untouched.
  if (&room != &level_play::kCafe) {
    EXPECT_EQ(player.play(level_play::commands_of(
                  "expect key room2.finished 1\n"
                  "expect no-key finished\n"
                  "expect key rooms_escaped room2;\n"
                  "relaunch\n"
                  "expect text Canvas/Title/Room_room2/Card/State \"Escaped! Well done.\"\n"
                  "expect text Canvas/Title/Card/State \"New: not started yet\"\n"
                  "click Canvas/Title/Room_room2/Continue\n"
                  "wait 1.2\n"
                  "expect scene room2\n"
                  "expect active Canvas/Finished/Mark true\n")),
              0)
        << player.err.str();
    return;
  }

  // The title's room, and the open room that CONTINUE leads back to, say the
  // level is finished, also after a relaunch; a new game forgets it, and keeps
  // the record of the rooms escaped.
  EXPECT_EQ(player.play(level_play::commands_of(
                "expect text Canvas/Title/Card/State \"Escaped! Well done.\"\n"
                "expect key rooms_escaped level;\n"
                "relaunch\n"
                "expect text Canvas/Title/Card/State \"Escaped! Well done.\"\n"
                "click Canvas/Title/Continue\n"
                "wait 1.2\n"
                "expect scene level\n"
                "expect active Canvas/Finished/Mark true\n"
                "click Canvas/Root/Nav/Menu\n"
                "wait 1.2\n"
                "click Canvas/Title/NewGame\n"
                "click Canvas/Confirm/Yes\n"
                "wait 1.2\n"
                "expect scene level\n"
                "expect active Canvas/Finished/Mark false\n"
                "expect no-key finished\n"
                "expect key rooms_escaped level;\n")),
            0)
      << player.err.str();
}

// Quit and relaunched at every point between two puzzles, one after the other in
// the same play: each relaunch brings back what was saved, and the rest of the
// solution still finishes the level.
TEST_P(RoomSolution, FinishesWhenQuitBetweenEveryTwoPuzzles) {
  const level_play::Room& room = *GetParam();
  const level_play::Solution solution = level_play::load_solution(room);
  ASSERT_GE(solution.puzzle_starts.size(), 10u);
  Player player(room);
  std::size_t at = 0;
  std::size_t relaunches = 0;
  for (std::size_t start : solution.puzzle_starts) {
    ASSERT_EQ(player.play(solution.commands, at, start), 0)
        << "up to line " << solution.commands[start].line << "\n" << player.err.str();
    at = start;
    // Only the room keeps anything; the title's own step needs no relaunch.
    if (player.scene() != room.scene) continue;
    const level_play::SavedState before = level_play::saved_state_at_quit(player.engine());
    player.relaunch_into_level();
    ++relaunches;
    level_play::expect_same_saved_state(before, level_play::saved_state(player.engine()),
                                        "relaunch before line " +
                                            std::to_string(solution.commands[start].line));
  }
  ASSERT_EQ(player.play(solution.commands, at, solution.commands.size()), 0) << player.err.str();
  EXPECT_EQ(player.scene(), "start");
  // Every puzzle but the title's (the café's first) starts in the room.
  EXPECT_GE(relaunches + 1, solution.puzzle_starts.size());
  expect_every_click_landed(player.err.str());
}

// The initial archive is the freshly loaded room's own capture, so a re-created
// archive file pairs with the room's nodes; room two's lies in its room folder.
TEST_P(RoomSolution, InitialArchiveIsTheFreshRoomsCapture) {
  const level_play::Room& room = *GetParam();
  Player player(room);
  ASSERT_EQ(player.play(level_play::commands_of(std::string(room.new_game) + "click Canvas/Root/Intro/Next\n")), 0)
      << player.err.str();
  const auto captured = nlohmann::json::parse(level_play::read_text(level_play::archive_file(player.data_dir(), room)));
  const auto shipped = nlohmann::json::parse(level_play::read_text(room.init_archive));
  EXPECT_EQ(captured, shipped) << "run tools/build_level.py (room two: tools/build_room2.py) --escape BUILD/escape";

  int nodes = 0;
  std::function<void(const engine::Node&)> count = [&](const engine::Node& n) {
    ++nodes;
    for (const auto& c : n.children()) count(*c);
  };
  count(*player.engine().tree().find(level_play::kRootPath));
  EXPECT_EQ(shipped["activeSelf"].size(), static_cast<std::size_t>(nodes));
  EXPECT_EQ(shipped["SaveVersion"], room.save_version);
}

INSTANTIATE_TEST_SUITE_P(Rooms, RoomSolution, ::testing::ValuesIn(level_play::kRooms), level_play::room_name);

// A new game in the middle of the level (through the level's menu and the title)
// finds the level as a first visit does: nothing collected, nothing open, the first
// wall shown, no item records left but the spare-use flags that a new game keeps.
TEST(LevelSolution, NewGameMidwayFindsTheLevelFresh) {
  const level_play::Solution solution = level_play::load_solution();
  ASSERT_GE(solution.puzzle_starts.size(), 4u);

  Player fresh;
  ASSERT_EQ(fresh.play(solution.commands, 0, solution.puzzle_starts[1]), 0) << fresh.err.str();
  ASSERT_EQ(fresh.scene(), "level");
  const level_play::SavedState first_visit = level_play::saved_state(fresh.engine());

  Player midway;
  const std::size_t middle = solution.puzzle_starts[solution.puzzle_starts.size() / 2];
  ASSERT_EQ(midway.play(solution.commands, 0, middle), 0) << midway.err.str();
  ASSERT_EQ(midway.play(level_play::commands_of(
                "click Canvas/Root/Nav/Menu\nwait 1.2\nexpect scene start\n"
                "click Canvas/Title/NewGame\nclick Canvas/Confirm/Yes\nwait 1.2\nexpect scene level\n")),
            0)
      << midway.err.str();
  level_play::SavedState again = level_play::saved_state(midway.engine());

  // A new game keeps "ColorTrue" + index; every other key reads as on a first visit.
  for (auto it = again.prefs.begin(); it != again.prefs.end();) {
    it = it->first.rfind("ColorTrue", 0) == 0 ? again.prefs.erase(it) : std::next(it);
  }
  level_play::expect_same_saved_state(first_visit, again, "new game midway");
  // New game deleted the archive; entering the level wrote the initial one again.
  const auto archive = nlohmann::json::parse(
      level_play::read_text(midway.data_dir() + "/" + app::kArchiveFileName));
  const auto shipped = nlohmann::json::parse(
      level_play::read_text(std::string(level_play::kAssets) + "/text/InitArchiveFile.json"));
  EXPECT_EQ(archive, shipped);
}

// A save made with an older layout of the level is not paired with the nodes of
// this one: entering the level replaces it with the initial archive.
TEST(LevelArchive, ASaveOfAnOlderLayoutIsReplacedByTheInitialArchive) {
  Player player;
  ASSERT_EQ(player.play(level_play::commands_of("click Canvas/Title/NewGame\nclick Canvas/Confirm/Yes\nwait 1.2\n"
                                                "click Canvas/Root/Intro/Next\n")),
            0)
      << player.err.str();
  const level_play::SavedState fresh = level_play::saved_state(player.engine());
  const std::string path = player.data_dir() + "/" + app::kArchiveFileName;
  auto old = nlohmann::json::parse(level_play::read_text(path));
  old["SaveVersion"] = "an-older-layout";
  for (auto& flag : old["activeSelf"]) flag = !flag.get<bool>();  // would scramble the room
  ASSERT_TRUE(engine::write_file_atomic(path, old.dump()));

  ASSERT_EQ(player.play(level_play::commands_of("relaunch\nclick Canvas/Title/Continue\nwait 1.2\n"
                                                "expect scene level\n")),
            0)
      << player.err.str();
  level_play::expect_same_saved_state(fresh, level_play::saved_state(player.engine()),
                                      "older save replaced");
  const auto archive = nlohmann::json::parse(level_play::read_text(path));
  EXPECT_NE(archive["SaveVersion"], "an-older-layout");
}

// Room two finds its own initial archive in its room folder and keeps its save
// in a file of its own: entered with the café's save in the data folder, it
// leaves that file as it was and starts fresh from its own initial archive.
TEST(LevelArchive, RoomTwoStartsFromItsOwnInitialArchiveAndLeavesTheCafesSave) {
  Player player(level_play::kLighthouse);
  const std::string cafe = player.data_dir() + "/" + app::kArchiveFileName;
  const std::string cafe_text = level_play::read_text(level_play::kCafe.init_archive);
  ASSERT_TRUE(engine::write_file_atomic(cafe, cafe_text));
  player.relaunch_into_level();
  EXPECT_EQ(level_play::read_text(cafe), cafe_text);
  const std::string own = level_play::archive_file(player.data_dir(), level_play::kLighthouse);
  const auto archive = nlohmann::json::parse(level_play::read_text(own));
  EXPECT_EQ(archive, nlohmann::json::parse(level_play::read_text(level_play::kLighthouse.init_archive)));
  EXPECT_TRUE(player.holds("active Canvas/Root/Intro true"));
  EXPECT_TRUE(player.holds("active Canvas/Root/Walls/Wall0/Chest true"));
}

TEST(LevelScenes, EveryShippedSceneChecksClean) {
  int scenes = 0;
  for (const auto& entry : std::filesystem::directory_iterator(std::string(level_play::kAssets) + "/scenes")) {
    if (entry.path().extension() != ".json") continue;
    std::ostringstream out;
    EXPECT_EQ(app::check_scene(entry.path().string(), "", out), 0) << out.str();
    ++scenes;
  }
  EXPECT_EQ(scenes, 4);  // start, level, setting, room2
}

}  // namespace
