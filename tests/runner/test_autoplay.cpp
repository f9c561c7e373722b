// The pieces the window's autoplay shares with the headless runner or adds to it:
// its command line, expectations and dumps over a run's own records, where a
// click is aimed, its paced clock and the pointer's glide. The window itself is
// played by tests/sdl/xvfb_autoplay.sh.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "app/app_session.h"
#include "app/autoplay.h"
#include "app/dump.h"
#include "app/options.h"
#include "app/runner.h"
#include "engine/elements.h"
#include "engine/engine.h"
#include "engine/files.h"
#include "engine/node.h"
#include "game/classes.h"
#include "support/test_engine.h"

namespace {

// Option parsing, the clock and the glide are plain values or functions, each run over a table of
// cases or a few sample times. The expectation, dump and click tests share a fixture that launches
// a real headless session on the runner's fixture assets and wraps it in a record keeper. That
// wrapper passes the session's engine through but answers with its own sounds, log and data
// folder. The two sources hold different content, so a check that reads the wrong one fails
// instead of passing by luck.
const char* kRunnerAssets = ESCAPE_SOURCE_DIR "/tests/fixtures/runner/assets";

TEST(AutoplayOptions, ReadsTheScriptSpeedAndExit) {
  struct Case {
    std::vector<std::string> args;
    std::string script;
    double speed;
    bool exit;
  };
  // Together the cases fix the defaults (docs/solution.script, speed 1, no exit) and both ways of
  // giving a value: joined by "=" or as the next argument.
  const std::vector<Case> cases = {
      {{"--autoplay"}, "docs/solution.script", 1.0, false},
      {{"--autoplay", "short.script"}, "short.script", 1.0, false},
      {{"--autoplay=short.script", "--autoplay-speed", "8"}, "short.script", 8.0, false},
      // A following option is not the FILE.
      {{"--autoplay", "--autoplay-exit", "--autoplay-speed=2.5"}, "docs/solution.script", 2.5, true},
      {{"--assets", "a", "--autoplay", "s", "--scene", "level", "--data-dir", "d", "--offline", "--seed", "3"},
       "s", 1.0, false},
  };
  for (const Case& c : cases) {
    // Fresh options for each case, so a script or speed left by the one before cannot stand in for
    // a default.
    app::Options o;
    std::string error;
    ASSERT_TRUE(app::parse_options(c.args, o, error)) << error;
    EXPECT_EQ(o.mode, app::Options::Mode::kAutoplay);
    EXPECT_EQ(o.script, c.script);
    EXPECT_DOUBLE_EQ(o.autoplay_speed, c.speed);
    EXPECT_EQ(o.autoplay_exit, c.exit);
  }
}

TEST(AutoplayOptions, RejectsWhatDoesNotFit) {
  // Each message is only a part of the error, matched with find below: "at most 50" is enough for
  // a speed of 51. The last case puts --autoplay-exit=yes ahead of --autoplay, and the complaint
  // is still about the value.
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"--autoplay", "--headless", "--script", "a"}, "--autoplay plays in the window"},
      {{"--autoplay", "a", "b"}, "unexpected argument \"b\""},
      {{"--autoplay="}, "--autoplay= needs a FILE"},
      {{"--autoplay", "--autoplay-speed", "0"}, "--autoplay-speed needs a number above 0"},
      {{"--autoplay", "--autoplay-speed", "-2"}, "--autoplay-speed needs a number above 0"},
      {{"--autoplay", "--autoplay-speed", "fast"}, "--autoplay-speed needs a number above 0"},
      {{"--autoplay", "--autoplay-speed", "51"}, "at most 50"},
      {{"--autoplay-speed", "2"}, "--autoplay-speed does not apply to play"},
      {{"--autoplay-exit", "--headless", "--script", "a"}, "--autoplay-exit does not apply to --headless --script"},
      {{"--autoplay-exit=yes", "--autoplay"}, "--autoplay-exit takes no value"},
  };
  for (const auto& [args, message] : cases) {
    app::Options o;
    std::string error;
    EXPECT_FALSE(app::parse_options(args, o, error)) << message;
    EXPECT_NE(error.find(message), std::string::npos) << "got: " << error;
  }
}

// Records that are not the session's: what the window's autoplay keeps. The
// engine is a headless session's, so the fixture's nodes are there to click.
class OwnRecords : public app::RunRecords {
 public:
  // Keeps a reference, not a copy: the session must outlive these records.
  explicit OwnRecords(app::AppSession& session) : session_(session) {}
  engine::Engine& engine() override { return session_.engine(); }
  std::string data_dir() const override { return folder; }
  std::vector<app::SoundRecord> sounds() const override { return played; }
  std::vector<std::string> opened_urls() const override { return {}; }
  std::vector<engine::Log::Line> log_lines() const override { return log; }

  // Open to the fixture, which fills them after construction; the getters above hand back copies.
  std::string folder;
  std::vector<app::SoundRecord> played;
  std::vector<engine::Log::Line> log;

 private:
  app::AppSession& session_;
};

