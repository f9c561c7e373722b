// For every prefix of the level's solution: played from a new game, quit right after
// its last click and relaunched, the level comes back with every saved field as it was
// (with the opening of a lock solved by that click finished, as the quit does).
// Needs level_play.h. The prefixes are shared among a few shards so they run in parallel.
#include <gtest/gtest.h>

#include <string>

#include "level/level_play.h"

namespace {

constexpr int kShards = 8;

class LevelPrefixes : public ::testing::TestWithParam<int> {};

TEST_P(LevelPrefixes, EverySavedFieldSurvivesAQuitAfterTheLastClick) {
  const level_play::Solution solution = level_play::load_solution();
  int checked = 0;
  int clicks = 0;
  for (std::size_t end = 0; end < solution.commands.size(); ++end) {
    if (solution.commands[end].words[0] != "click") continue;
    if (clicks++ % kShards != GetParam()) continue;
    level_play::Player player;
    ASSERT_EQ(player.play(solution.commands, 0, end + 1), 0)
        << "prefix up to line " << solution.commands[end].line << "\n" << player.err.str();
    // Clicks on the title and the one that leaves the level keep nothing to compare.
    if (player.scene() != "level") continue;
    const level_play::SavedState before = level_play::saved_state_at_quit(player.engine());
    player.relaunch_into_level();
    level_play::expect_same_saved_state(before, level_play::saved_state(player.engine()),
                                        "quit after line " + std::to_string(solution.commands[end].line));
    ++checked;
    if (HasFailure()) return;  // one broken prefix says enough
  }
  EXPECT_GT(checked, 10);
}

INSTANTIATE_TEST_SUITE_P(Shards, LevelPrefixes, ::testing::Range(0, kShards));

}  // namespace
