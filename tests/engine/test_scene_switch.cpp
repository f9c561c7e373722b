// Scene switching on shipped fixture scenes: at once at the end of the event, in
// the background with a held switch, refused names and files, and survivors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "probe.h"
#include "support/test_engine.h"

using Lines = std::vector<std::string>;

namespace {

// Drives scene switches on the fixture scenes and compares the lifecycle lines that the probe
// behaviours record, order included. A test starts one scene, then usually asks for another
// through load or load_async and steps the engine, because the switch comes at the end of an event
// or in a later frame. probe::take returns the recorded lines and empties the record, so calling
// it after start leaves out the first scene's lines. That record and KeeperProbe::instance outlive
// an engine, so the fixture clears both around each test.
const std::string kAssets = ESCAPE_SOURCE_DIR "/tests/fixtures/core/assets";

struct SceneSwitchTest : ::testing::Test {
  SceneSwitchTest() { probe::register_classes(); }
  void SetUp() override {
    KeeperProbe::instance.reset();
    probe::take();
  }
  void TearDown() override {
    // The engine goes first, so whatever its teardown records or reads is over before the shared
    // state is cleared.
    t.engine.reset();
    KeeperProbe::instance.reset();
    probe::take();
  }
  engine::SceneSwitcher& scenes() { return t.engine->scenes(); }
  bool logged_error() {
    for (const auto& line : t.engine->log().lines()) {
      if (line.level == engine::Log::Level::kError) return true;
    }
    return false;
  }
  TestEngine t{kAssets};
};

}  // namespace

TEST_F(SceneSwitchTest, StartSwitchesAtOnceBeforeAnyFrame) {
  ASSERT_TRUE(t.engine->start("first"));
  EXPECT_EQ(scenes().active_scene(), "first");
  EXPECT_EQ(scenes().active_build_index(), 1);
  EXPECT_EQ(t.engine->time().frame_count, 0);
  EXPECT_EQ(probe::take(), (Lines{"keeper1.awake", "first.awake", "first.enable", "keeper1.start",
                                  "first.start"}));
}

TEST_F(SceneSwitchTest, OnLoadRunsAfterEveryEnableAndBeforeAnyStart) {
  ASSERT_TRUE(t.engine->start("on_load"));
  // Each object is awake and enabled before the next one wakes, so the load message finds both in
  // place, and the starts follow it.
  EXPECT_EQ(probe::take(), (Lines{"hall.awake", "hall.enable", "porch.awake", "porch.enable",
                                  "hall.Say loaded", "hall.start", "porch.start"}));
}

TEST_F(SceneSwitchTest, LoadBuildsNowAndSwitchesAtTheEndOfTheEvent) {
  ASSERT_TRUE(t.engine->start("first"));
  probe::take();
  auto* room = t.engine->tree().find("Room")->get<EngineProbe>();
  bool still_first_after_load = false;
  room->on_update_do = [&](EngineProbe&) {
    if (scenes().switch_pending()) return;
    ASSERT_TRUE(scenes().load("third"));
    // Read inside the hook, since after step() the switch is over. A failed ASSERT_TRUE leaves
    // just this lambda, but the flag then stays false and the check after the step fails too.
    still_first_after_load = scenes().active_scene() == "first" && t.engine->tree().find("Room");
  };
  t.step();
  EXPECT_TRUE(still_first_after_load);
  EXPECT_EQ(scenes().active_scene(), "third");
  // The keeper survives; the room goes; the new scene is awake and started.
  EXPECT_EQ(probe::take(), (Lines{"first.disable", "first.destroy", "third.awake", "third.enable",
                                  "third.start"}));
  ASSERT_NE(t.engine->tree().find("Keeper"), nullptr);
  EXPECT_EQ(t.engine->tree().roots()[0]->name(), "Keeper");
}

