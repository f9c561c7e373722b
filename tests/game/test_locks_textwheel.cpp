// The text-wheel locks (digits 0 to 7, words of five strings) by clicks on
// "locks_textwheel". Needs the lock fixture, recorded audio and virtual clock.
#include <string>
#include <vector>

#include "puzzles/HeadPassWord.h"
#include "puzzles/MYlock.h"
#include "test_locks_fixture.h"

namespace {

using lock_tests::LockScene;

const engine::Color kGreen{0.0f, 1.0f, 0.0f, 1.0f};

class TextWheelLocks : public LockScene {
 protected:
  TextWheelLocks() : LockScene("locks_textwheel") {}

  std::string head(int i) { return text("Root/HeadView/Wheel" + std::to_string(i)); }
  std::string word(int i) { return text("Root/WordView/Wheel" + std::to_string(i)); }
  void open_word_gates() {
    for (int i = 1; i <= 3; ++i) set_active("Root/WordGate" + std::to_string(i), true);
  }
  // "BCA": one press, two presses, five presses from the scene's counters.
  void enter_word_answer() {
    click("Root/WordView/Wheel0");
    clicks("Root/WordView/Wheel1", 2);
    clicks("Root/WordView/Wheel2", 5);
  }
};

// ---- digit wheels ----

TEST_F(TextWheelLocks, DigitWheelCountsZeroToSevenAndClicksEveryPress) {
  struct Case {
    int presses;
    std::string shown;
  };
  const std::vector<Case> cases = {{1, "0"}, {2, "1"}, {8, "7"}, {9, "0"}, {11, "2"}};
  auto* digits = lock<game::HeadPassWord>("Root/HeadView");
  for (const Case& c : cases) {
    digits->Onback();
    clear_sounds();
    clicks("Root/HeadView/Wheel1", c.presses);
    EXPECT_EQ(head(1), c.shown) << c.presses << " presses";
    EXPECT_EQ(count("tick"), c.presses);
  }
  EXPECT_EQ(errors(), 0) << "wrapping is no misuse";
}

TEST_F(TextWheelLocks, DigitLockComparesOnlyWhileItsGateIsOpen) {
  // "250": three, six and one press. The gate is closed: nothing is compared.
  clicks("Root/HeadView/Wheel0", 3);
  clicks("Root/HeadView/Wheel1", 6);
  click("Root/HeadView/Wheel2");
  run_for(0.5);
  EXPECT_EQ(count("chime"), 0);
  EXPECT_EQ(head(0) + head(1) + head(2), "250");

  set_active("Root/HeadGate", true);
  clicks("Root/HeadView/Wheel2", 8);  // round the last wheel to "0" again
  const double press = played().back().time;
  // The chime comes with the solving press; the nodes change 0.2 s later.
  ASSERT_EQ(count("chime"), 1);
  EXPECT_EQ(played().back().clip, "chime");
  EXPECT_DOUBLE_EQ(played().back().time, press);
  run_for(0.15);
  EXPECT_FALSE(active("Root/HeadOpened"));
  run_for(0.1);
  EXPECT_TRUE(active("Root/HeadOpened"));
  // Its own view is hidden first, and the rest of the list still follows.
  EXPECT_FALSE(active("Root/HeadView"));
  EXPECT_FALSE(active("Root/HeadClosed"));
}

TEST_F(TextWheelLocks, DigitLockOpensAgainWheneverThePressLeavesTheAnswer) {
  auto* digits = lock<game::HeadPassWord>("Root/HeadView");
  set_active("Root/HeadGate", true);
  digits->nub = {2, 5, 0};
  for (int i = 0; i < 3; ++i) digits->OnbuttonClick(i);
  for (int i = 0; i < 8; ++i) digits->OnbuttonClick(2);  // "0" again after eight presses
  run_for(0.5);
  EXPECT_EQ(count("chime"), 2);
}

TEST_F(TextWheelLocks, DigitWheelAboveSevenShowsZeroNext) {
  auto* digits = lock<game::HeadPassWord>("Root/HeadView");
  digits->nub[0] = 12;
  click("Root/HeadView/Wheel0");
  EXPECT_EQ(head(0), "0");
  EXPECT_EQ(digits->nub[0], 1);
}

TEST_F(TextWheelLocks, DigitResetEmptiesTheWheelsSoEveryWheelMustBePressedAgain) {
  auto* digits = lock<game::HeadPassWord>("Root/HeadView");
  clicks("Root/HeadView/Wheel0", 3);
  clicks("Root/HeadView/Wheel1", 6);
  click("Root/HeadView/Back");
  EXPECT_EQ(head(0) + head(1) + head(2), "");
  EXPECT_EQ(digits->nub, (std::vector<int>{0, 0, 0}));

  set_active("Root/HeadGate", true);
  digits->reslut = "00";  // shorter than three wheels' worth: only reachable by an unpressed wheel
  click("Root/HeadView/Wheel0");
  click("Root/HeadView/Wheel1");
  run_for(0.3);
  EXPECT_EQ(count("chime"), 1) << "the unpressed wheel adds nothing to the joined texts";
}

TEST_F(TextWheelLocks, DigitWiringOutsideTheListsIsIgnored) {
  auto* digits = lock<game::HeadPassWord>("Root/HeadView");
  digits->OnbuttonClick(3);
  digits->nub.resize(2);  // fewer counters than wheels
  digits->OnbuttonClick(2);
  EXPECT_EQ(errors(), 2);
  EXPECT_TRUE(played().empty());
  digits->Onback();  // clears what it can
  EXPECT_EQ(errors(), 3);
}

// ---- word wheels ----

TEST_F(TextWheelLocks, WordWheelStepsThroughFiveStringsStartingAtTheSecond) {
  std::vector<std::string> shown;
  for (int i = 0; i < 6; ++i) {
    click("Root/WordView/Wheel0");
    shown.push_back(word(0));
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"B", "C", "D", "E", "A", "B"}));
  EXPECT_EQ(count("tick"), 6);
  // A wheel stepped past its last string is no misuse: nothing to report (a
  // wrap that got there by the out-of-range repair would show the same).
  EXPECT_EQ(errors(), 0);
}

