// The rotating-symbol locks (arrows, picture, letter and disk wheels, symbols) by
// clicks on "locks_rotating". Needs the lock fixture, recorded audio, virtual clock.
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "puzzles/Arrow_password.h"
#include "puzzles/Letter_pass.h"
#include "puzzles/MyPassword.h"
#include "puzzles/Password.h"
#include "puzzles/Password_lock.h"
#include "test_locks_fixture.h"

namespace {

using lock_tests::LockScene;

// One frame of the virtual clock. A delay can only be noticed on a frame step, so the opening
// check lets the chime come up to this much late; the extra 1e-9 there absorbs rounding in the
// clock's sums.
constexpr double kFrame = 1.0 / 60.0;

// Tests either click nodes, which goes through the scene's wiring, or call a lock's handler
// directly, which reaches indexes no button sends and allows repeated calls without running time
// between them. Error counts add up over a test, so a later check includes the errors of earlier
// steps.
class RotatingLocks : public LockScene {
 protected:
  RotatingLocks() : LockScene("locks_rotating") {}

  // The opening of these locks: the chime 0.3 s after the solving press (its
  // click is the last sound so far), the node changes 0.4 s after the chime.
  void expect_opening(const std::function<bool()>& opened, int chimes_before = 0) {
    // The press time is read from the last recorded sound, so a list without sounds must stop
    // here. The assertion leaves only this helper; the calling test goes on.
    ASSERT_FALSE(played().empty());
    const double press = played().back().time;
    // The waits straddle both deadlines, counted from the press: at 0.25 s nothing, at 0.35 s the
    // chime due at 0.3, at 0.65 s still the old nodes, at 0.75 s the change due at 0.7. The slack
    // on each side is wider than a frame, so a late frame does not upset the result.
    run_for(0.25);
    EXPECT_EQ(count("chime"), chimes_before) << "no chime before 0.3 s";
    EXPECT_FALSE(opened());
    run_for(0.1);
    ASSERT_EQ(count("chime"), chimes_before + 1);
    // The chime must still be the newest sound here. A press made while the opening runs would add
    // its own click and spoil the measured delay.
    const double chime = played().back().time;
    EXPECT_GE(chime - press, 0.3 - 1e-9);
    EXPECT_LE(chime - press, 0.3 + kFrame + 1e-9);
    run_for(0.3);
    EXPECT_FALSE(opened()) << "the nodes change 0.4 s after the chime, not before";
    run_for(0.1);
    EXPECT_TRUE(opened());
  }

