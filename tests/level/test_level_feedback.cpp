// What the shipped level tells the player at its locks: the register's typed
// digits and clear key, and a visible and audible sign when a try is wrong, after
// which the lock takes the right answer. Each case plays the solution up to the
// puzzle, then tries it. Needs level_play.h.
#include <gtest/gtest.h>

#include <string>

#include "level/level_play.h"

namespace {

using level_play::Player;

// Plays the solution up to the first command of the puzzle whose `log` line
// starts with `title`.
void play_up_to(Player& player, const std::string& title) {
  const level_play::Solution solution = level_play::load_solution();
  for (std::size_t start : solution.puzzle_starts) {
    const auto& words = solution.commands[start].words;
    if (words.size() >= 2 && words[0] == "log" && words[1].rfind(title, 0) == 0) {
      ASSERT_EQ(player.play(solution.commands, 0, start), 0) << player.err.str();
      return;
    }
  }
  FAIL() << "no puzzle \"" << title << "\" in the solution";
}

TEST(LevelFeedback, TheRegisterShowsItsDigitsClearsAndSaysWrong) {
  Player player;
  play_up_to(player, "The cash register");
  const std::string v = "Canvas/Root/Views/RegisterView";
  EXPECT_EQ(player.run("click Canvas/Root/Nav/Right\nclick Canvas/Root/Walls/Wall0/Register\n"
                       "expect text " + v + "/Display/Digits \"----\"\n"
                       "click " + v + "/Key7\nclick " + v + "/Key3\nframes 1\n"
                       "expect text " + v + "/Display/Digits \"73\"\n"
                       "click " + v + "/Clear\nframes 1\n"
                       "expect text " + v + "/Display/Digits \"----\"\n"
                       // A wrong code: the sign and its sound, and the display is cleared.
                       "clear-sounds\n"
                       "click " + v + "/Key1\nclick " + v + "/Key1\nclick " + v + "/Enter\n"
                       "expect active " + v + "/Wrong false\n"
                       "wait 1.0\n"
                       "expect active " + v + "/Wrong true\n"
                       "expect sound sfx13_tone 1\n"
                       "expect text " + v + "/Display/Digits \"----\"\n"
                       "wait 1.0\n"
                       "expect active " + v + "/Wrong false\n"
                       // The right code opens, with no sign.
                       "click " + v + "/Key7\nclick " + v + "/Key3\nclick " + v + "/Key1\nclick " + v + "/Key5\n"
                       "click " + v + "/Enter\nwait 1.0\n"
                       "expect active Canvas/Root/Walls/Wall0/CashDrawer true\n"
                       "expect active " + v + "/Wrong false\n"
                       "expect sound sfx13_tone 1\n"),
            0)
      << player.err.str();
}

// The other locks that can be tried and be wrong; the table gives the puzzle, how
// to open its view, a wrong try, the right one, what it opens and, where it is not
// the view's own, the sign.
TEST(LevelFeedback, EveryLockThatCanBeWrongSaysSoAndThenTakesTheRightAnswer) {
  struct Case {
    const char* puzzle;
    const char* view;
    const char* open;
    const char* wrong;
    const char* right;
    const char* opened;
    const char* sign = nullptr;
  };
  const Case cases[] = {
      {"The safe", "SafeView", "click Canvas/Root/Nav/Left\nclick Canvas/Root/Walls/Wall3/Safe\n",
       "click Canvas/Root/Views/SafeView/Disk0/Turn\nclick Canvas/Root/Views/SafeView/Handle\n",
       // Disk 0 is one step on: four more make its 5; the handle is armed already.
       "click Canvas/Root/Views/SafeView/Disk1/Turn\nclick Canvas/Root/Views/SafeView/Disk1/Turn\n"
       "click Canvas/Root/Views/SafeView/Disk2/Turn\nclick Canvas/Root/Views/SafeView/Disk2/Turn\n"
       "click Canvas/Root/Views/SafeView/Disk2/Turn\nclick Canvas/Root/Views/SafeView/Disk2/Turn\n"
       "click Canvas/Root/Views/SafeView/Disk2/Turn\nclick Canvas/Root/Views/SafeView/Disk2/Turn\n"
       "click Canvas/Root/Views/SafeView/Disk2/Turn\nclick Canvas/Root/Views/SafeView/Disk2/Turn\n"
       "click Canvas/Root/Views/SafeView/Disk0/Turn\nclick Canvas/Root/Views/SafeView/Disk0/Turn\n"
       "click Canvas/Root/Views/SafeView/Disk0/Turn\nclick Canvas/Root/Views/SafeView/Disk0/Turn\n"
       "click Canvas/Root/Views/SafeView/Handle\n",
       "Canvas/Root/Walls/Wall3/SafeOpen"},
      {"The jukebox", "JukeboxView",
       "click Canvas/Root/Nav/Left\nclick Canvas/Root/Walls/Wall3/Jukebox\n"
       "click Canvas/Root/Views/JukeboxView/Plug\nclick Canvas/Bar/Screwdriver\nclick Canvas/Bar/Coin\n"
       "click Canvas/Root/Views/JukeboxView/CoinSlot\n",
       "click Canvas/Root/Views/JukeboxView/Pad0/Flash\nclick Canvas/Root/Views/JukeboxView/Pad0/Flash\n"
       "click Canvas/Root/Views/JukeboxView/Pad0/Flash\nclick Canvas/Root/Views/JukeboxView/Pad0/Flash\n",
       "click Canvas/Root/Views/JukeboxView/Pad2/Flash\nclick Canvas/Root/Views/JukeboxView/Pad0/Flash\n"
       "click Canvas/Root/Views/JukeboxView/Pad3/Flash\nclick Canvas/Root/Views/JukeboxView/Pad1/Flash\n",
       "Canvas/Root/Walls/Wall3/JukeboxLit"},
      {"The wall panel", "PanelView",
       "click Canvas/Root/Nav/Left\nclick Canvas/Root/Walls/Wall2/PanelClosed\n",
       "click Canvas/Root/Views/PanelView/Cell0\nclick Canvas/Root/Views/PanelView/Cell1\n"
       "click Canvas/Root/Views/PanelView/Cell2\nclick Canvas/Root/Views/PanelView/Cell3\n"
       "click Canvas/Root/Views/PanelView/Cell4\n",
       "click Canvas/Root/Views/PanelView/Cell0\nclick Canvas/Root/Views/PanelView/Cell6\n"
       "click Canvas/Root/Views/PanelView/Cell4\nclick Canvas/Root/Views/PanelView/Cell2\n"
       "click Canvas/Root/Views/PanelView/Cell8\n",
       "Canvas/Root/Walls/Wall2/PanelOpen"},
      // The front door: the sun and moon keys swapped, then taken back out and put
      // where they belong.
      {"The front door", "DoorView",
       "click Canvas/Root/Nav/Right\nclick Canvas/Root/Walls/Wall3/DoorClosedPic\n",
       "click Canvas/Bar/Screwdriver\nclick Canvas/Bar/Key2\nclick Canvas/Root/Views/DoorView/Slot0\n"
       "click Canvas/Bar/Key7\nclick Canvas/Root/Views/DoorView/Slot1\n"
       "click Canvas/Bar/Key8\nclick Canvas/Root/Views/DoorView/Slot2\n"
       "click Canvas/Bar/Key4\nclick Canvas/Root/Views/DoorView/Slot3\n",
       "click Canvas/Root/Views/DoorView/Slot0\nclick Canvas/Root/Views/DoorView/Slot1\n"
       "click Canvas/Bar/Key7\nclick Canvas/Root/Views/DoorView/Slot0\n"
       "click Canvas/Bar/Key2\nclick Canvas/Root/Views/DoorView/Slot1\n",
       "Canvas/Root/Views/DoorView/Unlocked", "Canvas/DoorWrong"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.puzzle);
    Player player;
    play_up_to(player, c.puzzle);
    const std::string wrong = c.sign ? c.sign : std::string("Canvas/Root/Views/") + c.view + "/Wrong";
    EXPECT_EQ(player.run(std::string(c.open) + "clear-sounds\n" + c.wrong + "wait 1.0\n" +
                         "expect active " + wrong + " true\nexpect sound sfx13_tone 1\n" +
                         "expect active " + c.opened + " false\n" + c.right + "wait 1.0\n" +
                         "expect active " + c.opened + " true\nexpect sound sfx13_tone 1\n"),
              0)
        << player.err.str();
  }
}

}  // namespace
