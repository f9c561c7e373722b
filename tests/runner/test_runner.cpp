// Tests of the headless runner: parsing, every expect form, the virtual clock, relaunch,
// the dump, real clicks, exit codes. Needs the app library, its fixture and `escape`.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/app_session.h"
#include "app/dump.h"
#include "app/options.h"
#include "app/runner.h"
#include "engine/elements.h"
#include "engine/files.h"
#include "engine/node.h"
#include "engine/prefs.h"
#include "game/classes.h"
#include "support/test_engine.h"
#include "support/test_session.h"

namespace {

// Tests the runner at three depths: its parsers as plain functions, scripts played on a live
// AppSession inside the test process, and the built program started through a shell. RunnerTest
// launches a session on the fixture scene for each test, and its run method hands one script to a
// new Runner. Nodes, preferences and played sounds belong to the session, so they carry over from
// one run to the next within a test. The exit codes keep two failures apart: kExitUsage for a
// script that cannot be carried out, kExitFailed for an expectation that does not hold.
const char* kRunnerAssets = ESCAPE_SOURCE_DIR "/tests/fixtures/runner/assets";

// The fixture scene "start": a lamp (hidden until the switch is clicked), a
// switch that shows it and plays "ding", a hidden button, a button covered by
// another one, a disabled button and a label.
class RunnerTest : public ::testing::Test {
 protected:
  // The members are built before SetUp runs, so the data folder's path is ready for the launch.
  void SetUp() override { session_ = testing_support::launch_session(kRunnerAssets, "start", data_dir_); }
  // Ends the session while `folder_` still exists, since the members are destroyed only after
  // TearDown.
  void TearDown() override { session_.reset(); }

  // Runs a script on the session; its output lands in out_ and err_.
  int run(const std::string& script) {
    // Emptied first, so that after a call both streams hold the output of that script alone.
    out_.str("");
    err_.str("");
    // Every call gets its own Runner, so line numbers start at 1 again, and reports carry the name
    // `t.script`.
    app::Runner runner(*session_, "t.script", out_, err_);
    return runner.run_text(script);
  }

  // Asked of the session at each call, so that no test needs to hold an engine reference across a
  // `relaunch`.
  engine::Engine& engine() { return session_->engine(); }