TEST_F(SceneSwitchTest, SingletonCopyInTheNextSceneDestroysItselfAndTheLoadCarriesOn) {
  ASSERT_TRUE(t.engine->start("first"));
  probe::take();
  ASSERT_TRUE(scenes().load("second"));
  t.step();
  // The second keeper destroys itself as it wakes, so it gets no enable or start, while the object
  // after it still goes through all three.
  EXPECT_EQ(probe::take(), (Lines{"first.disable", "first.destroy", "keeper2.awake",
                                  "keeper2.destroy", "second.awake", "second.enable",
                                  "second.start"}));
  const auto& roots = t.engine->tree().roots();
  ASSERT_EQ(roots.size(), 2u);
  EXPECT_EQ(roots[0]->get<KeeperProbe>(), KeeperProbe::instance.get());
  EXPECT_EQ(roots[1]->name(), "Hall");
}

TEST_F(SceneSwitchTest, BackgroundLoadWaitsAFrameAndForItsSwitch) {
  ASSERT_TRUE(t.engine->start("third"));
  auto load = scenes().load_async("first");
  ASSERT_FALSE(load->failed());
  load->allow_switch = false;
  t.engine->end_event();
  EXPECT_EQ(scenes().active_scene(), "third");  // never in the frame that asked
  // One frame is enough for an unheld load, so after two just the hold can be stopping this one;
  // progress then rests at 0.9.
  t.step();
  t.step();
  EXPECT_FALSE(load->is_done());
  EXPECT_FLOAT_EQ(load->progress(), 0.9f);
  EXPECT_EQ(scenes().active_scene(), "third");
  load->allow_switch = true;
  t.step();
  EXPECT_TRUE(load->is_done());
  EXPECT_FLOAT_EQ(load->progress(), 1.0f);
  EXPECT_EQ(scenes().active_scene(), "first");

  // Unheld, it still takes one frame.
  auto quick = scenes().load_async("third");
  EXPECT_EQ(scenes().active_scene(), "first");
  t.step();
  EXPECT_TRUE(quick->is_done());
  EXPECT_EQ(scenes().active_scene(), "third");
}

TEST_F(SceneSwitchTest, WhenOneLoadSwitchesInTheOthersAreDropped) {
  ASSERT_TRUE(t.engine->start("third"));
  auto held = scenes().load_async("second");
  held->allow_switch = false;
  auto free = scenes().load_async("first");
  t.step();
  EXPECT_TRUE(free->is_done());
  EXPECT_EQ(scenes().active_scene(), "first");
  // Letting go comes too late: the switch to "first" dropped this load, so it stays undone even
  // after more steps than a load needs.
  held->allow_switch = true;
  t.step();
  t.step();
  EXPECT_FALSE(held->is_done());
  EXPECT_EQ(scenes().active_scene(), "first");
  EXPECT_FALSE(scenes().switch_pending());
}

TEST_F(SceneSwitchTest, NamesAreLookedUpAmongShippedScenesOnly) {
  ASSERT_TRUE(t.engine->start("third"));
  const char* refused[] = {"", "nowhere", "../third", "scenes/third", "third.json", "broken"};
  for (const char* name : refused) {
    SCOPED_TRACE(name);
    // Cleared between the two calls, so that each has to log an error of its own.
    t.engine->log().clear_lines();
    EXPECT_FALSE(scenes().load(name));
    EXPECT_TRUE(logged_error());
    t.engine->log().clear_lines();
    EXPECT_TRUE(scenes().load_async(name)->failed());
    EXPECT_TRUE(logged_error());
  }
  t.step();
  EXPECT_EQ(scenes().active_scene(), "third");  // a refused load leaves the scene alone
  EXPECT_NE(t.engine->tree().find("Attic"), nullptr);

  // A shipped name, either way, is looked up without a word.
  t.engine->log().clear_lines();
  EXPECT_TRUE(scenes().load("first"));
  // Both loads are asked for before the step; the check is about the silent lookup, not about
  // which scene ends up active.
  EXPECT_FALSE(scenes().load_async("third")->failed());
  t.step();
  EXPECT_FALSE(logged_error());

  EXPECT_FALSE(t.engine->start("broken"));
}