  void open_every_gate() { click("Root/Gates"); }
};

// ---- arrows ----

TEST_F(RotatingLocks, ArrowPressesTurnQuarterTurnsAndCycleTheirValues) {
  struct Case {
    std::vector<int> presses;  // buttons Arrow0..3; 7 is the button wired to no arrow
    std::array<int, 4> values;
    std::array<float, 4> rotation;
  };
  // A value is the number of presses modulo 4, and each press turns the arrow by -90 degrees: five
  // presses give value 1 and the same position as -90.
  const std::vector<Case> cases = {
      {{}, {0, 0, 0, 0}, {0, 0, 0, 0}},
      {{0}, {1, 0, 0, 0}, {-90, 0, 0, 0}},
      {{1, 1, 1}, {0, 3, 0, 0}, {0, -270, 0, 0}},
      {{2, 2, 2, 2}, {0, 0, 0, 0}, {0, 0, 0, 0}},  // four turns: back where it started
      {{3, 3, 3, 3, 3}, {0, 0, 0, 1}, {0, 0, 0, -90}},
      {{7, 7}, {0, 0, 0, 0}, {0, 0, 0, 0}},
  };
  auto* arrows = lock<game::Arrow_password>("Root/ArrowView");
  for (const Case& c : cases) {
    // The cases share one scene, so the arrows go back to zero first; then the recorded sounds are
    // dropped, so that the tick count covers this case's presses only.
    arrows->Onback();
    clear_sounds();
    for (int p : c.presses) {
      click(p == 7 ? "Root/ArrowView/NoArrow" : "Root/ArrowView/Arrow" + std::to_string(p));
    }
    SCOPED_TRACE("case with " + std::to_string(c.presses.size()) + " presses");
    EXPECT_EQ(arrows->values(), c.values);
    for (int i = 0; i < 4; ++i) {
      const float r = node("Root/ArrowView/Arrow" + std::to_string(i))->local_rotation;
      // Angles are compared modulo 360, so four turns pass whether the lock stores -360 or 0. Only
      // the direction the arrow points in matters.
      EXPECT_NEAR(std::fmod(r - c.rotation[i], 360.0f), 0.0f, 1e-4f) << "arrow " << i;
    }
    // One click per press, an index that names no arrow included.
    EXPECT_EQ(count("tick"), static_cast<int>(c.presses.size()));
    EXPECT_EQ(count("chime"), 0);
  }
  EXPECT_EQ(errors(), 0) << "turning, wrapping and the no-arrow press are no misuse";
}

TEST_F(RotatingLocks, ArrowLockOpensOnlyWithItsGateAndFinishesHidingItsOwnView) {
  // Answer "1230": one, two and three turns, the last arrow untouched.
  click("Root/ArrowView/Arrow0");
  clicks("Root/ArrowView/Arrow1", 2);
  clicks("Root/ArrowView/Arrow2", 3);
  run_for(1.0);
  EXPECT_EQ(count("chime"), 0) << "the gate is closed";
  EXPECT_TRUE(active("Root/ArrowView"));

  // Opening the gate does not by itself start the lock: the answer is tested on a press. That is
  // why one more press is needed although the arrows already stand at 1230.
  set_active("Root/ArrowGate", true);
  // The next press that leaves the lock at the answer opens it, even one that turns nothing.
  click("Root/ArrowView/NoArrow");
  expect_opening([&] {
    return active("Root/ArrowOpened") && !active("Root/ArrowView") && !active("Root/ArrowClosed");
  });
  // One, two and three turns plus the press on the button without an arrow make seven clicks.
  EXPECT_EQ(count("tick"), 7);
}

TEST_F(RotatingLocks, ArrowLockRunsItsOpeningAgainOnEveryPressAtTheAnswer) {
  auto* arrows = lock<game::Arrow_password>("Root/ArrowView");
  set_active("Root/ArrowGate", true);
  // The first six calls build 1230, and the sixth already starts an opening because the gate is
  // active. No time is run before the seventh call, so two openings are pending together and each
  // plays its own chime.
  arrows->On_Num(0);
  arrows->On_Num(1);
  arrows->On_Num(1);
  arrows->On_Num(2);
  arrows->On_Num(2);
  arrows->On_Num(2);
  arrows->On_Num(9);  // still at the answer: a second opening
  run_for(1.0);
  EXPECT_EQ(count("chime"), 2);
  EXPECT_TRUE(active("Root/ArrowOpened"));
}

// The rotation is compared exactly here, not modulo 360: after three turns the reset must write 0
// back, not turn the arrow on to -360.
TEST_F(RotatingLocks, ArrowResetPutsEveryArrowUpright) {
  clicks("Root/ArrowView/Arrow0", 3);
  click("Root/ArrowView/Arrow3");
  click("Root/ArrowView/Back");
  auto* arrows = lock<game::Arrow_password>("Root/ArrowView");
  EXPECT_EQ(arrows->values(), (std::array<int, 4>{0, 0, 0, 0}));
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(node("Root/ArrowView/Arrow" + std::to_string(i))->local_rotation, 0.0f);
  }
}

// The list of arrows can be longer than the four values the lock keeps. Index 4 then names a
// listed arrow without a value: it is logged and not turned, but the press still clicks. The
// button wired to no arrow, by contrast, logs nothing.
TEST_F(RotatingLocks, ArrowLockUsesOnlyFourArrowsWhenWiredWithMore) {
  auto* arrows = lock<game::Arrow_password>("Root/ArrowView");
  arrows->Direction.push_back(image("Root/ArrowClosed"));  // a fifth arrow
  arrows->On_Num(4);
  EXPECT_EQ(node("Root/ArrowClosed")->local_rotation, 0.0f) << "the fifth arrow is never turned";
  EXPECT_EQ(errors(), 1);
  EXPECT_EQ(count("tick"), 1);
}