  testing_support::TempFolder folder_{"escape-runner"};
  // Refers to the path inside `folder_`, so `folder_` must stay declared above it: members are
  // initialised in the order of declaration.
  const std::string& data_dir_ = folder_.path();
  std::unique_ptr<app::AppSession> session_;
  std::ostringstream out_;
  std::ostringstream err_;
};

// ---- parsing ----

TEST(RunnerParse, SplitsWordsWithQuotesEscapesAndComments) {
  struct Case {
    std::string line;
    std::vector<std::string> words;
  };
  // In the raw strings the backslashes reach the parser as written, so `\n` goes in as two
  // characters and comes out as a line break. A `#` ends the line even when glued to a word, but
  // not inside quotes, and `""` gives an empty word where an empty line gives none.
  const std::vector<Case> cases = {
      {"click Root/Desk/Drawer", {"click", "Root/Desk/Drawer"}},
      {"  \twait   0.5  \r", {"wait", "0.5"}},
      {"# a whole comment", {}},
      {"", {}},
      {"frames 3 # three frames", {"frames", "3"}},
      {"frames 3# glued comment", {"frames", "3"}},
      {R"(expect text Root/Label "Say \"hi\"")", {"expect", "text", "Root/Label", "Say \"hi\""}},
      {R"(log "back\\slash" "a # not a comment")", {"log", "back\\slash", "a # not a comment"}},
      {R"(expect text A "two\nlines")", {"expect", "text", "A", "two\nlines"}},
      {R"(expect text A "")", {"expect", "text", "A", ""}},
      {R"(click "Root/Name with spaces")", {"click", "Root/Name with spaces"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> words;
    std::string error;
    EXPECT_TRUE(app::split_words(c.line, words, error)) << c.line << ": " << error;
    // Compares the whole list, so a dropped empty word or an extra one at the end of the line
    // fails as well.
    EXPECT_EQ(words, c.words) << c.line;
  }
}

TEST(RunnerParse, RejectsBadStrings) {
  struct Case {
    std::string line;
    std::string error_part;
  };
  // A quote may only open at the start of a word, and its closing partner must be followed by a
  // blank or the end of the line. The second case stops right after a backslash, which leaves the
  // string open.
  const std::vector<Case> cases = {
      {R"(log "open)", "unterminated"},
      {R"(log "ends in a backslash\)", "unterminated"},
      {R"(log "bad \t escape")", "unknown escape \\t"},
      {R"(log ab"cd")", "quote inside a word"},
      {R"(log "ab"cd)", "followed by a blank"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> words;
    std::string error;
    EXPECT_FALSE(app::split_words(c.line, words, error)) << c.line;
    EXPECT_NE(error.find(c.error_part), std::string::npos) << c.line << " gave: " << error;
  }
}

TEST(RunnerParse, KeepsLineNumbersOfCommands) {
  std::vector<app::ScriptCommand> commands;
  app::ScriptError error;
  ASSERT_TRUE(app::parse_script("#! scene level\n\nclick A\r\n  # note\nwait 1\nexpect scene x", commands,
                                error))
      << error.message;
  // Fatal, because the checks below index the list.
  ASSERT_EQ(commands.size(), 3u);
  EXPECT_EQ(commands[0].line, 3);
  // The carriage return before the line break must not end up in the path.
  EXPECT_EQ(commands[0].words, (std::vector<std::string>{"click", "A"}));
  EXPECT_EQ(commands[1].line, 5);
  EXPECT_EQ(commands[2].line, 6);
}

TEST(RunnerParse, ReportsEveryKindOfBadCommandWithItsLine) {
  struct Case {
    std::string script;
    int line;
    std::string error_part;
  };
  // All of these are found without a session, from the words alone: the command's name, the number
  // of arguments and the form of each. Whether a path names a real node cannot be known here and
  // is found only while running. `nan` is refused although common number parsers accept it.
  const std::vector<Case> cases = {
      {"frames 1\nclik A", 2, "unknown command \"clik\""},
      {"click", 1, "usage: click PATH"},
      {"click A B", 1, "usage: click PATH"},
      {"wait soon", 1, "SECONDS must be a number"},
      {"wait -1", 1, "SECONDS must be a number >= 0"},
      {"wait nan", 1, "SECONDS must be a number"},
      {"frames 1.5", 1, "N must be a whole number"},
      {"tap 10", 1, "usage: tap X Y"},
      {"tap 10 y", 1, "X and Y must be numbers"},
      {"offline maybe", 1, "expected on or off"},
      {"screen 0 100", 1, "W and H must be numbers >= 1"},
      {"pause now", 1, "usage: pause"},
      {"\n\nexpect", 3, "expect needs a form"},
      {"expect visible A true", 1, "unknown expect form \"visible\""},
      {"expect active A yes", 1, "must be true or false"},
      {"expect tint A 1 1 1", 1, "usage: expect tint PATH R G B A"},
      {"expect tint A 1 1 x 1", 1, "R G B A must be numbers"},
      {"expect file F there", 1, "expected exists or absent"},
      {"expect sound ding twice", 1, "TIMES must be a whole number"},
      {"expect text A \"unclosed", 1, "unterminated"},
      {"timescale 1", 1, "unknown command \"timescale\" (did you mean \"time-scale\"?)"},
      {"expect parnet A B", 1, "unknown expect form \"parnet\" (did you mean \"parent\"?)"},
      {"time-scale fast", 1, "X must be a number >= 0"},
      {"time-scale -1", 1, "X must be a number >= 0"},
      {"set-key level", 1, "usage: set-key KEY VALUE"},
      {"expect log-count warning 1", 1, "the level must be info, error or any"},
      {"expect child-index A first", 1, "N must be a whole number"},
      {"expect file-bytes F -1", 1, "N must be a whole number >= 0"},
      {"expect field A rect..x 1", 1, "has an empty step"},
      {"expect dumped \"\" 1", 1, "must not be empty"},
      {"expect file-json F a", 1, "usage: expect file-json NAME FIELD VALUE"},
  };
  for (const Case& c : cases) {
    std::vector<app::ScriptCommand> commands;
    app::ScriptError error;
    EXPECT_FALSE(app::parse_script(c.script, commands, error)) << c.script;
    EXPECT_EQ(error.line, c.line) << c.script;
    EXPECT_NE(error.message.find(c.error_part), std::string::npos) << c.script << " gave: " << error.message;
  }
}

TEST_F(RunnerTest, ScriptErrorStopsBeforeAnythingRuns) {
  // The typo on line 3 is found before the click on line 1 happens.
  EXPECT_EQ(run("click Root/Switch\nframes 1\nfrmes 2"), app::kExitUsage);
  EXPECT_EQ(err_.str(), "t.script:3: unknown command \"frmes\" (did you mean \"frames\"?)\n");
  // A lamp that is still off proves that the click, though valid, was never made.
  EXPECT_FALSE(engine().tree().find("Root/Lamp")->active_self());
}

// ---- expect forms ----

// The state every expect below is checked against: the switch clicked once
// (lamp shown, "ding" played), two preference keys, a file and a log line.
class ExpectTest : public RunnerTest {
 protected:
  void SetUp() override {
    RunnerTest::SetUp();
    // A fatal failure in the base SetUp ends only that function. Without this check the lines
    // below would go on to use a session that may not have started.
    if (HasFatalFailure()) return;
    // Besides showing the lamp and playing the sound, this sets the clicked state that the
    // expected values in both tables rely on.
    ASSERT_EQ(run("click Root/Switch"), app::kExitOk) << err_.str();
    // One whole number and one string, because `expect key` reports the two differently: `got 2`
    // but `got the string "Ann"`.
    engine().prefs().set_int("level", 2);
    engine().prefs().set_string("name", "Ann");
    // A single byte, which is the size that the `file-bytes` expectations name.
    ASSERT_TRUE(engine::write_file_atomic(data_dir_ + "/note.txt", "x"));
    // Holds a list inside an object and a plain string, so that paths can step through keys and
    // positions, as `a.b.1` does to reach 2.5.
    ASSERT_TRUE(engine::write_file_atomic(data_dir_ + "/state.json", R"({"a": {"b": [1, 2.5]}, "s": "hi"})"));
    engine().log().info("hello from the game");
    // The only line with `boom`, and at level error, so a count of it gives 1 for `error` and
    // `any` and 0 for `info`.
    engine().log().error("boom");
  }
};

TEST_F(ExpectTest, EveryFormPassesOnTheRightState) {
  // A texture may be named with its folder or without it. A value for `file-json` may be JSON such
  // as `[1,2.5]` or a bare word such as `hi`, and the path `.` means the whole document. Positions
  // count from 0: the label follows Lamp, Switch, Hidden, Under, Over and Off, which makes it 6,
  // while `nodes.2` is the lamp because Speaker and Root come first.
  const std::vector<std::string> lines = {
      "expect active Root/Lamp true",
      "expect active Root/Hidden false",
      "expect active Root/Hidden/Knob true",
      "expect shown Root/Hidden/Knob false",
      "expect shown Root/Lamp true",
      "expect texture Root/Lamp lamp",
      "expect texture Root/Lamp mate1/lamp",
      "expect texture Root/Over bar",
      "expect tint Root/Lamp 1 1 0.5 1",
      "expect tint Root/Switch 1 1 1 1",
      R"(expect text Root/Label "Say \"hi\"")",
      "expect enabled Root/Off false",
      "expect enabled Root/Switch true",
      "expect key level 2",
      "expect key name Ann",
      "expect no-key missing",
      "expect file note.txt exists",
      "expect file ArchiveFile.Json absent",
      "expect sound ding",
      "expect sound ding 1",
      "expect no-sound buzz",
      "expect scene start",
      "expect log \"hello from\"",
      "expect parent Root/Lamp Root",
      "expect parent Root none",
      "expect child-index Root/Lamp 0",
      "expect child-index Root/Label 6",
      "expect child-index Root 1",  // the second of the tree's roots
      "expect log-count error 1 boom",
      "expect log-count info 0 boom",
      "expect log-count any 1 boom",
      "expect log-count info 1 \"hello from\"",
      "expect file-bytes note.txt 1",
      "expect file-json state.json a.b.1 2.5",
      "expect file-json state.json a.b [1,2.5]",
      "expect file-json state.json s hi",
      R"(expect file-json state.json . "{\"a\": {\"b\": [1, 2.5]}, \"s\": \"hi\"}")",
      "expect field Root/Lamp rect [1,1]",
      "expect field Root/Lamp position [-6,3,0]",
      "expect field Root/Lamp components.Image.color [1,1,0.5,1]",
      "expect field Root/Off components.Button.enabled false",
      "expect field Speaker muted false",
      // Eight characters of the runner's 16-unit advance at size 32, one 38.4-unit line.
      "expect field Root/Label text_bounds [-64,-19.2,64,19.2]",
      "expect dumped time.scale 1",
      "expect dumped prefs.name Ann",
      "expect dumped nodes.2.path Root/Lamp",
      "expect dumped sounds.0.clip ding",
  };
  for (const std::string& line : lines) {
    // One run per line, so that a failing line neither hides the later ones nor needs a line
    // number to be found.
    EXPECT_EQ(run(line), app::kExitOk) << line << "\n" << err_.str();
    EXPECT_EQ(err_.str(), "") << line << ": an expectation that holds says nothing";
  }
}

TEST_F(ExpectTest, EveryFormFailsWithWhatWasExpectedAndWhatIs) {
  struct Case {
    std::string line;
    std::string message;  // after "t.script:1: expect failed: "
  };
  // Each message repeats the claim and then gives the actual state. A texture asked for with a
  // folder is answered with its folder, and one asked for without is answered by its short name. A
  // tint that is off by 0.0001 in one channel already fails. Close misspellings such as `Lmap` get
  // a suggestion, while `Nope` resembles no node and gets none.
  const std::vector<Case> cases = {
      {"expect active Root/Lamp false", "Root/Lamp active false, got true"},
      {"expect active Root/Nope true", "Root/Nope active true, got no node at Root/Nope"},
      {"expect shown Root/Hidden/Knob true", "Root/Hidden/Knob shown true, got false"},
      {"expect texture Root/Lamp bar", "Root/Lamp texture bar, got lamp"},
      {"expect texture Root/Lamp UI/lamp", "Root/Lamp texture UI/lamp, got mate1/lamp"},
      {"expect texture Root/Switch none", "Root/Switch texture none, got lamp"},
      {"expect texture Root/Under none", "Root/Under texture none, got no image"},
      {"expect tint Root/Lamp 1 1 1 1", "Root/Lamp tint 1 1 1 1, got 1 1 0.5 1"},
      {"expect tint Root/Lamp 1 1 0.5001 1", "Root/Lamp tint 1 1 0.5001 1, got 1 1 0.5 1"},
      {"expect text Root/Label Bye", "Root/Label text \"Bye\", got \"Say \"hi\"\""},
      {"expect text Root/Lamp Bye", "Root/Lamp text \"Bye\", got no text"},
      {"expect enabled Root/Off true", "Root/Off enabled true, got false"},
      {"expect enabled Root/Lamp true", "Root/Lamp enabled true, got no button"},
      {"expect key level 3", "key level 3, got 2"},
      {"expect key level two", "key level two, got 2"},
      {"expect key name Bob", "key name Bob, got the string \"Ann\""},
      {"expect key nope 0", "key nope 0, got no key"},
      {"expect no-key level", "no key level, got 2"},
      {"expect no-key name", "no key name, got \"Ann\""},
      {"expect file note.txt absent", "file note.txt absent, got exists"},
      {"expect file ArchiveFile.Json exists", "file ArchiveFile.Json exists, got absent"},
      {"expect sound buzz", "sound buzz played, got not played"},
      {"expect sound ding 2", "sound ding played 2 times, got played once"},
      {"expect sound ding 0", "sound ding played 0 times, got played once"},
      {"expect no-sound ding", "no sound ding, got played once"},
      {"expect scene level", "scene level, got start"},
      {"expect log \"not in the log\"", "a log line containing \"not in the log\", got none"},
      {"expect parent Root/Lamp Speaker", "Root/Lamp parent Speaker, got Root"},
      {"expect parent Root Speaker", "Root parent Speaker, got none"},
      {"expect parent Root/Lmap Root", "Root/Lmap parent Root, got no node at Root/Lmap (did you mean \"Root/Lamp\"?)"},
      {"expect child-index Root/Lamp 1", "Root/Lamp child-index 1, got 0"},
      {"expect log-count error 2 boom", "2 log lines at level error containing \"boom\", got 1"},
      {"expect log-count info 1 boom", "1 log lines at level info containing \"boom\", got 0"},
      {"expect file-bytes note.txt 2", "file note.txt of 2 bytes, got 1 bytes"},
      {"expect file-bytes nope.txt 0", "file nope.txt of 0 bytes, got no such file"},
      {"expect file-json state.json a.b.1 2.6", "file state.json a.b.1 2.6, got 2.5"},
      {"expect file-json state.json s \"\\\"ho\\\"\"", "file state.json s \"ho\", got \"hi\""},
      {"expect file-json state.json a.zzz 1", "file state.json a.zzz 1, got no field \"zzz\" in a (it has b)"},
      {"expect file-json state.json a.b.2 1", "file state.json a.b.2 1, got no item \"2\" in a.b, a list of 2"},
      {"expect file-json state.json s.t 1", "file state.json s.t 1, got no field \"t\" in s, which is \"hi\""},
      {"expect field Root/Lamp rect [2,1]", "Root/Lamp field rect [2,1], got [1.0,1.0]"},
      {"expect field Root/Lamp rotaton 0", "Root/Lamp field rotaton 0, got no field \"rotaton\" in the document (did you mean \"rotation\"?)"},
      {"expect dumped time.scale 2", "dumped time.scale 2, got 1.0"},
      {"expect dumped nodes.99.path x", "dumped nodes.99.path x, got no item \"99\" in nodes, a list of 11"},
  };
  for (const Case& c : cases) {
    // A missing node counts as a failed expectation here, unlike in `click`, where an unknown path
    // is a usage error.
    EXPECT_EQ(run(c.line), app::kExitFailed) << c.line;
    // The complete stderr is compared, so a second message, or a different line number, fails the
    // case.
    EXPECT_EQ(err_.str(), "t.script:1: expect failed: " + c.message + "\n") << c.line;
  }
}

TEST_F(ExpectTest, FailureStopsTheRunAtItsLine) {
  EXPECT_EQ(run("log one\nexpect scene other\nlog two"), app::kExitFailed);
  // `two` is missing because a failed expectation ends the script; output from before the failure
  // is kept.
  EXPECT_EQ(out_.str(), "one\n");
  EXPECT_EQ(err_.str(), "t.script:2: expect failed: scene other, got start\n");
}

TEST_F(ExpectTest, ClearSoundsForgetsWhatWasPlayed) {
  // SetUp has already played `ding` once. Without the clearing, the two clicks would bring the
  // count to 3 instead of 2.
  EXPECT_EQ(run("clear-sounds\nexpect no-sound ding\nclick Root/Switch\nclick Root/Switch\nexpect sound ding 2"),
            app::kExitOk)
      << err_.str();
}

// ---- clicks ----

TEST_F(RunnerTest, ClickIsARealPointerClick) {
  struct Case {
    std::string script;
    std::string report;  // on stderr; the run still succeeds
  };
  // A click that no button takes is reported but is no failure, so the expectations after it still
  // run. In the covered case `Root/Over` really is pressed: the switch, enabled until then, ends
  // up disabled. The icon case clears the sounds first because a relaunch does not forget those
  // already played.
  const std::vector<Case> cases = {
      // The hidden button would hide the lamp again, the covered one too.
      // When no button takes it, the report says why.
      {"click Root/Hidden\nexpect active Root/Lamp true",
       "t.script:1: click Root/Hidden: no button took the click: the node is hidden\n"},
      {"click Root/Hidden/Knob\nexpect active Root/Lamp true",
       "t.script:1: click Root/Hidden/Knob: no button took the click: the node is hidden (Root/Hidden is off)\n"},
      {"click Root/Off\nexpect active Root/Lamp true",
       "t.script:1: click Root/Off: no button took the click: its button is disabled\n"},
      {"click Root/Label\nexpect active Root/Lamp true",
       "t.script:1: click Root/Label: no button took the click: neither the node nor a node above it has a button\n"},
      {"click Root/Under\nexpect active Root/Lamp true\nexpect enabled Root/Switch false",
       "t.script:1: click Root/Under: taken by Root/Over\n"},
      // An icon without a button passes its click to the button it sits on.
      {"clear-sounds\nclick Root/Switch/Icon\nexpect sound ding 1", ""},
  };
  for (const Case& c : cases) {
    // Starts each case from a fresh scene with the lamp on, so a click that wrongly reached the
    // hidden or the covered button would show as a lamp gone dark.
    ASSERT_EQ(run("relaunch\nclick Root/Switch\nexpect active Root/Lamp true"), app::kExitOk) << err_.str();
    EXPECT_EQ(run(c.script), app::kExitOk) << c.script << "\n" << err_.str();
    // An empty report is checked as strictly as the others: a click that arrives says nothing.
    EXPECT_EQ(err_.str(), c.report) << c.script;
  }
}

TEST_F(RunnerTest, ClickOnAnUnknownPathIsAScriptError) {
  // Reported as a usage error because the script names something that does not exist. It can only
  // be found during the run, since the parser does not know the scene.
  EXPECT_EQ(run("click Root/Nope"), app::kExitUsage);
  EXPECT_EQ(err_.str(), "t.script:1: click: no node at Root/Nope\n");
  // A slip names what was probably meant, at any depth.
  EXPECT_EQ(run("click Root/Swich"), app::kExitUsage);
  EXPECT_EQ(err_.str(), "t.script:1: click: no node at Root/Swich (did you mean \"Root/Switch\"?)\n");
  // The slip is in the last part of the path here, and the suggestion still gives the full path,
  // ready to paste into the script.
  EXPECT_EQ(run("click Root/Switch/Icno"), app::kExitUsage);
  EXPECT_EQ(err_.str(), "t.script:1: click: no node at Root/Switch/Icno (did you mean \"Root/Switch/Icon\"?)\n");
}

TEST_F(RunnerTest, TapHitsWhatIsUnderThePixel) {
  // `tap` takes pixels, so the switch's place in the scene is converted to its place on the screen
  // first.
  const engine::Vec2 at = engine().screen_position(*engine().tree().find("Root/Switch"));
  // The tap at 1 1 comes first and must leave the lamp off. Only then does the tap on the switch
  // show that the pixel decides what is hit.
  EXPECT_EQ(run("tap 1 1\nexpect active Root/Lamp false\ntap " + std::to_string(at.x) + " " +
                std::to_string(at.y) + "\nexpect active Root/Lamp true"),
            app::kExitOk)
      << err_.str();
}

// ---- time ----

TEST_F(RunnerTest, WaitLandsExactlyOnTheVirtualClock) {
  // Counted from here, so frames already run during the launch do not matter.
  const std::int64_t frames0 = engine().time().frame_count;
  ASSERT_EQ(run("wait 0.3"), app::kExitOk) << err_.str();
  // Exact equality of doubles is intended: the wait must end on its target, not on a sum of frame
  // lengths that comes close to it.
  EXPECT_EQ(session_->clock().now(), 0.3);
  // At 60 frames a second, 0.3 s is 18 frames.
  EXPECT_EQ(engine().time().frame_count - frames0, 18);  // 0.3 s is a whole number of frames

  ASSERT_EQ(run("wait 1.005"), app::kExitOk);
  // The sum is written the way the clock is expected to reach it, wait by wait, because 1.305 as a
  // literal may be a slightly different double.
  EXPECT_EQ(session_->clock().now(), 0.3 + 1.005);
  EXPECT_EQ(engine().time().frame_count - frames0, 18 + 61);  // 60 frames, then 0.005 s
  // Game time gets a small tolerance, while the clock above must match to the last bit.
  EXPECT_NEAR(engine().time().game_time, 1.305, 1e-9);

  // A long wait does not drift: each frame aims at a fixed target.
  ASSERT_EQ(run("wait 100"), app::kExitOk);
  EXPECT_EQ(session_->clock().now(), 0.3 + 1.005 + 100.0);
  // 100 s at 60 frames a second adds 6000 frames, and no further one to make up for rounding.
  EXPECT_EQ(engine().time().frame_count - frames0, 18 + 61 + 6000);

  // A wait of 0 runs no frame, so only the 4 asked for are added.
  ASSERT_EQ(run("wait 0\nframes 4"), app::kExitOk);
  EXPECT_EQ(engine().time().frame_count - frames0, 18 + 61 + 6000 + 4);
}

TEST_F(RunnerTest, TimeScaleAndSetKeyChangeWhatTheGameReads) {
  // At half speed one second of waiting moves game time by 0.5 and real time by 1. A value that
  // reads as a whole number is stored as an integer, anything else as a string, so a script needs
  // no command per type.
  ASSERT_EQ(run("time-scale 0.5\nwait 1\nset-key level 5\nset-key name \"Ann Lee\"\nset-key big 99999999999"),
            app::kExitOk)
      << err_.str();
  EXPECT_FLOAT_EQ(engine().time().time_scale, 0.5f);
  EXPECT_NEAR(engine().time().game_time, 0.5, 1e-9);
  EXPECT_NEAR(engine().time().real_time, 1.0, 1e-9);
  EXPECT_EQ(engine().prefs().get_int("level"), 5);
  EXPECT_EQ(engine().prefs().get_string("name"), "Ann Lee");
  // Too big for the store's integers: kept as the text it is.
  EXPECT_EQ(engine().prefs().get_string("big"), "99999999999");
  {
    // On disk at once, as after a press: a second reader of the store sees it.
    engine::Prefs reader;
    // Opens the store's file a second time while the engine still has it open. The braces end this
    // reader before the next script runs.
    ASSERT_TRUE(reader.open(data_dir_ + "/prefs.sqlite"));
    EXPECT_EQ(reader.get_int("level"), 5);
  }

  // A stopped clock: frames run, game time does not move.
  ASSERT_EQ(run("time-scale 0\nwait 2\nexpect dumped time.game 0.5\nexpect dumped time.scale 0"), app::kExitOk)
      << err_.str();
}

TEST_F(RunnerTest, PausedAppRunsNoFramesButRealTimeGoesOn) {
  const std::int64_t frames0 = engine().time().frame_count;
  // Paused, a wait of 5 s still moves the clock but runs none of the 300 frames it would otherwise
  // bring.
  ASSERT_EQ(run("pause\nwait 5"), app::kExitOk) << err_.str();
  EXPECT_EQ(engine().time().frame_count, frames0);
  EXPECT_EQ(session_->clock().now(), 5.0);

  // Each of these needs a running app, or an app that is not paused yet. `wait` is not among them,
  // since it is how time passes during a pause.
  const std::vector<std::pair<std::string, std::string>> refused = {
      {"click Root/Switch", "click: the app is paused (resume first)"},
      {"tap 1 1", "tap: the app is paused (resume first)"},
      {"frames 1", "frames: the app is paused (resume first)"},
      {"pause", "pause: the app is paused already"},
  };
  for (const auto& [line, message] : refused) {
    // The app stays paused through the whole loop, because a refused command changes nothing. Each
    // line therefore meets the same state.
    EXPECT_EQ(run(line), app::kExitUsage) << line;
    EXPECT_EQ(err_.str(), "t.script:1: " + message + "\n");
  }
  ASSERT_EQ(run("resume\nframes 1"), app::kExitOk) << err_.str();
  // Exactly one more frame: the 5 s spent paused are not made up for after the resume.
  EXPECT_EQ(engine().time().frame_count, frames0 + 1);
  // Resuming twice is refused just as pausing twice is, so a script that has lost track of the
  // state hears about it.
  EXPECT_EQ(run("resume"), app::kExitUsage);
  EXPECT_EQ(err_.str(), "t.script:1: resume: the app is not paused\n");
}

// ---- relaunch ----

TEST_F(RunnerTest, RelaunchKeepsTheDataFolderAndTheStore) {
  engine().prefs().set_int("level", 7);
  engine().prefs().set_string("name", "Ann");
  ASSERT_TRUE(engine::write_file_atomic(data_dir_ + "/ArchiveFile.Json", "{}"));
  // Gives the relaunch something to reset: a shown lamp, a played sound and a clock at 2 s.
  ASSERT_EQ(run("click Root/Switch\nwait 2"), app::kExitOk) << err_.str();

  ASSERT_EQ(run("relaunch"), app::kExitOk) << err_.str();
  // The launch in SetUp was the first.
  EXPECT_EQ(session_->launch_count(), 2);
  // The global current engine must be the session's new one, or code that looks it up would still
  // work on the old app.
  EXPECT_EQ(&engine::Engine::current(), &engine());
  EXPECT_EQ(engine().data_folder(), data_dir_);
  // A fresh app: the clock, the frame count, the audio record and the scene.
  EXPECT_EQ(session_->clock().now(), 0.0);
  EXPECT_EQ(engine().time().frame_count, 0);
  // Empty for the new launch, and yet the script below still finds one `ding`. That record must
  // therefore live outside both this list and the Runner, which is a new one for each call of run.
  EXPECT_TRUE(session_->audio().events().empty());
  EXPECT_EQ(run("expect key level 7\nexpect key name Ann\nexpect file ArchiveFile.Json exists\n"
                "expect active Root/Lamp false\nexpect scene start\n"
                // What happened before the relaunch still counts for the run.
                "expect sound ding 1"),
            app::kExitOk)
      << err_.str();
}

TEST_F(RunnerTest, RelaunchKeepsThePhonesNetworkAndScreen) {
  // Changes both settings away from what the launch gave, so a relaunch that rebuilt the device
  // from its defaults would be noticed.
  ASSERT_EQ(run("offline on\nscreen 1080 1920"), app::kExitOk) << err_.str();
  EXPECT_FALSE(engine().device().internet_reachable());
  ASSERT_EQ(run("relaunch"), app::kExitOk);
  EXPECT_FALSE(engine().device().internet_reachable());
  EXPECT_EQ(engine().device().screen_size().x, 1080.0f);
  EXPECT_EQ(engine().device().screen_size().y, 1920.0f);
  // Shows that the network setting can still be changed after the relaunch and was not merely
  // frozen.
  ASSERT_EQ(run("offline off"), app::kExitOk);
  EXPECT_TRUE(engine().device().internet_reachable());
}

// ---- dump ----

TEST_F(RunnerTest, DumpHasEveryPartOfTheState) {
  // Stored as an integer and a string, to check below that each keeps its type in the dump.
  engine().prefs().set_int("level", 2);
  engine().prefs().set_string("name", "Ann");
  const std::string file = data_dir_ + "/dump.json";
  ASSERT_EQ(run("click Root/Switch\ndump " + file), app::kExitOk) << err_.str();
  const auto text = engine::read_file(file);
  ASSERT_TRUE(text);
  // The ordered kind keeps the keys as the file has them. Plain nlohmann::json would sort them,
  // and the order check below would mean nothing.
  const nlohmann::ordered_json dump = nlohmann::ordered_json::parse(*text);

  std::vector<std::string> keys;
  for (const auto& item : dump.items()) keys.push_back(item.key());
  // The order is part of the format, so a new part of the state has to be entered here at its
  // place.
  EXPECT_EQ(keys, (std::vector<std::string>{"scene", "time", "nodes", "muted", "prefs", "archive", "sounds", "urls",
                                            "ads", "log"}));
  EXPECT_EQ(dump["scene"], (nlohmann::ordered_json{{"name", "start"}, {"build_index", 0}}));
  // No frame runs after the dump is written, so the engine's count is still the one in the file.
  EXPECT_EQ(dump["time"]["frames"], engine().time().frame_count);
  EXPECT_DOUBLE_EQ(dump["time"]["real"].get<double>(), engine().time().real_time);

  // Pre-order, inactive nodes included.
  std::vector<std::string> paths;
  for (const auto& node : dump["nodes"]) paths.push_back(node["path"]);
  // The numbers used on `nodes` below are positions in this list: 2 is the lamp, 5 the hidden
  // button, 10 the label. A node added to the fixture shifts them.
  EXPECT_EQ(paths, (std::vector<std::string>{"Speaker", "Root", "Root/Lamp", "Root/Switch", "Root/Switch/Icon",
                                             "Root/Hidden", "Root/Hidden/Knob", "Root/Under", "Root/Over", "Root/Off",
                                             "Root/Label"}));
  const auto& nodes = dump["nodes"];
  // Compares the whole object, so an extra key fails too; the lamp has no button and therefore no
  // `button_enabled`. `texture` gives the short name, while the component's own field gives
  // `mate1/lamp` with the folder.
  EXPECT_EQ(nodes[2], nlohmann::ordered_json::parse(R"({"path": "Root/Lamp", "active": true, "shown": true,
      "texture": "lamp", "tint": [1.0, 1.0, 0.5, 1.0], "position": [-6.0, 3.0, 0.0], "rotation": 0.0,
      "scale": [1.0, 1.0, 1.0], "rect": [1.0, 1.0], "parent": "Root",
      "components": {"Image": {"enabled": true, "texture": "mate1/lamp", "color": [1.0, 1.0, 0.5, 1.0]}}})"));
  // Without an image, `texture` is null and there is no `tint` key at all. The button counts as
  // enabled although its node is off.
  EXPECT_EQ(nodes[5], nlohmann::ordered_json::parse(R"({"path": "Root/Hidden", "active": false, "shown": false,
      "texture": null, "button_enabled": true, "position": [3.0, 0.0, 0.0], "rotation": 0.0,
      "scale": [1.0, 1.0, 1.0], "rect": [1.0, 1.0], "parent": "Root",
      "components": {"Button": {"enabled": true}}})"));
  EXPECT_EQ(nodes[0]["muted"], false);
  EXPECT_EQ(nodes[0]["parent"], nullptr);
  // `active` is the node's own switch and `shown` takes its parents into account. The knob is on,
  // but its parent is off.
  EXPECT_EQ(nodes[6]["active"], true);
  EXPECT_EQ(nodes[6]["shown"], false);
  EXPECT_EQ(nodes[9]["button_enabled"], false);
  EXPECT_EQ(nodes[10]["text"], "Say \"hi\"");
  // A label's colour appears as `text_color`; `tint` is kept for pictures.
  EXPECT_FALSE(nodes[10].contains("tint"));
  EXPECT_EQ(nodes[10]["text_color"], nodes[10]["components"]["Text"]["color"]);

  EXPECT_EQ(dump["prefs"], (nlohmann::ordered_json{{"level", 2}, {"name", "Ann"}}));
  // No ArchiveFile.Json has been written in this test, and a missing file shows as null, not as an
  // empty object.
  EXPECT_TRUE(dump["archive"].is_null());
  ASSERT_EQ(dump["sounds"].size(), 1u);
  EXPECT_EQ(dump["sounds"][0]["clip"], "ding");
  EXPECT_EQ(dump["sounds"][0]["kind"], "play");
  EXPECT_EQ(dump["sounds"][0]["player"], "Speaker");
  // Launches are counted from 0 here, so a sound played after one relaunch would say 1.
  EXPECT_EQ(dump["sounds"][0]["launch"], 0);
  EXPECT_EQ(dump["sounds"][0]["muted"], false);
  // Only the presence of the two times is checked; their values depend on when the click was
  // handled.
  EXPECT_TRUE(dump["sounds"][0].contains("game_time"));
  EXPECT_TRUE(dump["sounds"][0].contains("real_time"));
  EXPECT_TRUE(dump["urls"].is_array());
  EXPECT_TRUE(dump["log"].is_array());
}

TEST_F(RunnerTest, DumpShowsBannersAdRequestsAndMutedPlayers) {
  const auto banner = session_->ads().create_banner("unit-b", engine::AdPosition::at(230, 215));
  // Loading alone does not show the banner. It stays invisible until the `banner_loaded` event has
  // been delivered, and that takes a frame.
  banner->load(engine::AdRequest{});
  engine().tree().find("Speaker")->get<engine::AudioPlayer>()->set_mute(true);
  // The first expectation comes before the event and the second after the frame that delivers it,
  // so the order of these lines matters. In a raw string `\n` would stay two characters, which is
  // why the line break after each of them is a separate ordinary literal.
  EXPECT_EQ(run("expect dumped ads.banners.0.visible false\n"
                "ad banner_loaded\n"
                "frames 1\n"
                "expect dumped ads.banners.0.visible true\n"
                "expect dumped ads.banners.0.position [230,215]\n"
                "expect dumped ads.banners.0.unit_id unit-b\n"
                R"(expect dumped ads.requests "[\"banner create at 230 215\", \"banner load\"]")" "\n"
                "expect dumped ads.card null\n"
                R"(expect dumped muted "[\"Speaker\"]")" "\n"
                "expect field Speaker muted true\n"),
            app::kExitOk)
      << err_.str();
  // Called directly on the banner, with no frame run afterwards: the dump reads its state as it is
  // at that moment.
  banner->hide();
  EXPECT_EQ(run("expect dumped ads.banners.0.visible false"), app::kExitOk) << err_.str();
}

TEST_F(RunnerTest, DumpShowsTheArchiveParsedOrAsText) {
  const std::string archive = data_dir_ + "/ArchiveFile.Json";
  ASSERT_TRUE(engine::write_file_atomic(archive, R"({"SaveVersion": "1", "OpenNum": 3})"));
  // Calls the dump function itself, so the state is read straight from the session, with no script
  // or output file between.
  nlohmann::ordered_json dump = app::dump_state(*session_);
  EXPECT_EQ(dump["archive"], nlohmann::ordered_json::parse(R"({"SaveVersion": "1", "OpenNum": 3})"));
  EXPECT_EQ(dump["archive"].begin().key(), "SaveVersion");  // the file's key order

  // The string never closes, so this is not valid JSON. The dump then carries the file's raw text,
  // which keeps a damaged archive visible.
  ASSERT_TRUE(engine::write_file_atomic(archive, "{\"torn"));
  dump = app::dump_state(*session_);
  EXPECT_EQ(dump["archive"], "{\"torn");

  // Nesting deep enough to overflow the stack of a recursive writer is shown
  // as text too, and the dump still writes.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  ASSERT_TRUE(engine::write_file_atomic(archive, deep));
  dump = app::dump_state(*session_);
  EXPECT_EQ(dump["archive"], deep);
  // Building the dump is not enough; turning it into text is a second walk over the values, and it
  // must survive as well.
  EXPECT_FALSE(dump.dump().empty());
}

// What the crash test dumps after every frame: the named fields alone, in the
// dump's own order whatever the order asked, each as the whole dump has it.
TEST_F(RunnerTest, DumpOfNamedFieldsHasThoseAlone) {
  engine().prefs().set_int("level", 2);
  const std::string whole = data_dir_ + "/whole.json";
  const std::string some = data_dir_ + "/some.json";
  // One script writes both files with no frame between them, so the fields can be compared for
  // equality.
  ASSERT_EQ(run("click Root/Switch\ndump " + whole + "\ndump " + some + " archive muted prefs"), app::kExitOk)
      << err_.str();
  const nlohmann::ordered_json all = nlohmann::ordered_json::parse(*engine::read_file(whole));
  const nlohmann::ordered_json part = nlohmann::ordered_json::parse(*engine::read_file(some));
  std::vector<std::string> keys;
  for (const auto& item : part.items()) keys.push_back(item.key());
  // Asked for as archive, muted, prefs, but written in the order of the full dump.
  EXPECT_EQ(keys, (std::vector<std::string>{"muted", "prefs", "archive"}));
  for (const std::string& key : keys) EXPECT_EQ(part[key], all[key]) << key;

  // One unknown name refuses the command even though `prefs` beside it is valid.
  EXPECT_EQ(run("dump " + some + " prefs archiv"), app::kExitUsage);
  EXPECT_NE(err_.str().find("t.script:1: the dump has no field \"archiv\" (did you mean \"archive\"?)"),
            std::string::npos)
      << err_.str();
}

TEST_F(RunnerTest, DumpToAFolderThatIsNotThereIsAScriptError) {
  // The missing folders are not created on the way; a path that cannot be written ends the script
  // as a usage error.
  EXPECT_EQ(run("dump " + data_dir_ + "/no/such/folder/d.json"), app::kExitUsage);
  EXPECT_NE(err_.str().find("t.script:1: dump: cannot write"), std::string::npos) << err_.str();
}

// ---- the other commands ----

TEST_F(RunnerTest, AdEventsReachTheHandlerAtTheNextFrame) {
  std::vector<std::string> seen;
  // The handler holds `seen` by reference, so it must not be called once the test body has
  // returned.
  session_->ads().on_event = [&](const std::string& event) {
    seen.push_back(event);
    // An answer given during delivery waits for the frame after.
    if (event == "load") session_->ads().inject("loaded");
  };
  ASSERT_EQ(run("ad load\nad show"), app::kExitOk);
  // `ad` only puts events in the queue. No frame has run yet, so the handler has heard nothing.
  EXPECT_TRUE(seen.empty());
  ASSERT_EQ(run("frames 1"), app::kExitOk);
  // One frame delivers everything queued before it, in order, and leaves out the `loaded` that was
  // added meanwhile.
  EXPECT_EQ(seen, (std::vector<std::string>{"load", "show"}));
  ASSERT_EQ(run("frames 1"), app::kExitOk);
  EXPECT_EQ(seen, (std::vector<std::string>{"load", "show", "loaded"}));
}

TEST_F(RunnerTest, AdEventWithoutAHandlerIsLoggedAndDropped) {
  EXPECT_EQ(run("ad closed\nframes 1\nexpect log \"closed\""), app::kExitOk) << err_.str();
  // The event does not stay queued for a handler set later, which would otherwise receive it out
  // of place.
  EXPECT_TRUE(session_->ads().queued().empty());
}

TEST_F(RunnerTest, LogEchoesAndScreenshotWritesAPicture) {
  const std::string shot = data_dir_ + "/shot.png";
  // `log` joins its words with single blanks, so the two blanks before the quoted part become one
  // and the quotes disappear.
  EXPECT_EQ(run("log Level one  \"starts now\"\nscreenshot " + shot + "\nlog done"), app::kExitOk)
      << err_.str();
  EXPECT_EQ(out_.str(), "Level one starts now\ndone\n");
  EXPECT_TRUE(engine::file_exists(shot));
  // The earlier file must not hide this failure, so the path lies in a folder that does not exist.
  EXPECT_EQ(run("screenshot " + data_dir_ + "/no/such/folder/shot.png"), app::kExitUsage);
  EXPECT_NE(err_.str().find("screenshot: cannot write"), std::string::npos) << err_.str();
}

TEST(RunnerSession, StartSceneThatDoesNotLoadIsAClearError) {
  const std::string data_dir = testing_support::make_temp_folder("escape-runner");
  app::SessionOptions options;
  options.asset_dir = kRunnerAssets;
  options.data_dir = data_dir;
  options.scene = "nosuch";
  options.echo_log = false;
  // Built by hand and not through the fixture, because here the failing launch and its message are
  // the subject.
  app::AppSession session(options);
  std::string error;
  EXPECT_FALSE(session.launch(error));
  // A failed launch must not leave a half-started app that reports itself as running.
  EXPECT_FALSE(session.running());
  EXPECT_NE(error.find("the start scene \"nosuch\" did not load"), std::string::npos) << error;
  std::error_code ec;
  // The overload with an error code does not throw, so trouble with cleaning up does not fail the
  // test.
  std::filesystem::remove_all(data_dir, ec);
}

// ---- command line ----

TEST(RunnerOptions, ReadsModesAndOptions) {
  app::Options o;
  std::string error;
  // An empty command line is valid and means play, with these defaults.
  ASSERT_TRUE(app::parse_options({}, o, error));
  EXPECT_EQ(o.mode, app::Options::Mode::kPlay);
  EXPECT_EQ(o.asset_dir, "assets");
  EXPECT_EQ(o.scene, "start");

  // Options may come in any order, and a value may follow as the next word or after `=`, as
  // `--assets=fx` shows. Script mode comes from `--headless` and `--script` together.
  ASSERT_TRUE(app::parse_options({"--offline", "--headless", "--scene", "level", "--script", "a.script",
                                  "--assets=fx", "--data-dir", "/tmp/d", "--seed", "42"},
                                 o, error))
      << error;
  EXPECT_EQ(o.mode, app::Options::Mode::kScript);
  EXPECT_EQ(o.script, "a.script");
  EXPECT_EQ(o.scene, "level");
  EXPECT_EQ(o.asset_dir, "fx");
  EXPECT_EQ(o.data_dir, "/tmp/d");
  EXPECT_TRUE(o.offline);
  EXPECT_EQ(o.seed, 42u);

  // The same `o` is filled again, so the mode must be set anew and not left over from the script
  // command line above.
  ASSERT_TRUE(app::parse_options({"check-scene", "s.json", "--assets", "fx"}, o, error)) << error;
  EXPECT_EQ(o.mode, app::Options::Mode::kCheckScene);
  EXPECT_EQ(o.scene_file, "s.json");

  // Help wins even over an unknown option that stands before it, so somebody who mistypes can
  // still get the usage text.
  ASSERT_TRUE(app::parse_options({"--bogus", "--help"}, o, error));
  EXPECT_EQ(o.mode, app::Options::Mode::kHelp);
}

TEST(RunnerOptions, RejectsBadCommandLines) {
  // `--script=` counts as a missing value, the same as `--script` at the end of the line.
  // `--headless` and `--script` each ask for the other, and each names what to add.
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"--frobnicate"}, "unknown option --frobnicate"},
      {{"--headless", "--script"}, "--script needs a value"},
      {{"--headless", "--script", "a", "--assets"}, "--assets needs a value"},
      {{"--headless", "--script="}, "--script needs a value"},
      {{"--headless"}, "--headless needs --script FILE"},
      {{"--script", "a"}, "add --headless"},
      {{"--seed", "-3"}, "--seed needs a whole number"},
      {{"--offline=yes"}, "--offline takes no value"},
      {{"check-scene"}, "check-scene needs a scene FILE"},
      {{"check-scene", "a", "b"}, "unexpected argument \"b\""},
      {{"check-scene", "a", "--scene", "x"}, "--scene does not apply to check-scene"},
      {{"play"}, "unexpected argument \"play\""},
  };
  for (const auto& [args, part] : cases) {
    // New for every case, so nothing from an earlier command line can affect the result.
    app::Options o;
    std::string error;
    EXPECT_FALSE(app::parse_options(args, o, error)) << args.front();
    EXPECT_NE(error.find(part), std::string::npos) << args.front() << " gave: " << error;
  }
}

