// The explorer: seeded random play of the shipped level, as a curious player would
// press around. Each walk presses visible, enabled buttons that would take the
// press (whatever scene it is in: the title and the settings too, the hint card
// too), lets time pass now and then, and quits and relaunches at random points.
// After every step nothing may have logged an error, and in the level the hint
// must name the first puzzle that is open and not done as the runner reads the
// conditions (never a done one, never one not yet open); at every relaunch in the
// level, every saved field must come back. At the end of the walk the level must
// still be finished from where the walk left it, so a dead end shows as a walk
// that cannot finish: every puzzle's steps in order (the finisher) after even
// walks, and only what the hints say (the hint follower) after odd ones.
//
// The short run below is part of the tests. The long one is scripts/explore-level,
// which sets ESCAPE_EXPLORE_WALKS, ESCAPE_EXPLORE_STEPS and ESCAPE_EXPLORE_SEED.
// Needs level_play.h and level_hints.h.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/elements.h"
#include "engine/log.h"
#include "level/level_hints.h"
#include "level/level_play.h"
#include "persistence/JsonArchiveControl.h"

namespace {

using level_hints::Finisher;
using level_play::Player;

int env_int(const char* name, int fallback) {
  const char* value = std::getenv(name);
  return value && *value ? std::atoi(value) : fallback;
}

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
      if (what.empty()) what = hint_named_wrongly();
      if (!what.empty()) return found(what);
    }
    // A scene change the last press started lands first.
    if (!script("wait 1.5\n")) return found("a wait failed: " + player_.err.str());
    if (seed_ % 2 == 1) {
      if (const std::string why = level_hints::follow_hints(player_); !why.empty()) {
        return found("the hints do not lead out of the level from here:\n" + why);
      }
      if (std::string what = errors_logged(); !what.empty()) return found("while following the hints: " + what);
      return {};
    }
    Finisher finisher(player_);
    if (!finisher.finish_level()) return found("the level cannot be finished from here: " + finisher.failure);
    if (std::string what = errors_logged(); !what.empty()) return found("while finishing: " + what);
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

  // In the level, the hint the game would give against the conditions read
  // again through the runner.
  std::string hint_named_wrongly() {
    const game::Hints* hints = level_hints::live(player_);
    if (!hints || !player_.holds("scene level")) return {};
    const int game_says = hints->current();
    const int runner_says = level_hints::expected_hint(player_);
    if (game_says == runner_says) return {};
    return "the hint names " + level_hints::puzzle_name(game_says) + ", but the first open puzzle not done is " +
           level_hints::puzzle_name(runner_says);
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
  ASSERT_TRUE(finisher.finish_level()) << finisher.failure;
}

// The hint follower alone, from a new game: doing only what each answer says
// finishes the level, and the title then counts every tier read.
TEST(LevelExplorer, TheHintsAloneFinishANewGame) {
  Player player;
  ASSERT_EQ(player.run("click Canvas/Title/NewGame\nclick Canvas/Confirm/Yes\nwait 1.2\n"), 0) << player.err.str();
  int read = 0;
  const std::string why = level_hints::follow_hints(player, &read);
  ASSERT_TRUE(why.empty()) << why;
  EXPECT_GT(read, 0);
  // The level end's advert, then the title.
  ASSERT_EQ(player.run("ad interstitial_loaded\nframes 2\nad interstitial_opening\nframes 2\nwait 1.2\n"
                       "expect scene start\n"),
            0)
      << player.err.str();
  EXPECT_EQ(level_hints::text_at(player, "Canvas/Title/Finished/Mark/Hints"),
            "With " + std::to_string(read) + " hints.");
}

}  // namespace
