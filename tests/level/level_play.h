// Playing the shipped level in tests: its solution script split into puzzles, a
// headless session on a data folder of its own, and the level's saved state read off
// the live scene. Needs the app session and runner, the shipped assets and gtest.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "app/app_session.h"
#include "app/runner.h"
#include "engine/elements.h"
#include "engine/engine.h"
#include "engine/node.h"
#include "engine/routine_scheduler.h"
#include "engine/scene_tree.h"
#include "game/classes.h"
#include "inventory/Props_button.h"
#include "persistence/JsonArchiveControl.h"
#include "support/test_session.h"

namespace level_play {

inline const char* kAssets = ESCAPE_SOURCE_DIR "/assets";
inline const char* kSolution = ESCAPE_SOURCE_DIR "/docs/solution.script";
inline const char* kRootPath = "Canvas/Root";

// A room of the game as the proofs play it: the scene it is played in, its
// solution, the scene the app starts in and the way from there back into the room
// after a relaunch, its initial archive and the layout its saves name.
struct Room {
  const char* name;          // a test name's part
  const char* scene;
  const char* solution;
  const char* launch;        // the scene a phone starts in
  const char* enter;         // script lines from the launch scene into the room
  const char* new_game;      // the same into a new game of the room
  const char* init_archive;  // the shipped initial archive
  const char* save_version;
};

inline const Room kCafe{"Cafe", "level", kSolution, "start",
                        "click Canvas/Title/Continue\nwait 1.2\nexpect scene level\n",
                        "click Canvas/Title/NewGame\nclick Canvas/Confirm/Yes\nwait 1.2\nexpect scene level\n",
                        ESCAPE_SOURCE_DIR "/assets/text/InitArchiveFile.json", "night-cafe-7"};
inline const Room kLighthouse{"Lighthouse", "room2", ESCAPE_SOURCE_DIR "/docs/room2-solution.script", "start",
                              "click Canvas/Title/Room_room2/Continue\nwait 1.2\nexpect scene room2\n",
                              "click Canvas/Title/Room_room2/NewGame\nclick Canvas/Confirm_room2/Yes\nwait 1.2\n"
                              "expect scene room2\n",
                              ESCAPE_SOURCE_DIR "/assets/rooms/room2/text/InitArchiveFile.json", "lighthouse-2"};
inline const Room* const kRooms[] = {&kCafe, &kLighthouse};

inline std::string room_name(const ::testing::TestParamInfo<const Room*>& info) { return info.param->name; }

// The room's archive file in a data folder: the first room's is the game's
// from before there were rooms, a later room's carries its name first.
inline std::string archive_file(const std::string& data_dir, const Room& room) {
  const std::string own = room.scene == std::string("level") ? "" : std::string(room.scene) + ".";
  return data_dir + "/" + own + "ArchiveFile.Json";
}

inline std::string read_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The solution's commands, and where each puzzle starts: puzzles are separated by
// blank lines in the script, and the game may be relaunched between any two.
struct Solution {
  std::vector<app::ScriptCommand> commands;
  std::vector<std::size_t> puzzle_starts;  // index into commands of each puzzle's first command
};

inline Solution load_solution(const Room& room = kCafe) {
  Solution solution;
  const std::string text = read_text(room.solution);
  app::ScriptError error;
  EXPECT_TRUE(app::parse_script(text, solution.commands, error))
      << room.solution << ":" << error.line << ": " << error.message;
  // A puzzle starts at the first command after a blank line.
  std::set<int> blank_lines;
  std::istringstream lines(text);
  std::string line;
  for (int n = 1; std::getline(lines, line); ++n) {
    if (line.find_first_not_of(" \t\r") == std::string::npos) blank_lines.insert(n);
  }
  int previous_line = 0;
  for (std::size_t i = 0; i < solution.commands.size(); ++i) {
    const int at = solution.commands[i].line;
    if (blank_lines.lower_bound(previous_line) != blank_lines.lower_bound(at)) {
      solution.puzzle_starts.push_back(i);
    }
    previous_line = at;
  }
  return solution;
}

// Commands parsed from a few lines written in the test.
inline std::vector<app::ScriptCommand> commands_of(const std::string& text) {
  std::vector<app::ScriptCommand> commands;
  app::ScriptError error;
  EXPECT_TRUE(app::parse_script(text, commands, error)) << error.line << ": " << error.message;
  return commands;
}

// A data folder on a memory file system where there is one: every press of the
// level writes the archive and the store durably, and the proofs press thousands
// of times.
inline std::string make_data_folder() {
  std::filesystem::path base = std::filesystem::temp_directory_path();
  std::error_code ec;
  if (std::filesystem::is_directory("/dev/shm", ec)) base = "/dev/shm";
  std::string pattern = (base / "escape-level-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) {
    ADD_FAILURE() << "cannot create a data folder from " << pattern;
    return {};
  }
  return pattern;
}

// One player's phone: the app on a data folder of its own, from the room's launch
// scene (the title for the café).
class Player {
 public:
  explicit Player(const Room& room = kCafe)
      : room_(room), session_(testing_support::launch_session(kAssets, room.launch, data_dir())) {}
  ~Player() { session_.reset(); }
  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;

