// The explorer: seeded random play of the shipped level, as a curious player would
// press around. Each walk presses visible, enabled buttons that would take the
// press (whatever scene it is in: the title and the settings too), lets time pass
// now and then, and quits and relaunches at random points. After every step nothing
// may have logged an error; at every relaunch in the level, every saved field must
// come back; at the end of the walk tests/level/finish.script must still finish the
// level from where the walk left it, so a dead end shows as a walk it cannot finish.
//
// The short run below is part of the tests. The long one is scripts/explore-level,
// which sets ESCAPE_EXPLORE_WALKS, ESCAPE_EXPLORE_STEPS and ESCAPE_EXPLORE_SEED.
// Needs level_play.h.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/elements.h"
#include "engine/log.h"
#include "level/level_play.h"
#include "persistence/JsonArchiveControl.h"

namespace {

using level_play::Player;

const char* kFinisher = ESCAPE_SOURCE_DIR "/tests/level/finish.script";

int env_int(const char* name, int fallback) {
  const char* value = std::getenv(name);
  return value && *value ? std::atoi(value) : fallback;
}

std::string trim(const std::string& s) {
  const auto a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return {};
  return s.substr(a, s.find_last_not_of(" \t\r") - a + 1);
}

// The finisher's blocks: lines without comments, split at blank lines.
std::vector<std::vector<std::string>> finisher_blocks() {
  std::vector<std::vector<std::string>> blocks(1);
  std::istringstream in(level_play::read_text(kFinisher));
  std::string line;
  while (std::getline(in, line)) {
    if (const auto hash = line.find('#'); hash != std::string::npos) {
      const bool whole_comment = trim(line.substr(0, hash)).empty();
      line = line.substr(0, hash);
      if (whole_comment) continue;  // a comment line does not end a block
    }
    line = trim(line);
    if (line.empty()) {
      if (!blocks.back().empty()) blocks.emplace_back();
      continue;
    }
    blocks.back().push_back(line);
  }
  if (blocks.back().empty()) blocks.pop_back();
  return blocks;
}

// Plays the finisher's lines on a player; the first line that fails is where the
// level could not be finished.
class Finisher {
 public:
  explicit Finisher(Player& player) : p_(player) {}

  // False, with `failure` set, when a line failed.
  bool run_block(const std::vector<std::string>& block) {
    for (const std::string& line : block) {
      if (line.rfind("skip-if ", 0) == 0) {
        if (p_.holds(line.substr(8))) return true;
        continue;
      }
      if (!run_line(line)) return false;
    }
    return true;
  }

  std::string failure;

 private:
  bool run_line(const std::string& line) {
    if (line.rfind("if ", 0) == 0) {
      const auto then = line.find(" then ");
      if (then == std::string::npos) return fail(line, "an `if` needs `then`");
      if (!p_.holds(line.substr(3, then - 3))) return true;
      return run_line(line.substr(then + 6));
    }
    if (line == "tidy") return tidy();
    if (line.rfind("press ", 0) == 0) {
      const std::string path = line.substr(6);
      if (!p_.holds("shown " + path + " true")) return true;
      return script(line, "click " + path + "\n") && close_up_shut(line);
    }
    if (line.rfind("wall ", 0) == 0) return wall(line.substr(5));
    if (line.rfind("select ", 0) == 0) return select(line.substr(7));
    if (line.rfind("examine ", 0) == 0) {
      const std::string item = line.substr(8);
      return select(item) && script(line, "click Canvas/Bar/" + item + "/Frame\nframes 1\n");
    }
    return script(line, line + "\n");
  }

  bool script(const std::string& line, const std::string& text) {
    p_.err.str("");
    if (p_.run(text) == 0) return true;
    return fail(line, p_.err.str());
  }

  bool close_up_shut(const std::string& line) {
    return !p_.holds("shown Canvas/CloseUp true") || script(line, "click Canvas/CloseUp/Close\n");
  }

  bool fail(const std::string& line, const std::string& why) {
    failure = "finish.script: " + line + "\n" + why;
    return false;
  }