// ---- picture wheels ----

TEST_F(RotatingLocks, PictureWheelStepsThroughItsPicturesAndWraps) {
  struct Case {
    int presses;
    int n;
    std::string shown;
  };
  // Wheel 0 has ten pictures p0..p9.
  const std::vector<Case> cases = {{1, 1, "p1"}, {9, 9, "p9"}, {10, 0, "p0"}, {12, 2, "p2"}};
  auto* wheels = lock<game::Password>("Root/PictureView");
  for (const Case& c : cases) {
    // The index is set directly because the lock's own reset may start one below the initial
    // value. The old picture stays up until the first press replaces it.
    wheels->num[0].n = 0;
    // Made clear beforehand, so that finding it white afterwards proves the press painted it.
    image("Root/PictureView/Wheel0")->color = engine::Color::clear();
    clear_sounds();
    clicks("Root/PictureView/Wheel0", c.presses);
    EXPECT_EQ(wheels->num[0].n, c.n) << c.presses << " presses";
    EXPECT_EQ(texture("Root/PictureView/Wheel0"), c.shown);
    // The shown picture is the wheel's own texture object, and the press makes it opaque.
    EXPECT_EQ(image("Root/PictureView/Wheel0")->texture, wheels->num[0].num_texture[c.n]);
    EXPECT_TRUE(engine::approx_equal(image("Root/PictureView/Wheel0")->color, engine::Color::white()));
    EXPECT_EQ(count("tick"), c.presses);
  }
  EXPECT_EQ(errors(), 0) << "wrapping is no misuse";
}

TEST_F(RotatingLocks, PictureLockOpensOnItsAnswerWithTheGateAndChangesItsFiveNodes) {
  // One press on wheel 0 and two on wheel 1 give 1 and 2, while the untouched wheel 2 supplies the
  // 0. With the gate closed this right answer must have no effect.
  click("Root/PictureView/Wheel0");
  clicks("Root/PictureView/Wheel1", 2);  // "120"
  run_for(1.0);
  EXPECT_EQ(count("chime"), 0);

  set_active("Root/PictureGate", true);
  // Wheel 2 has three pictures, so the third press wraps. On the way the lock reads 121 and 122
  // with its gate open, and neither may start an opening; the delay is measured from the last
  // click.
  clicks("Root/PictureView/Wheel2", 3);  // 1, 2, then back to 0: "120" again
  expect_opening([&] {
    return !active("Root/PictureClosed") && !active("Root/PictureCover") &&
           active("Root/PictureOpened") && !active("Root/PictureView") &&
           active("Root/PictureReward");
  });
}

// Four chimes are expected: the picture lock reaches 120, then again after three presses round
// wheel 2; the letter lock reaches BAA with its first press, then again after four presses round
// wheel 1.
TEST_F(RotatingLocks, PictureAndLetterLocksOpenAgainWheneverAPressReformsTheAnswer) {
  auto* pictures = lock<game::Password>("Root/PictureView");
  set_active("Root/PictureGate", true);
  for (int w : {0, 1, 1}) pictures->On_Num(w);  // "120"
  for (int i = 0; i < 3; ++i) pictures->On_Num(2);  // round to "120" again
  auto* letters = lock<game::Letter_pass>("Root/LetterView");
  // An empty gate list leaves the letter lock with no condition but its text.
  letters->Prompt_information.clear();
  letters->num = "BAA";
  letters->On_Num(0);
  for (int i = 0; i < 4; ++i) letters->On_Num(1);  // round to "BAA" again
  run_for(1.0);
  EXPECT_EQ(count("chime"), 4);
  EXPECT_TRUE(active("Root/PictureReward"));
  EXPECT_TRUE(active("Root/LetterOpened"));
  EXPECT_EQ(errors(), 0) << "wheels that went round report nothing";
}

TEST_F(RotatingLocks, PictureLockPlaysItsOwnPressSound) {
  // The number selects which clip a press plays; with 7 the presses give "alt" in place of "tick".
  lock<game::Password>("Root/PictureView")->sounds = 7;
  clicks("Root/PictureView/Wheel1", 2);
  EXPECT_EQ(clips(), (std::vector<std::string>{"alt", "alt"}));
}

