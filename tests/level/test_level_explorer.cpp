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

#include "app/explore.h"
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

// The app's explorer walk (app/explore.h) on the shipped level, with what only
// the tests can check: after every step the hint against the runner's own
// reading, and at every relaunch in the level every saved field.
struct WalkPlayer {
  explicit WalkPlayer(const level_play::Room& room) : player(room) {}
  Player player;
  level_hints::PlayerPlay play{player};
};

class Walk : private WalkPlayer, public app::ExploreWalk {
 public:
  Walk(unsigned seed, int steps, const level_play::Room& room = level_play::kCafe)
      : WalkPlayer(room), app::ExploreWalk(WalkPlayer::play, room.scene, seed, steps), room_(room) {}

  // The phone set to another language before the walk starts: "" when it speaks it.
  std::string speak(const std::string& code) {
    if (!player.engine().set_language(code)) return "the game has no table for " + code;
    if (player.run("relaunch\nframes 2\n") != 0) return player.err.str();
    return player.engine().language() == code ? "" : "the game speaks " + player.engine().language();
  }

 private:
  const level_play::Room& room_;

  // What the game keeps must come back. A lock's success shows a moment after
  // the press that solved it and is saved by the next press; the explorer saves
  // before it quits, so that moment does not count as a loss.
  std::string relaunch() override {
    const bool was_in_level = in_level();
    level_play::SavedState before;
    if (was_in_level) {
      if (game::JsonArchiveControl* archive = game::JsonArchiveControl::instance.get()) archive->SaveLevelInfo();
      before = level_play::saved_state_at_quit(player.engine());
    }
    if (std::string what = app::ExploreWalk::relaunch(); !what.empty()) return what;
    if (!was_in_level) return {};
    const level_play::SavedState after = level_play::saved_state(player.engine());
    if (before.nodes != after.nodes || before.items != after.items || before.prefs != after.prefs) {
      level_play::expect_same_saved_state(before, after, "a walk's relaunch");
      return "a saved field did not survive the relaunch";
    }
    return {};
  }

  // In the level, the hint the game would give against the conditions read
  // again through the runner.
  std::string after_step() override {
    const std::string in_room = std::string("scene ") + room_.scene;
    const game::Hints* hints = level_hints::live(player);
    if (!hints || !player.holds(in_room)) return {};
    const int game_says = hints->current();
    const int runner_says = level_hints::expected_hint(player);
    if (game_says == runner_says) return {};
    return "the hint names " + level_hints::puzzle_name(game_says, room_) +
           ", but the first open puzzle not done is " + level_hints::puzzle_name(runner_says, room_);
  }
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

// One walk in Chinese: its texts are longer or shorter, its pictures its own, and
// the hint follower that ends an odd walk reads the Chinese card.
TEST(LevelExplorer, AWalkInChineseFindsNothingEither) {
  Walk walk(211, env_int("ESCAPE_EXPLORE_STEPS", 200));
  const std::string spoken = walk.speak("zh-Hans");
  ASSERT_TRUE(spoken.empty()) << spoken;
  const std::string found = walk.run();
  ASSERT_TRUE(found.empty()) << found;
}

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
  EXPECT_EQ(level_hints::text_at(player, "Canvas/Title/Card/Hints"), std::to_string(read) + " hints used");
}

}  // namespace

namespace {

// Room two: a few short seeded walks (CI keeps to a few seconds), and the finisher
// and the hint follower from a new game, each from the title as a player goes.
class RoomTwoExplorer : public ::testing::TestWithParam<int> {};

// Two shards; scripts/explore-level's settings make the run as long as the café's.
constexpr int kRoomTwoShards = 2;

TEST_P(RoomTwoExplorer, RandomPlayNeverLogsAnErrorLosesASavedFieldOrLeavesADeadEnd) {
  const int walks = env_int("ESCAPE_EXPLORE_WALKS", 2);
  const int steps = env_int("ESCAPE_EXPLORE_STEPS", 120);
  const unsigned first_seed = static_cast<unsigned>(env_int("ESCAPE_EXPLORE_SEED", 105));
  for (int w = GetParam(); w < walks; w += kRoomTwoShards) {
    Walk walk(first_seed + static_cast<unsigned>(w), steps, level_play::kLighthouse);
    const std::string found = walk.run();
    ASSERT_TRUE(found.empty()) << found;
  }
}

INSTANTIATE_TEST_SUITE_P(Walks, RoomTwoExplorer, ::testing::Range(0, kRoomTwoShards));

TEST(RoomTwoExplorer, TheFinisherFinishesANewGame) {
  Player player(level_play::kLighthouse);
  Finisher finisher(player);
  ASSERT_TRUE(finisher.finish_level()) << finisher.failure;
  EXPECT_TRUE(level_hints::live(player) && level_hints::live(player)->all_done());
}

TEST(RoomTwoExplorer, TheHintsAloneFinishANewGame) {
  Player player(level_play::kLighthouse);
  int read = 0;
  const std::string why = level_hints::follow_hints(player, &read);
  ASSERT_TRUE(why.empty()) << why;
  // Three tiers of each of the ten puzzles at most; the follower reads to the answer.
  EXPECT_GE(read, 10);
  ASSERT_EQ(player.run("ad interstitial_loaded\nframes 2\nad interstitial_opening\nframes 2\nwait 1.2\n"
                       "expect scene start\n"),
            0)
      << player.err.str();
}

}  // namespace