  // Runs commands [from, to) of a script; the runner's complaints land in `err`.
  int play(const std::vector<app::ScriptCommand>& commands, std::size_t from, std::size_t to) {
    std::vector<app::ScriptCommand> part(commands.begin() + static_cast<std::ptrdiff_t>(from),
                                         commands.begin() + static_cast<std::ptrdiff_t>(to));
    app::Runner runner(*session_, "solution.script", out, err);
    return runner.run(part);
  }
  int play(const std::vector<app::ScriptCommand>& commands) { return play(commands, 0, commands.size()); }

  // Quits the app and starts it again on the same phone, then continues from the
  // launch scene into the room.
  void relaunch_into_level() {
    std::string error;
    ASSERT_TRUE(session_->relaunch(error)) << error;
    ASSERT_EQ(play(commands_of(room_.enter)), 0) << err.str();
  }
  const Room& room() const { return room_; }

  // Runs a few lines of script; the runner's complaints land in `err`.
  int run(const std::string& text) {
    app::Runner runner(*session_, "play", out, err);
    return runner.run_text(text);
  }

  // Whether an expectation (what follows `expect` in a script) holds now; a line
  // the runner cannot read fails the test.
  bool holds(const std::string& expectation) {
    std::ostringstream quiet_out, quiet_err;
    app::Runner runner(*session_, "check", quiet_out, quiet_err);
    const int code = runner.run_text("expect " + expectation + "\n");
    if (code != 0 && code != 1) ADD_FAILURE() << "expect " << expectation << ": " << quiet_err.str();
    return code == 0;
  }

  // Quits the app and starts it again on the same phone, on the title.
  void relaunch() {
    std::string error;
    ASSERT_TRUE(session_->relaunch(error)) << error;
  }
  bool relaunch(std::string& error) { return session_->relaunch(error); }

  engine::Engine& engine() { return session_->engine(); }
  std::string scene() { return engine().tree().scene_name(); }
  const std::string& data_dir() const { return folder_.path(); }

  std::ostringstream out;
  std::ostringstream err;