TEST_F(RotatingLocks, PictureResetRestartsBelowTheInitialValueWhileShowingTheFirstPicture) {
  struct Case {
    bool initial;
    int initial_value;
    int n_after_reset;
    int n_after_press;
    std::string shown_after_press;
  };
  // With Initial set the index returns to 0 and Initial_value is ignored, as the 5 shows.
  // Otherwise it becomes Initial_value - 1, so that the next press, which adds one, lands on
  // Initial_value: 3 gives 2, then p3. Until that press the wheel shows p0 in each case, so index
  // and picture may disagree.
  const std::vector<Case> cases = {
      {true, 5, 0, 1, "p1"},
      {false, 0, -1, 0, "p0"},  // -1 while p0 shows; the next press still shows p0
      {false, 3, 2, 3, "p3"},
  };
  auto* wheels = lock<game::Password>("Root/PictureView");
  for (const Case& c : cases) {
    wheels->Initial = c.initial;
    wheels->num[0].Initial_value = c.initial_value;
    // Four presses first move the wheel away from its start, so the reset has something to undo.
    clicks("Root/PictureView/Wheel0", 4);
    const engine::Color tint{0.5f, 0.5f, 0.5f, 1.0f};
    image("Root/PictureView/Wheel0")->color = tint;
    click("Root/PictureView/Back");
    EXPECT_EQ(wheels->num[0].n, c.n_after_reset);
    EXPECT_EQ(texture("Root/PictureView/Wheel0"), "p0");
    EXPECT_TRUE(engine::approx_equal(image("Root/PictureView/Wheel0")->color, tint))
        << "the reset leaves the tint";
    click("Root/PictureView/Wheel0");
    EXPECT_EQ(wheels->num[0].n, c.n_after_press);
    EXPECT_EQ(texture("Root/PictureView/Wheel0"), c.shown_after_press);
  }
}

TEST_F(RotatingLocks, PictureWheelOutsideItsListIsIgnoredOrStartedOver) {
  auto* wheels = lock<game::Password>("Root/PictureView");
  // An index past the wheels is logged before any sound is played, unlike the arrow lock's extra
  // arrow, which still clicks.
  wheels->On_Num(3);  // there are three wheels
  EXPECT_EQ(errors(), 1);
  EXPECT_TRUE(played().empty());

  // Index 20 cannot be stepped on from, so the press logs it and starts the wheel over at 0
  // instead of reading past the three pictures.
  wheels->num[1].n = 20;  // a first value beyond the wheel's three pictures
  click("Root/PictureView/Wheel1");
  EXPECT_EQ(errors(), 2);
  EXPECT_EQ(wheels->num[1].n, 0);
  EXPECT_EQ(texture("Root/PictureView/Wheel1"), "p0");
}

// ---- letter wheels ----

TEST_F(RotatingLocks, LetterWheelStepsThroughItsStrings) {
  struct Case {
    int presses;
    std::string shown;
  };
  // The wheel holds four strings, A to D, so the shown one is the press count modulo 4: six
  // presses end on index 2, "C".
  const std::vector<Case> cases = {{1, "B"}, {3, "D"}, {4, "A"}, {6, "C"}};
  auto* letters = lock<game::Letter_pass>("Root/LetterView");
  for (const Case& c : cases) {
    // Only the index is put back; the text of the previous case stays until the first press writes
    // the next string.
    letters->Le[0].number = 0;
    clear_sounds();
    clicks("Root/LetterView/Wheel0", c.presses);
    EXPECT_EQ(text("Root/LetterView/Wheel0"), c.shown) << c.presses << " presses";
    EXPECT_EQ(count("tick"), c.presses);
  }
}

