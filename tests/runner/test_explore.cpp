// `escape explore` on a level that is not the shipped one: a room with a box, the
// door the box shows, and a lever planted to take the door away for good once it
// is shown. Walks that pull the lever after the box must end in a dead end whose
// report names the walk, the step and the state; walks that do not must finish,
// with the hint model's steps, by following the hints, or with a finish script.
// Needs the app library and the explore fixture.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/explore.h"
#include "app/options.h"
#include "engine/files.h"
#include "game/classes.h"
#include "support/test_session.h"

namespace {

const std::string kFixture = ESCAPE_SOURCE_DIR "/tests/fixtures/explore/assets";

struct Explored {
  int code;
  std::string out, err;
};

Explored explore(unsigned seed, const std::string& finish_script = "") {
  game::register_game_classes();
  app::Options options;
  options.asset_dir = kFixture;
  options.scene = "room";
  app::ExploreSettings settings;
  settings.level_scene = "room";
  settings.finish_script = finish_script;
  settings.walks = 1;
  settings.steps = 40;
  settings.seed = seed;
  std::ostringstream out, err;
  const int code = app::run_explore(options, settings, out, err);
  return {code, out.str(), err.str()};
}

TEST(Explore, FindsThePlantedDeadEndAndNamesTheWalkTheStepAndTheState) {
  testing_support::TempFolder folder("escape-explore");
  const std::string finish = folder.path() + "/finish.script";
  ASSERT_TRUE(engine::write_file_atomic(finish, "click Canvas/Root/Room/Box\nclick Canvas/Root/Room/Door\n"));
  struct Case {
    const char* what;
    unsigned seed;
    bool with_script;
    int code;
    std::vector<std::string> said;  // each in the report (stderr), or in stdout when all is well
  };
  const std::vector<Case> cases = {
      {"the lever after the box, finished with every puzzle's steps", 2, false, app::kExitFailed,
       {"walk with seed 2, after step 40 of 40: a dead end: the level cannot be finished from here by every "
        "puzzle's steps",
        "the state: scene room; puzzles done: box; open: door; not yet open: none",
        "click Canvas/Root/Room/Door: no button took the click: the node is hidden",
        "its presses (tap X Y, as the runner takes them):", "# Canvas/Root/Room/Lever"}},
      {"the lever after the box, finished by following the hints", 13, false, app::kExitFailed,
       {"walk with seed 13", "by following the hints", "puzzles done: box; open: door",
        "after the answer's steps the hint is still door: they do not solve it"}},
      {"the lever after the box, finished with a finish script", 2, true, app::kExitFailed,
       {"by the finish script", "puzzles done: box; open: door"}},
      {"no dead end, the steps", 4, false, app::kExitOk, {"walk 1 of 1 (seed 4): finished"}},
      {"no dead end, the hints", 1, false, app::kExitOk, {"walk 1 of 1 (seed 1): finished"}},
      {"no dead end, the finish script", 4, true, app::kExitOk, {"walk 1 of 1 (seed 4): finished"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Explored e = explore(c.seed, c.with_script ? finish : "");
    EXPECT_EQ(e.code, c.code) << e.out << e.err;
    const std::string& report = c.code == app::kExitOk ? e.out : e.err;
    for (const std::string& words : c.said) {
      EXPECT_NE(report.find(words), std::string::npos) << "no \"" << words << "\" in:\n" << report;
    }
    if (c.code == app::kExitOk) {
      EXPECT_EQ(e.err, "");
    }
  }
}

TEST(Explore, ReadsItsCommandLine) {
  app::Options o;
  std::string error;
  ASSERT_TRUE(app::parse_options({"explore", "room", "--assets", "fx", "--scene", "room", "--walks", "3", "--steps",
                                  "9", "--seed=5", "--finish", "f.script"},
                                 o, error))
      << error;
  EXPECT_EQ(o.mode, app::Options::Mode::kExplore);
  EXPECT_EQ(o.level_scene, "room");
  EXPECT_EQ(o.explore_walks, 3);
  EXPECT_EQ(o.explore_steps, 9);
  EXPECT_EQ(o.seed, 5u);
  EXPECT_EQ(o.script, "f.script");
  ASSERT_TRUE(app::parse_options({"explore", "level"}, o, error)) << error;
  EXPECT_EQ(o.seed, app::kDefaultExploreSeed);

  struct Bad {
    std::vector<std::string> args;
    std::string error;
  };
  const std::vector<Bad> bad = {
      {{"explore"}, "explore needs the level's scene NAME"},
      {{"explore", "a", "b"}, "unexpected argument \"b\""},
      {{"explore", "a", "--walks", "0"}, "--walks needs a whole number above 0, got \"0\""},
      {{"explore", "a", "--data-dir", "d"}, "--data-dir does not apply to explore"},
      {{"--headless", "--script", "s", "--walks", "2"}, "--walks does not apply to --headless --script"},
  };
  for (const Bad& b : bad) {
    EXPECT_FALSE(app::parse_options(b.args, o, error)) << b.error;
    EXPECT_EQ(error, b.error);
  }
}

}  // namespace