  // Into the level, past the story, the close-up shut and no view open.
  bool tidy() {
    for (int tries = 0; tries < 4 && !p_.holds("scene level"); ++tries) {
      std::string text;
      if (p_.holds("scene setting")) text = "click Canvas/Panel/Back\n";
      if (p_.holds("scene start")) {
        if (p_.holds("shown Canvas/Confirm true")) text += "click Canvas/Confirm/No\n";
        if (p_.holds("shown Canvas/MorePanel true")) text += "click Canvas/MorePanel/Close\n";
        text += "click Canvas/Title/Continue\n";
      }
      if (!script("tidy", text + "wait 1.5\n")) return false;
    }
    if (!p_.holds("scene level")) return fail("tidy", "cannot get into the level");
    for (int page = 0; page < 4 && p_.holds("shown Canvas/Root/Intro true"); ++page) {
      if (!script("tidy", "click Canvas/Root/Intro/Next\n")) return false;
    }
    if (!script("tidy", "wait 1.2\n")) return false;
    if (!close_up_shut("tidy")) return false;
    for (const char* view : {"DrawerView", "BriefcaseView", "CabinetView", "SafeView", "JukeboxView", "PanelView",
                             "FuseView", "RegisterView", "BustView", "DoorView", "CoffeeView"}) {
      const std::string path = std::string("Canvas/Root/Views/") + view;
      if (p_.holds("shown " + path + " true") && !script("tidy", "click " + path + "/Back\n")) return false;
    }
    return true;
  }

  bool wall(const std::string& n) {
    const std::string shown = "active Canvas/Root/Walls/Wall" + n + " true";
    for (int turn = 0; turn < 4 && !p_.holds(shown); ++turn) {
      if (!script("wall " + n, "click Canvas/Root/Nav/Right\n")) return false;
    }
    return p_.holds(shown) || fail("wall " + n, "cannot turn to it");
  }

  // Another item first, then this one: the second press selects it whatever was
  // selected before (a press on the selected item opens its close-up instead).
  bool select(const std::string& item) {
    const std::string other = item == "Screwdriver" ? "Battery" : "Screwdriver";
    std::string text = "click Canvas/Bar/" + other + "\n";
    text += "click Canvas/Bar/" + item + "\n";
    if (!script("select " + item, text) || !close_up_shut("select " + item)) return false;
    return p_.holds("shown Canvas/Bar/" + item + "/Frame true") || fail("select " + item, "not selected");
  }

  Player& p_;
};

// One random walk of the explorer, and what it found.
class Walk {
 public:
  Walk(unsigned seed, int steps) : random_(seed), steps_(steps), seed_(seed) {}

  // Empty when nothing was found; otherwise what, and how to get there again.
  std::string run() {
    if (!script("ad house\nwait 0.1\n")) return found("the title does not start");
    for (int step = 0; step < steps_; ++step) {
      const int roll = std::uniform_int_distribution<int>(0, 99)(random_);
      std::string what;
      if (roll < 2) {
        what = relaunch_and_compare();
      } else if (roll < 6) {
        trail_ += "wait 0.5\n";
        if (!script("wait 0.5\n")) what = "a wait failed: " + player_.err.str();
      } else {
        what = press_something();
      }
      if (what.empty()) what = errors_logged();
      if (!what.empty()) return found(what);
    }
    // A scene change the last press started lands first.
    if (!script("wait 1.5\n")) return found("a wait failed: " + player_.err.str());
    Finisher finisher(player_);
    for (const auto& block : finisher_blocks()) {
      if (!finisher.run_block(block)) return found("the level cannot be finished from here: " + finisher.failure);
      if (std::string what = errors_logged(); !what.empty()) return found("while finishing: " + what);
    }
    return {};
  }

 private:
  bool script(const std::string& text) {
    player_.err.str("");
    return player_.run(text) == 0;
  }

  std::string found(const std::string& what) {
    std::ostringstream out;
    out << "walk with seed " << seed_ << ": " << what << "\nits presses (tap X Y, as the runner takes them):\n"
        << trail_;
    return out.str();
  }