// Gives each test a launched session and the separate records over it. Tests may change either
// freely, since both are built anew for every test.
class RecordsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game::register_game_classes();
    data_dir_ = testing_support::make_temp_folder("escape-autoplay");
    // A second folder, apart from the session's, so a file written here is found only by code that
    // asks the records for data_dir().
    own_dir_ = testing_support::make_temp_folder("escape-autoplay-own");
    app::SessionOptions options;
    options.asset_dir = kRunnerAssets;
    options.data_dir = data_dir_;
    options.echo_log = false;
    session_ = std::make_unique<app::AppSession>(options);
    std::string error;
    // A failed launch ends SetUp here and the test body is skipped, but TearDown still runs;
    // resetting the empty records_ is harmless then.
    ASSERT_TRUE(session_->launch(error)) << error;
    records_ = std::make_unique<OwnRecords>(*session_);
    records_->folder = own_dir_;
    headless::AudioEvent bell;
    bell.kind = headless::AudioEvent::Kind::kOneShot;
    bell.player = "Root/Switch";
    bell.clip = "bell";
    // The 1 is the launch number, which the dump reports as "launch" beside the clip.
    records_->played = {{1, bell}};
    records_->log = {{engine::Log::Level::kInfo, "seen in the window"}};
  }
  // The order matters: the records refer to the session, so they go first, and the session goes
  // before the folder it was given. The error_code overloads keep a failed removal from throwing
  // out of the teardown.
  void TearDown() override {
    records_.reset();
    session_.reset();
    std::error_code ec;
    std::filesystem::remove_all(data_dir_, ec);
    std::filesystem::remove_all(own_dir_, ec);
  }

  // Parses one script line and checks it against the records, returning the exit code and filling
  // in the message. A line that yields no command makes at(0) throw, which fails the test, where
  // [0] would be undefined.
  int expect(const std::string& line, std::string& message) {
    std::vector<app::ScriptCommand> commands;
    app::ScriptError error;
    EXPECT_TRUE(app::parse_script(line, commands, error)) << error.message;
    return app::check_expectation(*records_, commands.at(0), message);
  }

  std::string data_dir_;
  std::string own_dir_;
  // Declared before records_, so that members destroyed in reverse order also drop the records
  // first.
  std::unique_ptr<app::AppSession> session_;
  std::unique_ptr<OwnRecords> records_;
};

// Sounds, files and log lines come from the records, never from the headless
// session underneath: in the window there is none.
TEST_F(RecordsTest, ExpectationsReadTheRunsOwnRecords) {
  std::ostringstream out;
  std::ostringstream err;
  app::Runner runner(*session_, "t.script", out, err);
  // The real click makes the session itself hear "ding". Without it, "no-sound ding" below would
  // pass whichever source was read.
  ASSERT_EQ(runner.run_text("click Root/Switch\nexpect sound ding"), app::kExitOk) << err.str();
  ASSERT_TRUE(engine::write_file_atomic(own_dir_ + "/mine.txt", "x"));

  struct Case {
    std::string line;
    int code;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"expect sound bell 1", app::kExitOk, ""},
      {"expect no-sound ding", app::kExitOk, ""},
      {"expect sound ding", app::kExitFailed, "expect failed: sound ding played, got not played"},
      {"expect file mine.txt exists", app::kExitOk, ""},
      {"expect log \"in the window\"", app::kExitOk, ""},
      {"expect log \"Switch\"", app::kExitFailed, "expect failed: a log line containing \"Switch\", got none"},
      // The engine's state is the engine's.
      {"expect active Root/Lamp true", app::kExitOk, ""},
      {"expect scene level", app::kExitFailed, "expect failed: scene level, got start"},
  };
  // The message starts empty and is compared even on success, so a passing expectation must leave
  // it untouched.
  for (const Case& c : cases) {
    std::string message;
    EXPECT_EQ(expect(c.line, message), c.code) << c.line << ": " << message;
    EXPECT_EQ(message, c.message) << c.line;
  }
}

TEST_F(RecordsTest, DumpReadsTheRunsOwnRecords) {
  const nlohmann::ordered_json dump = app::dump_state(*records_);
  // Asserted, not just expected, because indexing a const JSON array past its end is undefined.
  ASSERT_EQ(dump["sounds"].size(), 1u);
  EXPECT_EQ(dump["sounds"][0]["clip"], "bell");
  EXPECT_EQ(dump["sounds"][0]["launch"], 1);
  ASSERT_EQ(dump["log"].size(), 1u);
  EXPECT_EQ(dump["log"][0]["text"], "seen in the window");
  EXPECT_EQ(dump["scene"]["name"], "start");
  EXPECT_FALSE(dump["nodes"].empty());
}