 private:
  testing_support::TempFolder folder_{testing_support::TempFolder::Adopt{}, make_data_folder()};
  const Room& room_;
  std::unique_ptr<app::AppSession> session_;
};

// What the level keeps across a relaunch, read off the live scene: every node under
// the root (own active flag, texture, button enabled), every item (its place, tint,
// current picture, `button`, `prop`, `ColorTrue`, the picture its next turn shows)
// and the preference store.
// Left out, because the game does not keep them:
// - texts (wheel letters and digits, the menu board, the intro page);
// - tints of anything but items (grid marks, pad flashes, jukebox lights, key slots,
//   the transparent door panel), and the arrows' rotations;
// - the behaviours' own values: wheel and disk positions, typed and entered codes,
//   `awnser`, the jukebox's two flags, the poster's unlock, the pager's page, the
//   phrase counters, items' `me` and `itme`;
// - everything outside the root: the selection frame, the close-up, the bar's order.
struct SavedState {
  std::vector<std::string> nodes;  // one line per node under the root, in pre-order
  std::vector<std::string> items;  // one line per item, by item index
  std::map<std::string, std::string> prefs;
};

// Nodes whose state is recomputed from what is not saved, every frame or on a timer:
// they come back as the frame after the relaunch makes them, not as captured.
struct Derived {
  // Use targets: shown while their item is selected (and while a lid of the coffee
  // machine is open, a flag of the item that is not saved).
  // PourSpot: shown while the cup of coffee is selected (onCOffe).
  // PowerFlash: shown for 5.5 s each time the power node is enabled.
  std::set<std::string> active = {
      "Canvas/Root/Walls/Wall1/ShelfGate/ShelfSpot", "Canvas/Root/Views/JukeboxView/CoinSlot",
      "Canvas/Root/Views/CoffeeView/CupPlace",       "Canvas/Root/Views/CoffeeView/TankHole",
      "Canvas/Root/Views/FuseView/FuseSocket",       "Canvas/Root/Walls/Wall0/PourSpot",
      "Canvas/Root/Power/PowerOn/PowerFlash",
      // Room two's use targets: the lamp's socket (the ready burner), the wick's
      // flame spot (the matches).
      "Canvas/Root/Walls/Wall2/SocketGate/Socket",  "Canvas/Root/Walls/Wall2/BurnerIn/Flame",
  };
  // The vent screws work while the screwdriver is in hand, selected in the bar or
  // shown in the close-up (Bolt_driver);
  // the coffee machine's tank opening and cup place while the jug or the cup is
  // selected (NeedsItem).
  // Room two's crank hole while the crank is selected (NeedsItem).
  std::set<std::string> enabled = {"Canvas/Root/Walls/Wall2/VentScrews", "Canvas/Root/Views/CoffeeView/TankHole",
                                   "Canvas/Root/Views/CoffeeView/CupPlace", "Canvas/Root/Views/SignalView/CrankSlot"};
};

inline std::string texture_name(const engine::Image* image) {
  return image && image->texture ? image->texture->name : "-";
}

// What the item's next turn shows: its position `zh` in `rep` matters only through
// that (a sequence may repeat its pages, and a restore finds the first repeat).
inline std::string next_picture(const game::Props_button& props) {
  if (props.zh < 0 || static_cast<std::size_t>(props.zh) >= props.rep.size()) return "-";
  const auto& next = props.rep[static_cast<std::size_t>(props.zh)];
  return next ? next->name : "-";
}

inline void walk(const engine::Node& node, const Derived& derived, std::vector<std::string>& out) {
  const std::string path = node.path();
  std::ostringstream line;
  line << path;
  if (!derived.active.count(path)) line << " active=" << node.active_self();
  if (const auto* image = node.get<engine::Image>()) line << " texture=" << texture_name(image);
  if (const auto* button = node.get<engine::Button>(); button && !derived.enabled.count(path)) {
    line << " enabled=" << button->enabled();
  }
  out.push_back(line.str());
  for (const auto& child : node.children()) walk(*child, derived, out);
}

inline SavedState saved_state(engine::Engine& engine) {
  SavedState state;
  const Derived derived;
  if (engine::Node* root = engine.tree().find(kRootPath)) walk(*root, derived, state.nodes);
  if (game::JsonArchiveControl* archive = game::JsonArchiveControl::instance.get()) {
    for (const auto& ref : archive->props) {
      engine::Node* item = ref.get();
      if (!item) continue;
      const auto* props = item->get<game::Props_button>();
      const auto* image = item->get<engine::Image>();
      std::ostringstream line;
      line << item->name() << " in " << (item->parent() ? item->parent()->path() : "-")
           << " active=" << item->active_self() << " texture=" << texture_name(image);
      if (image) {
        line << " tint=" << image->color->r << "," << image->color->g << "," << image->color->b << ","
             << image->color->a;
      }
      if (props) {
        line << " picture=" << (props->pe.empty() || !props->pe[0] ? "-" : props->pe[0]->name)
             << " button=" << props->button << " prop=" << props->prop << " ColorTrue=" << props->ColorTrue
             << " next=" << next_picture(*props);
      }
      state.items.push_back(line.str());
    }
  }
  for (const auto& [key, value] : engine.prefs().values()) {
    state.prefs[key] = std::holds_alternative<int>(value) ? std::to_string(std::get<int>(value))
                                                          : "\"" + std::get<std::string>(value) + "\"";
  }
  return state;
}

// The level as a quit leaves it: a quit first finishes what a solved lock's
// opening (or another reveal marked so) still had to show, and a relaunch
// must bring back that level.
inline SavedState saved_state_at_quit(engine::Engine& engine) {
  engine.tree().routines().finish_app_stop_routines();
  return saved_state(engine);
}

// Reports the lines that differ (at most a few), not the whole level.
inline void expect_same_lines(const std::vector<std::string>& before, const std::vector<std::string>& after,
                              const std::string& what, const std::string& where) {
  int reported = 0;
  const std::size_t n = std::max(before.size(), after.size());
  for (std::size_t i = 0; i < n && reported < 6; ++i) {
    const std::string a = i < before.size() ? before[i] : "(none)";
    const std::string b = i < after.size() ? after[i] : "(none)";
    if (a == b) continue;
    ADD_FAILURE() << where << ": " << what << " differ after the relaunch\n  before: " << a
                  << "\n  after:  " << b;
    ++reported;
  }
}

// Order within the inventory bar is not kept (stored items come back in item-index
// order), so items are compared by where they are, not by their place among the
// bar's children: the lines above name the parent only.
inline void expect_same_saved_state(const SavedState& before, const SavedState& after,
                                    const std::string& where) {
  expect_same_lines(before.nodes, after.nodes, "nodes", where);
  expect_same_lines(before.items, after.items, "items", where);
  std::vector<std::string> a, b;
  for (const auto& [k, v] : before.prefs) a.push_back(k + "=" + v);
  for (const auto& [k, v] : after.prefs) b.push_back(k + "=" + v);
  expect_same_lines(a, b, "stored keys", where);
}

}  // namespace level_play