  // Presses one of the buttons that would take a press where they are drawn.
  std::string press_something() {
    engine::Engine& engine = player_.engine();
    struct Target {
      std::string path;
      int x, y;
    };
    std::vector<Target> targets;
    engine.tree().for_each_node_in_draw_order([&](engine::Node& node) {
      engine::Button* button = node.get<engine::Button>();
      if (!button || !button->enabled() || !node.active_in_hierarchy()) return;
      const engine::Vec2 at = engine.screen_position(node);
      const int x = static_cast<int>(std::lround(at.x));
      const int y = static_cast<int>(std::lround(at.y));
      if (engine.button_at(engine::Vec2{static_cast<float>(x), static_cast<float>(y)}) != button) return;
      targets.push_back({node.path(), x, y});
    });
    if (targets.empty()) {
      trail_ += "frames 1\n";
      return script("frames 1\n") ? "" : "a frame failed: " + player_.err.str();
    }
    const Target& t = targets[std::uniform_int_distribution<std::size_t>(0, targets.size() - 1)(random_)];
    const std::string tap = "tap " + std::to_string(t.x) + " " + std::to_string(t.y) + "\n";
    trail_ += tap.substr(0, tap.size() - 1) + "    # " + t.path + "\n";
    return script(tap) ? "" : "the press on " + t.path + " failed: " + player_.err.str();
  }

  // What the game keeps must come back. A lock's success shows a moment after
  // the press that solved it and is saved by the next press; the explorer saves
  // before it quits, so that moment does not count as a loss.
  std::string relaunch_and_compare() {
    trail_ += "relaunch\n";
    const bool in_level = player_.holds("scene level");
    level_play::SavedState before;
    if (in_level) {
      if (game::JsonArchiveControl* archive = game::JsonArchiveControl::instance.get()) archive->SaveLevelInfo();
      before = level_play::saved_state_at_quit(player_.engine());
    }
    player_.relaunch();
    if (::testing::Test::HasFatalFailure()) return "the relaunch failed";
    if (!script("ad house\nwait 0.1\n")) return "the title does not start after a relaunch";
    if (!in_level) return {};
    trail_ += "click Canvas/Title/Continue\nwait 1.2\n";
    if (!script("click Canvas/Title/Continue\nwait 1.2\nexpect scene level\n")) {
      return "Continue does not lead back into the level: " + player_.err.str();
    }
    const level_play::SavedState after = level_play::saved_state(player_.engine());
    if (before.nodes != after.nodes || before.items != after.items || before.prefs != after.prefs) {
      level_play::expect_same_saved_state(before, after, "walk with seed " + std::to_string(seed_));
      return "a saved field did not survive the relaunch";
    }
    return {};
  }

  std::string errors_logged() {
    engine::Log& log = player_.engine().log();
    std::string lines;
    for (const auto& line : log.lines()) {
      if (line.level == engine::Log::Level::kError) lines += "  " + line.text + "\n";
    }
    log.clear_lines();
    return lines.empty() ? "" : "the game logged an error:\n" + lines;
  }

  Player player_;
  std::mt19937 random_;
  int steps_;
  unsigned seed_;
  std::string trail_;
};

// Four seeded walks, one per shard so they run in parallel: the sanitizer builds
// play a walk in tens of seconds, so the many walks are scripts/explore-level's.
// Walk 108 ran into the coffee machine's old dead end (an examined item hid the
// tank's opening for good while its lid was off).
constexpr int kShards = 4;

class LevelExplorer : public ::testing::TestWithParam<int> {};

TEST_P(LevelExplorer, RandomPlayNeverLogsAnErrorLosesASavedFieldOrLeavesADeadEnd) {
  const int walks = env_int("ESCAPE_EXPLORE_WALKS", 4);
  const int steps = env_int("ESCAPE_EXPLORE_STEPS", 200);
  const unsigned first_seed = static_cast<unsigned>(env_int("ESCAPE_EXPLORE_SEED", 105));
  for (int w = GetParam(); w < walks; w += kShards) {
    Walk walk(first_seed + static_cast<unsigned>(w), steps);
    const std::string found = walk.run();
    ASSERT_TRUE(found.empty()) << found;
  }
}

INSTANTIATE_TEST_SUITE_P(Shards, LevelExplorer, ::testing::Range(0, kShards));

// The finisher alone, from a new game: it finishes the level without the walk.
TEST(LevelExplorer, TheFinisherFinishesANewGame) {
  Player player;
  ASSERT_EQ(player.run("click Canvas/Title/NewGame\nclick Canvas/Confirm/Yes\nwait 1.2\n"), 0) << player.err.str();
  Finisher finisher(player);
  for (const auto& block : finisher_blocks()) ASSERT_TRUE(finisher.run_block(block)) << finisher.failure;
}

}  // namespace