TEST_F(RecordsTest, AClickIsAimedAtTheNodeAndNamesWhoTakesIt) {
  engine::Engine& engine = session_->engine();
  struct Case {
    std::string path;
    bool found;
    std::string warning;
  };
  // A warning does not mean the node was not found: Root/Under and Root/Hidden are both found and
  // aimed at, though neither gets the click. A missing node has no warning, only its name in
  // `missing`.
  const std::vector<Case> cases = {
      {"Root/Switch", true, ""},
      {"Root/Switch/Icon", true, ""},  // an icon's click goes to its button
      {"Root/Under", true, "taken by Root/Over"},
      {"Root/Hidden", true, "no button took the click: the node is hidden"},
      {"Root/Nope", false, ""},
      {"Root/Swich", false, ""},
  };
  for (const Case& c : cases) {
    const app::ClickAim aim = app::aim_click(engine, c.path);
    EXPECT_EQ(aim.found, c.found) << c.path;
    EXPECT_EQ(aim.warning, c.warning) << c.path;
    // What a missing node is called, for the script's error.
    EXPECT_EQ(aim.missing.empty(), c.found) << c.path;
    if (c.found) {
      // The aim is the named node's own position even when another takes the click, so
      // Root/Switch/Icon is aimed at the icon, not at its button's centre.
      const engine::Vec2 at = engine.screen_position(*engine.tree().find(c.path));
      EXPECT_FLOAT_EQ(aim.pixel.x, at.x) << c.path;
      EXPECT_FLOAT_EQ(aim.pixel.y, at.y) << c.path;
    }
  }
  // A picture laid over the button takes its press and is named.
  engine::Node* root = engine.tree().find("Root");
  engine::Node* button = engine.tree().find("Root/Switch");
  ASSERT_TRUE(root && button);
  auto curtain = engine::Node::create("Curtain");
  // The curtain joins the button's own parent, so the same local position puts it on the same
  // point of the screen.
  curtain->local_position = button->local_position.get();
  curtain->size = {2.0f, 2.0f};
  curtain->add<engine::Image>();
  root->add_child(curtain);
  EXPECT_EQ(app::aim_click(engine, "Root/Switch").warning,
            "no button took the click: Root/Curtain is drawn over the point and has no button");
}

TEST(AutoplayClock, RunsAtTheSpeedButNeverLeapsAhead) {
  struct Case {
    double speed;
    double real;
    double step;
  };
  // The step is real time multiplied by speed, then held between 0 and kMaxStep. At speed 4 a 1/60
  // s frame gives 4/60 s, still under the limit; at speed 50 it would give about 0.83 s and is
  // cut. Time running backwards by 0.5 s gives 0.
  const std::vector<Case> cases = {
      {1.0, 1.0 / 60.0, 1.0 / 60.0},
      {4.0, 1.0 / 60.0, 4.0 / 60.0},
      {0.5, 0.05, 0.025},
      // A slow frame, or a fast speed, is held to one step: the script stretches.
      {1.0, 2.0, app::PacedClock::kMaxStep},
      {50.0, 1.0 / 60.0, app::PacedClock::kMaxStep},
      {1.0, -0.5, 0.0},
  };
  for (const Case& c : cases) {
    app::PacedClock clock(c.speed);
    // Moves the clock off zero first, so the check below is on the time added and not on the
    // total.
    clock.advance(0.01);
    const double before = clock.now();
    EXPECT_DOUBLE_EQ(clock.advance(c.real), c.step) << c.speed << " " << c.real;
    EXPECT_DOUBLE_EQ(clock.now() - before, c.step) << c.speed << " " << c.real;
  }
}

TEST(AutoplayGlide, StartsAndEndsOnItsPointsAndNeverOvershoots) {
  const engine::Vec2 from{100.0f, 600.0f};
  const engine::Vec2 to{900.0f, 200.0f};
  // Times outside 0 to 1 count as the nearer end, so a late frame still lands exactly on the
  // target.
  for (double t : {-1.0, 0.0}) {
    EXPECT_FLOAT_EQ(app::glide_point(from, to, t).x, from.x);
    EXPECT_FLOAT_EQ(app::glide_point(from, to, t).y, from.y);
  }
  for (double t : {1.0, 2.0}) {
    EXPECT_FLOAT_EQ(app::glide_point(from, to, t).x, to.x);
    EXPECT_FLOAT_EQ(app::glide_point(from, to, t).y, to.y);
  }
  // Halfway in time is halfway along: 100 + 0.5 * 800 = 500.
  EXPECT_NEAR(app::glide_point(from, to, 0.5).x, 500.0f, 1e-3f);
  // Gentle at the ends: the first tenth of the time covers well under a tenth
  // of the way; and always forward.
  EXPECT_LT(app::glide_point(from, to, 0.1).x - from.x, 0.1f * (to.x - from.x));
  // Twenty steps of 0.05, each compared with the one before. Standing still is allowed, going back
  // or past the target is not. Only x is followed here; y falls from 600 to 200, so the same
  // comparisons would not fit it.
  float last = from.x;
  for (int i = 1; i <= 20; ++i) {
    const float x = app::glide_point(from, to, i / 20.0).x;
    EXPECT_GE(x, last);
    EXPECT_LE(x, to.x);
    last = x;
  }
}

}  // namespace