TEST_F(RotatingLocks, LetterLockNeedsEveryGateAndReadsWhatTheWheelsShow) {
  auto* letters = lock<game::Letter_pass>("Root/LetterView");
  // The third wheel shows "D" without a press: its text counts, not its index.
  node("Root/LetterView/Wheel2")->get<engine::Text>()->text = "D";
  set_active("Root/LetterGate1", true);
  click("Root/LetterView/Wheel0");
  clicks("Root/LetterView/Wheel1", 2);  // "BCD" with one gate of two
  run_for(1.0);
  EXPECT_EQ(count("chime"), 0);
  // The index is still 0 although "D" is shown. A test of the answer that used indexes would read
  // "A" here and never match BCD.
  EXPECT_EQ(letters->Le[2].number, 0);

  set_active("Root/LetterGate2", true);
  // The four presses show D, A, B and C in turn. Only the last restores BCD, so just one chime
  // follows with both gates active.
  clicks("Root/LetterView/Wheel1", 4);  // round to "C" again
  expect_opening([&] {
    return active("Root/LetterOpened") && !active("Root/LetterView") && !active("Root/LetterClosed");
  });
}

TEST_F(RotatingLocks, LetterLockWithNoGatesOpensOnTheAnswerAlone) {
  auto* letters = lock<game::Letter_pass>("Root/LetterView");
  letters->Prompt_information.clear();
  // The wheels start on "A", so this answer needs a single press on the first wheel.
  letters->num = "BAA";
  click("Root/LetterView/Wheel0");
  expect_opening([&] { return active("Root/LetterOpened"); });
}

TEST_F(RotatingLocks, LetterResetShowsTheLockNameAndStepsOnFromNums) {
  struct Case {
    int nums;
    std::string next;
  };
  // After a reset the index stands at nums and the next press adds one, wrapping at four: 2 leads
  // to "D", 3 leads back to "A". The lock name is only displayed and has no place among the
  // strings.
  const std::vector<Case> cases = {{0, "B"}, {2, "D"}, {3, "A"}};  // 3 is the last index
  auto* letters = lock<game::Letter_pass>("Root/LetterView");
  letters->Lock_name = "?";
  for (const Case& c : cases) {
    for (auto& wheel : letters->Le) wheel.nums = c.nums;
    clicks("Root/LetterView/Wheel0", 2);
    click("Root/LetterView/Back");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(text("Root/LetterView/Wheel" + std::to_string(i)), "?");
    click("Root/LetterView/Wheel0");
    EXPECT_EQ(text("Root/LetterView/Wheel0"), c.next) << "nums " << c.nums;
  }
}

TEST_F(RotatingLocks, LetterWheelOutsideItsListIsIgnored) {
  auto* letters = lock<game::Letter_pass>("Root/LetterView");
  letters->On_Num(-1);
  EXPECT_EQ(errors(), 1);
  EXPECT_TRUE(played().empty());
  // With no strings there is nothing to step to and no length to wrap by. The press must be logged
  // and leave the shown text as it was.
  letters->Le[0].Letter_num.clear();  // a wheel with no strings at all
  letters->On_Num(0);
  EXPECT_EQ(errors(), 2);
  EXPECT_EQ(text("Root/LetterView/Wheel0"), "A");
}

// ---- digit disks ----

TEST_F(RotatingLocks, DiskTurnsRunThroughTenOffsetsAndShowTheirDigits) {
  struct Case {
    int turns;
    int offset;
    std::string pos0;
    std::string pos1;
    std::string pos9;
  };
  // The offset falls by one per turn and returns to 0 on the tenth instead of reaching -10.
  // Position j shows the digit (j + offset) modulo 10: at offset -2, position 0 shows 8, position
  // 1 shows 9 and position 9 shows 7.
  const std::vector<Case> cases = {
      {1, -1, "_9", "_0", "_8"},
      {2, -2, "_8", "_9", "_7"},
      {9, -9, "_1", "_2", "_0"},
      {10, 0, "_0", "_1", "_9"},
  };
  auto* disks = lock<game::Password_lock>("Root/DiskView");
  for (const Case& c : cases) {
    disks->Onback();
    clear_sounds();
    clicks("Root/DiskView/Turn0", c.turns);
    EXPECT_EQ(disks->Disk[0].num, c.offset) << c.turns << " turns";
    EXPECT_EQ(texture("Root/DiskView/Disk0/Pos0"), c.pos0);
    EXPECT_EQ(texture("Root/DiskView/Disk0/Pos1"), c.pos1);
    EXPECT_EQ(texture("Root/DiskView/Disk0/Pos9"), c.pos9);
    EXPECT_EQ(texture("Root/DiskView/Disk1/Pos0"), "_0") << "the other disk stays";
    EXPECT_EQ(count("tick"), c.turns);
    // The digits are the shared resources, which other parts compare by identity.
    EXPECT_EQ(image("Root/DiskView/Disk0/Pos0")->texture,
              te_.engine->resources().texture("mate1/" + c.pos0));
  }
  EXPECT_EQ(errors(), 0) << "a disk that goes round is no misuse";
}

