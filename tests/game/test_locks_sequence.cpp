// The sequence-entry locks (grid, keyboard, flashing buttons) by clicks on
// "locks_sequence". Needs the lock fixture, recorded audio, virtual clock, items.
#include <algorithm>
#include <string>
#include <vector>

#include "inventory/Props_button.h"
#include "puzzles/ColorButtonControl.h"
#include "puzzles/KeyboardControl.h"
#include "puzzles/Matrix_password.h"
#include "test_locks_fixture.h"

namespace {

using headless::AudioEvent;
using lock_tests::LockScene;

// One frame of the virtual clock, the latitude given to the grid's chime, since a delay can only
// end on a frame step.
constexpr double kFrame = 1.0 / 60.0;

// The grid waits before its chime, while the keyboard and the colour buttons stop the sound-effect
// player and chime within the solving press. The helpers below therefore look at stop events as
// well as at played clips.
class SequenceLocks : public LockScene {
 protected:
  SequenceLocks() : LockScene("locks_sequence") {}

  // A mark counts as shown only when it is white, so any other colour reads as hidden.
  bool mark_shown(int cell) {
    return engine::approx_equal(image("Root/GridView/Cell" + std::to_string(cell))->color,
                                engine::Color::white());
  }
  engine::Color flash(int i) { return image("Root/ColorView/Colour" + std::to_string(i))->color; }
  // Each character is appended to a node name, so the string may hold only the digits of existing
  // cells, 0 to 5.
  void enter_grid(const std::string& digits) {
    for (char d : digits) click(std::string("Root/GridView/Cell") + d);
  }
  void enter_colours(const std::string& digits) {
    for (char d : digits) click(std::string("Root/ColorView/Colour") + d);
  }
  // Whether the sound-effect player was stopped after the last "tick" and before the next chime.
  bool stopped_between_click_and_chime() const {
    // Each tick clears the stop flag, so only a stop after the latest tick counts: tick, stop,
    // chime gives true, but stop, tick, chime gives false. The scan ends at the first chime, so
    // later openings are not examined, and without a chime the answer is false.
    bool tick = false, stop = false;
    for (const auto& e : te_.audio.events()) {
      if (e.kind == AudioEvent::Kind::kOneShot && e.clip == "tick") tick = true, stop = false;
      if (e.kind == AudioEvent::Kind::kStop && tick) stop = true;
      if (e.kind == AudioEvent::Kind::kOneShot && e.clip == "chime") return stop;
    }
    return false;
  }
  int stops() const {
    int n = 0;
    // The comparison adds 1 for each stop event and 0 for any other kind.
    for (const auto& e : te_.audio.events()) n += e.kind == AudioEvent::Kind::kStop;
    return n;
  }
};

// ---- button grid ----

TEST_F(SequenceLocks, GridRecordsFivePressesAndTheSixthClears) {
  struct Case {
    std::string presses;
    std::string entry;
    std::vector<int> hidden_marks;
  };
  // The entry holds up to five digits. After 01234 the press on 5 only empties it, so in 0123452
  // the final 2 is the first digit of a new entry and the only mark hidden.
  const std::vector<Case> cases = {
      {"3", "3", {3}},
      {"33", "33", {3}},  // a button pressed twice counts twice
      {"01234", "01234", {0, 1, 2, 3, 4}},
      {"012345", "", {}},   // the sixth press records nothing and shows every mark
      {"0123452", "2", {2}},  // the seventh starts a new entry
  };
  auto* grid = lock<game::Matrix_password>("Root/GridView");
  for (const Case& c : cases) {
    // The press count runs on between cases unless it is reset; otherwise the second case would
    // begin with the 3 of the first.
    grid->Onback();
    clear_sounds();
    enter_grid(c.presses);
    EXPECT_EQ(grid->value2, c.entry) << "presses " << c.presses;
    for (int cell = 0; cell < 6; ++cell) {
      const bool hidden =
          std::find(c.hidden_marks.begin(), c.hidden_marks.end(), cell) != c.hidden_marks.end();
      EXPECT_EQ(mark_shown(cell), !hidden) << "presses " << c.presses << ", cell " << cell;
    }
    EXPECT_EQ(count("tick"), static_cast<int>(c.presses.size()));
  }
}

TEST_F(SequenceLocks, GridOpensAfterItsDelaysWithoutStoppingTheSoundPlayer) {
  set_active("Root/GridGate", true);
  enter_grid("30521");
  const double press = played().back().time;
  // Counted from the last press, the checks fall at 0.25 s (silent), 0.35 s (chime), 0.65 s (view
  // still up) and 0.75 s (nodes changed): 0.3 s to the chime and 0.4 s more to the change.
  run_for(0.25);
  EXPECT_EQ(count("chime"), 0);
  run_for(0.1);
  ASSERT_EQ(count("chime"), 1);
  EXPECT_NEAR(played().back().time - press, 0.3, kFrame + 1e-9);
  EXPECT_EQ(stops(), 0) << "the grid leaves the sound-effect player alone";
  run_for(0.3);
  EXPECT_TRUE(active("Root/GridView"));
  run_for(0.1);
  EXPECT_TRUE(active("Root/GridOpened"));
  EXPECT_FALSE(active("Root/GridClosed"));
  EXPECT_FALSE(active("Root/GridView"));
}

// Opening the gate does not look back at an entry already made. The full entry also takes no
// further digit, so one press is spent on clearing it before the five right ones can count.
TEST_F(SequenceLocks, GridEnteredWhileTheGateIsClosedMustBeEnteredAgain) {
  enter_grid("30521");
  set_active("Root/GridGate", true);
  click("Root/GridView/Cell1");  // the sixth press clears
  run_for(1.0);
  EXPECT_EQ(count("chime"), 0);
  enter_grid("30521");
  run_for(1.0);
  EXPECT_EQ(count("chime"), 1);
  EXPECT_TRUE(active("Root/GridOpened"));
}

TEST_F(SequenceLocks, GridOpensAgainEachTimeTheAnswerIsEnteredAgain) {
  auto* grid = lock<game::Matrix_password>("Root/GridView");
  set_active("Root/GridGate", true);
  // Eleven presses: the answer 30521, a press on 4 that clears, then the answer again. Calling the
  // handler directly leaves no time for the first opening to hide the view in between.
  for (int d : {3, 0, 5, 2, 1, 4, 3, 0, 5, 2, 1}) grid->OnPassword(d);
  run_for(1.0);
  EXPECT_EQ(count("chime"), 2);
  EXPECT_EQ(errors(), 0) << "cells on the grid, the clearing press among them, are no misuse";
}

TEST_F(SequenceLocks, GridResetShowsTheMarksAndEmptiesTheEntry) {
  auto* grid = lock<game::Matrix_password>("Root/GridView");
  enter_grid("305");
  click("Root/GridView/Back");
  EXPECT_EQ(grid->value2, "");
  EXPECT_EQ(grid->presses(), 0);
  for (int cell = 0; cell < 6; ++cell) EXPECT_TRUE(mark_shown(cell));
  // The cells are 0 to 5, so 6 is logged and dropped. It must not count as a press either, or the
  // clearing press would come one too early.
  grid->OnPassword(6);
  EXPECT_EQ(errors(), 1);
  EXPECT_EQ(grid->value2, "");
  EXPECT_EQ(grid->presses(), 0);
}

// ---- keyboard ----

TEST_F(SequenceLocks, KeyboardEnterWithTheGateClosedClicksAndKeepsTheText) {
  auto* keyboard = lock<game::KeyboardControl>("Root/KeyboardView");
  click("Root/KeyboardView/KeyC");
  click("Root/KeyboardView/KeyA");
  click("Root/KeyboardView/KeyB");
  EXPECT_EQ(keyboard->answer, "CAB");
  click("Root/KeyboardView/Enter");
  // Three letters and the Enter make four clicks: with the right text and a closed gate, Enter
  // still clicks.
  EXPECT_EQ(clips(), (std::vector<std::string>{"tick", "tick", "tick", "tick"}));
  EXPECT_EQ(keyboard->answer, "CAB");

  set_active("Root/KeyboardGate", true);
  click("Root/KeyboardView/Enter");
  EXPECT_TRUE(stopped_between_click_and_chime()) << "the success sound cuts off what plays";
  EXPECT_EQ(count("chime"), 1);
  EXPECT_EQ(played().back().clip, "chime");
  // The chime comes within the Enter press itself; only the nodes wait, still unchanged at 0.15 s
  // and changed by 0.25 s.
  run_for(0.15);
  EXPECT_FALSE(active("Root/KeyboardOpened"));
  run_for(0.1);
  EXPECT_TRUE(active("Root/KeyboardOpened"));
  EXPECT_FALSE(active("Root/KeyboardClosed"));
  EXPECT_FALSE(active("Root/KeyboardView"));
}

TEST_F(SequenceLocks, KeyboardWrongTextDoesNothingUntilTheBackControl) {
  auto* keyboard = lock<game::KeyboardControl>("Root/KeyboardView");
  set_active("Root/KeyboardGate", true);
  click("Root/KeyboardView/KeyA");
  clear_sounds();
  click("Root/KeyboardView/Enter");
  // The whole event list is checked, not just the played clips, because a stop of the player would
  // not show among the clips.
  EXPECT_TRUE(te_.audio.events().empty()) << "no sound, no stop";
  EXPECT_EQ(keyboard->answer, "A");
  // Typing on never mends a wrong start.
  for (const char* k : {"KeyC", "KeyA", "KeyB"}) click(std::string("Root/KeyboardView/") + k);
  click("Root/KeyboardView/Enter");
  EXPECT_EQ(count("chime"), 0);
  click("Root/KeyboardView/Back");
  EXPECT_EQ(keyboard->answer, "");
  for (const char* k : {"KeyC", "KeyA", "KeyB"}) click(std::string("Root/KeyboardView/") + k);
  click("Root/KeyboardView/Enter");
  EXPECT_EQ(count("chime"), 1);
}

TEST_F(SequenceLocks, KeyboardOpensAgainOnEveryEnterAtTheAnswer) {
  auto* keyboard = lock<game::KeyboardControl>("Root/KeyboardView");
  set_active("Root/KeyboardGate", true);
  // One call may append several letters. The two Enters follow without time passing, so the view
  // is still there for the second, and each makes its own stop and chime.
  keyboard->Keyin("CAB");
  keyboard->MyEnter();
  keyboard->MyEnter();
  run_for(0.5);
  EXPECT_EQ(count("chime"), 2);
  EXPECT_EQ(stops(), 2);
}

// ---- flashing buttons ----

TEST_F(SequenceLocks, EachColourPressRunsItsOwnFlash) {
  click("Root/ColorView/Colour1");
  EXPECT_TRUE(engine::approx_equal(flash(1), engine::Color::white()));
  // The first flash starts at 0 s and the second at about 0.1 s. A flash lasts more than 0.1 s and
  // at most about 0.2 s, so the checks near 0.2 s and 0.3 s each see one of them end.
  run_for(0.1);
  click("Root/ColorView/Colour1");  // a second flash while the first still runs
  EXPECT_TRUE(engine::approx_equal(flash(1), engine::Color::white()));
  run_for(0.1);
  // The first flash has ended and cleared the button, the second has not.
  EXPECT_TRUE(engine::approx_equal(flash(1), engine::Color::clear()));
  // Painted white again, to see the second flash reach its own end.
  image("Root/ColorView/Colour1")->color = engine::Color::white();
  run_for(0.1);
  EXPECT_TRUE(engine::approx_equal(flash(1), engine::Color::clear())) << "the second one ends too";
  EXPECT_TRUE(engine::approx_equal(flash(0), engine::Color::clear()));
  EXPECT_EQ(count("tick"), 2);
}

// The chime and the use of the item belong to the solving press and are checked before any time
// runs; the nodes change only between 0.15 s and 0.25 s later.
TEST_F(SequenceLocks, ColourLockOpensWithBothFlagsAndUsesItsItem) {
  click("Root/ColorView/FlagA");
  click("Root/ColorView/FlagB");
  enter_colours("2013");
  EXPECT_TRUE(stopped_between_click_and_chime()) << "the solving press's click is cut off";
  EXPECT_EQ(count("chime"), 1);
  // The item is used at once: no spare use, so it turns grey.
  EXPECT_TRUE(engine::approx_equal(image("Root/Room/Battery")->color, game::kUsedTint));
  EXPECT_EQ(te_.engine->prefs().get_int("itm_colol0"), 1);
  run_for(0.15);
  EXPECT_FALSE(active("Root/ColorOpened"));
  run_for(0.1);
  EXPECT_TRUE(active("Root/ColorOpened"));
  EXPECT_FALSE(active("Root/ColorClosed"));
}

TEST_F(SequenceLocks, ColourAnswerBeforeTheFlagsNeedsTheBackControl) {
  auto* colours = lock<game::ColorButtonControl>("Root/ColorView");
  // The right colours do nothing while the flags are off, yet they stay in the entry. Entering
  // them again gives 20132013, which does not match, and setting the flags late does not test the
  // old entry either.
  enter_colours("2013");
  click("Root/ColorView/FlagA");
  click("Root/ColorView/FlagB");
  enter_colours("2013");  // the entry is now eight long
  run_for(0.5);
  EXPECT_EQ(count("chime"), 0);
  click("Root/ColorView/Back");
  EXPECT_EQ(colours->Answer, "");
  EXPECT_TRUE(colours->IsTrue && colours->IsTrue2) << "the reset leaves the flags";
  enter_colours("2013");
  EXPECT_EQ(count("chime"), 1);
}

TEST_F(SequenceLocks, ColourLockOpensAndUsesTheItemAgainAfterAReset) {
  auto* colours = lock<game::ColorButtonControl>("Root/ColorView");
  auto* battery = lock<game::Props_button>("Root/Room/Battery");
  // The first opening takes the spare use and leaves the item white; the second finds none left
  // and turns it grey.
  battery->ColorTrue = true;  // a spare use: the first opening spends it
  colours->ChangeIsTrue();
  colours->ChangeIsTrue2();
  for (int k : {2, 0, 1, 3}) colours->OnColorButtonClick(k);
  EXPECT_FALSE(battery->ColorTrue);
  EXPECT_TRUE(engine::approx_equal(image("Root/Room/Battery")->color, engine::Color::white()));
  // The reset empties the entry but keeps both flags, so the same four presses are enough to open
  // again.
  colours->Onback();
  for (int k : {2, 0, 1, 3}) colours->OnColorButtonClick(k);
  EXPECT_TRUE(engine::approx_equal(image("Root/Room/Battery")->color, game::kUsedTint));
  EXPECT_EQ(count("chime"), 2);
  EXPECT_EQ(errors(), 0) << "the listed colours, the flags and the reset are no misuse";
  // The four colour buttons are 0 to 3, so 4 is the first index that gets logged.
  colours->OnColorButtonClick(4);
  EXPECT_EQ(errors(), 1);
}

}  // namespace
