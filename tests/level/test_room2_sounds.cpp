// Room two's presses are heard: its solution (docs/room2-solution.script) played
// with the sound of each press that changes what the player sees checked right
// after it. Room two's own effects play once the app controller's sound table
// lists them (docs/level-design.md, "Room two", "Sounds"); until then the shared
// effect nearest to each. Needs level_play.h.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "level/level_play.h"

namespace {

using level_play::Player;

const char* const kV = "Canvas/Root/Views/";
const char* const kW = "Canvas/Root/Walls/";

// A press, and the clips any one of which it must play.
std::map<std::string, std::vector<std::string>> heard() {
  const std::string v = kV, w = kW;
  return {
      {w + "Wall0/SignalBox", {"sfx10_page"}},
      {v + "SignalView/CrankSlot", {"r2_ratchet", "sfx09_coin"}},
      {v + "SignalView/Lever", {"sfx08_switch"}},
      {v + "SignalView/Lens1/Flash", {"sfx12_click"}},
      {w + "Wall1/ChartClosed", {"sfx10_page"}},
      {v + "ChartView/Star2", {"sfx12_click"}},
      {w + "Wall0/Chest", {"sfx10_page"}},
      {w + "Wall2/Coat", {"sfx10_page"}},
      {"Canvas/CloseUp/TurnLogA", {"sfx10_page"}},
      {"Canvas/CloseUp/AssembleOil", {"sfx07_pour"}},
      {"Canvas/CloseUp/AssembleWick", {"sfx12_click"}},
      {w + "Wall2/SocketGate/Socket", {"sfx08_switch"}},
      {w + "Wall2/BurnerIn/Flame", {"r2_flame", "sfx08_switch"}},
      {w + "Wall3/DoorClosed", {"sfx10_page"}},
      {v + "DoorView/Point0", {"sfx12_click"}},
      {w + "Wall3/Exit", {"r2_foghorn", "sfx03_knock"}},
      {"Canvas/Root/Walls/Wall0/Logbook", {"sfx01_pickup"}},
  };
}

TEST(RoomTwoSounds, EveryPressThatChangesTheRoomIsHeard) {
  const level_play::Solution solution = level_play::load_solution(level_play::kLighthouse);
  const auto checks = heard();
  std::map<std::string, int> checked;
  Player player(level_play::kLighthouse);
  for (std::size_t i = 0; i < solution.commands.size(); ++i) {
    const app::ScriptCommand& command = solution.commands[i];
    const bool click = command.words[0] == "click" && command.words.size() > 1;
    const auto it = click ? checks.find(command.words[1]) : checks.end();
    if (it != checks.end()) {
      ASSERT_EQ(player.run("clear-sounds\n"), 0) << player.err.str();
    }
    ASSERT_EQ(player.play(solution.commands, i, i + 1), 0) << "line " << command.line << "\n" << player.err.str();
    if (it == checks.end()) continue;
    bool played = false;
    for (const std::string& clip : it->second) played = played || player.holds("sound " + clip);
    EXPECT_TRUE(played) << "line " << command.line << ": " << it->first << " plays " << it->second.front();
    ++checked[it->first];
  }
  // Every press listed is one the solution makes.
  for (const auto& [press, clips] : checks) EXPECT_GT(checked[press], 0) << press << " is not in the solution";
}

}  // namespace