// The open control arms the lock even while the disks stand wrong, and the arming survives turns
// that do not complete the answer, such as the first turn of disk 1.
TEST_F(RotatingLocks, DiskLockArmedEarlyOpensOnTheTurnThatCompletesIt) {
  set_active("Root/DiskGate", true);
  click("Root/DiskView/OpenControl");
  EXPECT_TRUE(played().empty()) << "the open control makes no sound";
  click("Root/DiskView/Turn0");   // -1: at its target
  clicks("Root/DiskView/Turn1", 2);  // -2: at its target, and still armed
  expect_opening([&] { return active("Root/DiskOpened") && !active("Root/DiskClosed"); });
  EXPECT_TRUE(active("Root/DiskView")) << "the disk lock keeps its view";
}

TEST_F(RotatingLocks, DiskLockOpenControlOpensWhenTheDisksStandRight) {
  set_active("Root/DiskGate", true);
  click("Root/DiskView/Turn0");
  clicks("Root/DiskView/Turn1", 2);
  run_for(1.0);
  EXPECT_EQ(count("chime"), 0) << "not armed yet";
  click("Root/DiskView/OpenControl");
  // The open control is silent, so the usual helper, which measures from the last click, cannot be
  // used. The waits count from the control itself: nothing at 0.29 s, chime and node change both
  // done by 0.74 s.
  clear_sounds();
  run_for(0.29);
  EXPECT_EQ(count("chime"), 0);
  run_for(0.45);
  EXPECT_EQ(count("chime"), 1);
  EXPECT_TRUE(active("Root/DiskOpened"));
}

TEST_F(RotatingLocks, DiskLockNeverOpensBeforeAnyTurnEvenWithEveryTargetAtZero) {
  auto* disks = lock<game::Password_lock>("Root/DiskView");
  // The disks now match their targets from the start, so the open control alone must not be
  // enough: a turn has to come first.
  for (auto& d : disks->Disk) d.n = 0;
  set_active("Root/DiskGate", true);
  click("Root/DiskView/OpenControl");
  run_for(1.0);
  EXPECT_EQ(count("chime"), 0);
  EXPECT_TRUE(disks->armed()) << "stays armed for the first completing turn";
  // Nine turns leave disk 0 off its target and the tenth brings it back to 0. Disk 1 counts as
  // standing right although it was never turned.
  clicks("Root/DiskView/Turn0", 10);  // round to 0: both disks at target
  run_for(1.0);
  EXPECT_EQ(count("chime"), 1);
}

TEST_F(RotatingLocks, DiskLockStartsOneOpeningPerPressOfTheOpenControl) {
  auto* disks = lock<game::Password_lock>("Root/DiskView");
  set_active("Root/DiskGate", true);
  click("Root/DiskView/OpenControl");
  click("Root/DiskView/Turn0");
  clicks("Root/DiskView/Turn1", 2);
  EXPECT_FALSE(disks->armed()) << "disarmed when the opening starts";
  // Ten turns bring disk 0 back to -1 and so form the answer a second time. The lock is disarmed
  // by then, so no second opening starts.
  clicks("Root/DiskView/Turn0", 10);  // leaves and re-forms the answer
  run_for(1.0);
  EXPECT_EQ(count("chime"), 1);

  click("Root/DiskView/OpenControl");  // armed again, at the answer: opens again
  run_for(1.0);
  EXPECT_EQ(count("chime"), 2);
}