TEST_F(TextWheelLocks, WordLockTurnsGreenAndChimesTwiceAtOnceThenOpens) {
  open_word_gates();
  enter_word_answer();
  const double press = played().back().time;
  // The solving press: its click, the routine's chime, then the second chime.
  const auto p = played();
  ASSERT_GE(p.size(), 3u);
  EXPECT_EQ(p[p.size() - 3].clip, "tick");
  EXPECT_EQ(p[p.size() - 2].clip, "chime");
  EXPECT_EQ(p[p.size() - 1].clip, "chime");
  EXPECT_DOUBLE_EQ(p[p.size() - 2].time, press);
  EXPECT_DOUBLE_EQ(p[p.size() - 3].time, press);
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(engine::approx_equal(
        node("Root/WordView/Wheel" + std::to_string(i))->get<engine::Text>()->color, kGreen));
  }
  EXPECT_FALSE(active("Root/WordOpened"));
  run_for(0.15);
  EXPECT_FALSE(active("Root/WordOpened"));
  run_for(0.1);
  EXPECT_TRUE(active("Root/WordOpened"));
  EXPECT_FALSE(active("Root/WordClosed"));
  EXPECT_EQ(count("chime"), 2);
}

TEST_F(TextWheelLocks, WordLockOpensAgainWheneverAPressReformsTheAnswer) {
  auto* words = lock<game::MYlock>("Root/WordView");
  open_word_gates();
  for (int w : {0, 1, 1, 2, 2, 2, 2, 2}) words->OnMybuttonClick(w);  // "BCA"
  for (int i = 0; i < 5; ++i) words->OnMybuttonClick(0);             // round to "B" again
  run_for(0.5);
  EXPECT_EQ(count("chime"), 4) << "two per opening";
}

TEST_F(TextWheelLocks, WordLockNeedsAllThreeGates) {
  for (int closed = 1; closed <= 3; ++closed) {
    open_word_gates();
    set_active("Root/WordGate" + std::to_string(closed), false);
    click("Root/WordView/Back");
    enter_word_answer();
    EXPECT_EQ(word(0) + word(1) + word(2), "BCA");
    run_for(0.3);
    EXPECT_EQ(count("chime"), 0) << "gate " << closed << " closed";
    EXPECT_FALSE(active("Root/WordOpened"));
  }
}

TEST_F(TextWheelLocks, WordResetEmptiesTheTextsButTheGreenStays) {
  open_word_gates();
  enter_word_answer();
  // The reset comes before the opening showed: the opening shows at once, once.
  click("Root/WordView/Back");
  EXPECT_TRUE(active("Root/WordOpened"));
  EXPECT_EQ(word(0) + word(1) + word(2), "BCA") << "an open lock reads its answer";
  run_for(0.5);
  EXPECT_EQ(count("chime"), 2);
  // Closed again by something else: the reset empties the wheels, the green stays.
  set_active("Root/WordOpened", false);
  click("Root/WordView/Back");
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(word(i), "");
    EXPECT_TRUE(engine::approx_equal(
        node("Root/WordView/Wheel" + std::to_string(i))->get<engine::Text>()->color, kGreen));
  }
  click("Root/WordView/Wheel2");
  EXPECT_EQ(word(2), "B") << "counters are back at 0";
}

TEST_F(TextWheelLocks, WordWheelWithTooFewStringsKeepsItsTextAndLogs) {
  auto* words = lock<game::MYlock>("Root/WordView");
  words->UseMynumber[1].number = {"X", "Y"};
  click("Root/WordView/Wheel1");
  EXPECT_EQ(word(1), "Y");
  EXPECT_EQ(errors(), 0);
  click("Root/WordView/Wheel1");  // index 2: there is none
  EXPECT_EQ(word(1), "Y");
  EXPECT_EQ(errors(), 1);
  words->OnMybuttonClick(7);
  EXPECT_EQ(errors(), 2);
}

// An open word lock (its opening in the scene, as a solve or the level's restore
// after a relaunch leaves it) reads its answer in green whatever empties or
// turns its wheels; half an opening is no opening.
TEST_F(TextWheelLocks, OpenWordLockShowsItsAnswerWhateverEmptiesOrTurnsItsWheels) {
  const auto words = [this] { return word(0) + "," + word(1) + "," + word(2); };
  set_active("Root/WordOpened", true);  // WordClosed still shown
  click("Root/WordView/Back");
  EXPECT_EQ(words(), ",,");

  set_active("Root/WordClosed", false);
  run_for(0.02);
  EXPECT_EQ(words(), "B,C,A");
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(engine::approx_equal(
        node("Root/WordView/Wheel" + std::to_string(i))->get<engine::Text>()->color, kGreen));
  }
  click("Root/WordView/Back");
  click("Root/WordView/Wheel0");
  EXPECT_EQ(words(), "B,C,A");
  EXPECT_EQ(count("chime"), 0) << "shown, not solved again";

  set_active("Root/WordOpened", false);
  click("Root/WordView/Wheel0");
  EXPECT_EQ(words(), "C,C,A") << "the next press goes on from the answer's string";
  click("Root/WordView/Back");
  EXPECT_EQ(words(), ",,");
}

}  // namespace