// ---- the built program ----

struct Ran {
  // Stays -1 when the pipe cannot be opened, and becomes -1 again when a signal ended the program,
  // so neither looks like a real exit code.
  int code = -1;
  std::string output;  // stdout and stderr together
};

// Goes through the shell, which applies `2>&1`, so messages from both streams come back in one
// string. The arguments are not quoted for the caller.
Ran run_escape(const std::string& arguments) {
  Ran ran;
  const std::string command = std::string(ESCAPE_BINARY) + " " + arguments + " 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return ran;
  std::array<char, 512> buffer{};
  while (std::fgets(buffer.data(), buffer.size(), pipe)) ran.output += buffer.data();
  // Waits for the program to end and gives its wait status, from which the exit code still has to
  // be taken.
  const int status = ::pclose(pipe);
  ran.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return ran;
}

TEST(RunnerProgram, ExitCodesAndMessages) {
  const std::string dir = testing_support::make_temp_folder("escape-program");
  const auto script = [&](const std::string& name, const std::string& text) {
    // EXPECT and not ASSERT, because a fatal check returns without a value and this lambda has to
    // return the path.
    EXPECT_TRUE(engine::write_file_atomic(dir + "/" + name, text));
    return dir + "/" + name;
  };
  // Starts with a blank so that it can be appended straight after a file name. Sharing one data
  // folder is harmless to the cases: whether the lamp is shown starts afresh with each process.
  const std::string common = std::string(" --assets ") + kRunnerAssets + " --data-dir " + dir + "/data";
  const std::string pass = script("pass.script", "click Root/Switch\nexpect active Root/Lamp true\nlog ok\n");
  const std::string fail = script("fail.script", "\nexpect active Root/Lamp true\n");
  const std::string typo = script("typo.script", "wiat 1\n");

  struct Case {
    std::string arguments;
    int code;
    std::string output_part;
  };
  // The three codes in use: 0 when all went well, 1 when an expectation failed, and 2 when the
  // script, its file, the start scene or the options are at fault.
  const std::vector<Case> cases = {
      {"--headless --script " + pass + common, 0, "ok\n"},
      {"--headless --script " + fail + common, 1, fail + ":2: expect failed: Root/Lamp active true, got false"},
      {"--headless --script " + typo + common, 2, typo + ":1: unknown command \"wiat\""},
      {"--headless --script " + pass + common + " --scene nosuch", 2, "the start scene \"nosuch\" did not load"},
      {"--headless --script " + dir + "/missing.script" + common, 2, "cannot read the script"},
      {"--headless --script " + pass + " --frobnicate", 2, "escape: unknown option --frobnicate"},
      {"--headless --script " + pass + " --assets", 2, "escape: --assets needs a value"},
      {"--help", 0, "usage:"},
  };
  for (const Case& c : cases) {
    const Ran ran = run_escape(c.arguments);
    EXPECT_EQ(ran.code, c.code) << c.arguments << "\n" << ran.output;
    EXPECT_NE(ran.output.find(c.output_part), std::string::npos) << c.arguments << "\n" << ran.output;
  }
  // Without a display, play mode says so in a single line and fails (never a
  // window here, even when the tests run on a desktop).
  std::string display;
  // Copied into a string, since the pointer from getenv may no longer be valid once the
  // environment changes.
  if (const char* d = std::getenv("DISPLAY")) display = d;
  std::string wayland;
  if (const char* w = std::getenv("WAYLAND_DISPLAY")) wayland = w;
  ::unsetenv("DISPLAY");
  ::unsetenv("WAYLAND_DISPLAY");
  // Without `--headless` this asks for play mode. The child inherits this process's environment,
  // so the two variables had to be removed here first.
  const Ran play = run_escape(common);
  // Put back before the checks and for the rest of the test program, as the environment is shared
  // by all tests in it. A variable that was unset or empty stays unset.
  if (!display.empty()) ::setenv("DISPLAY", display.c_str(), 1);
  if (!wayland.empty()) ::setenv("WAYLAND_DISPLAY", wayland.c_str(), 1);
  EXPECT_EQ(play.code, 1) << play.output;
  EXPECT_NE(play.output.find("escape: no display"), std::string::npos) << play.output;
  // Exactly one line break in the joined output means that nothing, not even a library's warning,
  // was printed beside the message.
  EXPECT_EQ(std::count(play.output.begin(), play.output.end(), '\n'), 1) << play.output;

  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

}  // namespace