TEST_F(RotatingLocks, DiskResetShowsTheDigitsInOrderAndDisarms) {
  auto* disks = lock<game::Password_lock>("Root/DiskView");
  set_active("Root/DiskGate", true);
  click("Root/DiskView/OpenControl");
  // This leaves offsets -3 and -1, both off their targets of -1 and -2, with the lock still armed
  // when the reset comes.
  clicks("Root/DiskView/Turn0", 3);
  click("Root/DiskView/Turn1");
  click("Root/DiskView/Back");
  EXPECT_FALSE(disks->armed());
  EXPECT_EQ(disks->disks_at_target(), 0);
  for (int j = 0; j < 10; ++j) {
    EXPECT_EQ(texture("Root/DiskView/Disk0/Pos" + std::to_string(j)), "_" + std::to_string(j));
  }
  EXPECT_EQ(disks->Disk[0].num, 0);
  EXPECT_EQ(disks->Disk[1].num, 0);
  // The right arrangement is formed afresh with the gate active, so the missing chime can only
  // come from the lost arming.
  click("Root/DiskView/Turn0");
  clicks("Root/DiskView/Turn1", 2);
  run_for(1.0);
  EXPECT_EQ(count("chime"), 0) << "the reset disarmed the lock";
}

TEST_F(RotatingLocks, DiskWiringFaultsAreLoggedAndSkipped) {
  auto* disks = lock<game::Password_lock>("Root/DiskView");
  disks->OnRight_left(2);
  EXPECT_EQ(errors(), 1);
  EXPECT_TRUE(played().empty());

  // The turn is still carried out on the four positions left: offset -1 puts 9 at position 0.
  // Position 5 keeps its old picture, and the short list is logged once.
  disks->Disk[1].number.resize(4);  // a disk with four positions
  disks->OnRight_left(1);
  EXPECT_EQ(errors(), 2);
  EXPECT_EQ(texture("Root/DiskView/Disk1/Pos0"), "_9");
  EXPECT_EQ(texture("Root/DiskView/Disk1/Pos5"), "_5") << "positions the disk lost are not touched";
}

// ---- light-up symbols ----

TEST_F(RotatingLocks, SymbolPressLightsItAndCountsZeroToSeven) {
  auto* symbols = lock<game::MyPassword>("Root/SymbolView");
  EXPECT_TRUE(engine::approx_equal(image("Root/SymbolView/Symbol1")->color, engine::Color::clear()));
  click("Root/SymbolView/Symbol1");
  EXPECT_TRUE(engine::approx_equal(image("Root/SymbolView/Symbol1")->color, engine::Color::white()));
  EXPECT_TRUE(engine::approx_equal(image("Root/SymbolView/Symbol0")->color, engine::Color::clear()));
  // With the press above these make eight, which takes the counter past 7 and back to 0. The
  // symbol's colour does not depend on the count: one press is enough to light it.
  clicks("Root/SymbolView/Symbol1", 7);
  EXPECT_EQ(symbols->myNumbers[1].number, 0) << "eight presses: 1 ... 7, then 0";
  EXPECT_TRUE(played().empty());
  EXPECT_EQ(errors(), 0) << "pressing a listed symbol round is no misuse";
  symbols->Onbutclick(3);
  EXPECT_EQ(errors(), 1);
}

TEST_F(RotatingLocks, SymbolsGoOutAgainOnBack) {
  auto* symbols = lock<game::MyPassword>("Root/SymbolView");
  clicks("Root/SymbolView/Symbol1", 3);
  click("Root/SymbolView/Symbol0");
  // Going back clears both the colours and the counters, so the next press lights a symbol as if
  // it were the first.
  symbols->Onback();
  for (const char* path : {"Root/SymbolView/Symbol0", "Root/SymbolView/Symbol1"}) {
    EXPECT_TRUE(engine::approx_equal(image(path)->color, engine::Color::clear())) << path;
  }
  EXPECT_EQ(symbols->myNumbers[1].number, 0);
  click("Root/SymbolView/Symbol1");
  EXPECT_TRUE(engine::approx_equal(image("Root/SymbolView/Symbol1")->color, engine::Color::white()));
}

}  // namespace
