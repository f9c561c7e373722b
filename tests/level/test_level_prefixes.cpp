// For every prefix of each room's solution: played from a new game, quit right after
// its last click and relaunched, the level comes back with every saved field as it was
// (with the opening of a lock solved by that click finished, as the quit does).
// Needs level_play.h. The prefixes are shared among a few shards so they run in parallel.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "level/level_play.h"

namespace {

constexpr int kShards = 8;

class LevelPrefixes : public ::testing::TestWithParam<std::tuple<const level_play::Room*, int>> {};

TEST_P(LevelPrefixes, EverySavedFieldSurvivesAQuitAfterTheLastClick) {
  const level_play::Room& room = *std::get<0>(GetParam());
  const int shard = std::get<1>(GetParam());
  const level_play::Solution solution = level_play::load_solution(room);
  int checked = 0;
  int clicks = 0;
  for (std::size_t end = 0; end < solution.commands.size(); ++end) {
    if (solution.commands[end].words[0] != "click") continue;
    if (clicks++ % kShards != shard) continue;
    level_play::Player player(room);
    ASSERT_EQ(player.play(solution.commands, 0, end + 1), 0)
        << "prefix up to line " << solution.commands[end].line << "\n" << player.err.str();
    // Clicks on the title and the one that leaves the room keep nothing to compare.
    if (player.scene() != room.scene) continue;
    const level_play::SavedState before = level_play::saved_state_at_quit(player.engine());
    player.relaunch_into_level();
    level_play::expect_same_saved_state(before, level_play::saved_state(player.engine()),
                                        "quit after line " + std::to_string(solution.commands[end].line));
    ++checked;
    if (HasFailure()) return;  // one broken prefix says enough
  }
  // Most clicks of the shard are in the room (not the title's, not the last).
  EXPECT_GT(checked, clicks / kShards / 2);
}

INSTANTIATE_TEST_SUITE_P(Shards, LevelPrefixes,
                         ::testing::Combine(::testing::ValuesIn(level_play::kRooms), ::testing::Range(0, kShards)),
                         [](const ::testing::TestParamInfo<LevelPrefixes::ParamType>& info) {
                           return std::string(std::get<0>(info.param)->name) + "_" +
                                  std::to_string(std::get<1>(info.param));
                         });

}  // namespace
