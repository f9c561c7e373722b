// The title and new game, scene transitions, the scene tracker and the loading
// text, on the flow fixture and the virtual clock. Needs test_flow_fixture.h.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "audio/Volume.h"
#include "engine/files.h"
#include "engine/prefs.h"
#include "engine/scene_loader.h"
#include "flow/GameManager.h"
#include "flow/Scense.h"
#include "flow/start.h"
#include "persistence/JsonArchiveControl.h"
#include "test_flow_fixture.h"

namespace {

using flow_tests::FlowApp;
using game::Volume;

// After the event: the archive is written out, or removed, with the store's commit.
bool archive_exists(FlowApp& app) {
  app.engine().end_event();
  return engine::file_exists(app.data_dir() + "/ArchiveFile.Json");
}

// ---- title and new game ----

TEST(FlowTitle, StoresLevelOneWhenNoneIsStoredAndMirrorsTheStoredLevel) {
  struct Case {
    const char* what;
    int stored;  // 0: no key at all
    int expected;
  };
  // A new app for each case, so one case's stored level cannot reach the next.
  for (const Case& c : {Case{"fresh install", 0, 1}, Case{"level 1 stored", 1, 1},
                        Case{"level 3 stored", 3, 3}}) {
    SCOPED_TRACE(c.what);
    FlowApp app;
    ASSERT_TRUE(app.launch("start", [&](engine::Engine& e) {
      // The preferences are filled in during the launch, before the title looks for a level. For 0
      // nothing is written, so the key is really absent and not stored as zero.
      if (c.stored != 0) e.prefs().set_int("level", c.stored);
    }));
    EXPECT_EQ(app.engine().prefs().get_int("level"), c.expected);
    ASSERT_TRUE(Volume::volume);
    EXPECT_EQ(Volume::volume->level, c.expected);
  }
}

// Every record of an item in play, the level's own keys, and what a new game keeps.
void fill_progress(engine::Engine& e) {
  engine::Prefs& prefs = e.prefs();
  // Runs to 15 inclusive, one further than the new game clears, so that index 15 reveals an erase
  // loop that goes too far.
  for (int i = 0; i <= 15; ++i) {
    const std::string n = std::to_string(i);
    prefs.set_int("save" + n, 1);
    prefs.set_int("prop" + n, 1);
    prefs.set_int("butto" + n, 1);
    prefs.set_string("saveitm" + n, "key");
    prefs.set_int("itm_colol" + n, 1);
    prefs.set_string("Props_fjname" + n, "x");
    prefs.set_int("ColorTrue" + n, 1);
  }
  prefs.set_int("M", 2);
  // Different from the level 1 that a new game stores, so that the reset can be seen.
  prefs.set_int("level", 3);
  prefs.set_int("Props_fj", 1);
  prefs.set_int("mute", 1);
}

TEST(FlowNewGame, ErasesTheItemRecordsAndTheArchiveAndKeepsMuteAndColorTrue) {
  FlowApp app;
  ASSERT_TRUE(app.launch("start", fill_progress));
  // The archive is created by hand; without it the check for its absence at the end would prove
  // nothing.
  ASSERT_TRUE(engine::write_file_atomic(app.data_dir() + "/ArchiveFile.Json", "{}"));
  app.step();
  app.engine().log().clear_lines();

  app.click("Title/NewGame");  // the title's real button

  engine::Prefs& prefs = app.engine().prefs();
  EXPECT_EQ(prefs.get_int("M"), 0);
  EXPECT_EQ(prefs.get_int("level"), 1);
  EXPECT_EQ(prefs.get_int("Props_fj"), 0);
  EXPECT_EQ(Volume::volume->level, 1);
  // Two kinds of reset are told apart here: save and itm_colol keep their keys with the value 0,
  // while prop, butto, saveitm and Props_fjname lose their keys altogether. A check of the value
  // alone might not tell these two apart.
  for (int i = 0; i < 15; ++i) {
    SCOPED_TRACE(i);
    const std::string n = std::to_string(i);
    EXPECT_TRUE(prefs.has_key("save" + n));
    EXPECT_EQ(prefs.get_int("save" + n), 0);
    EXPECT_FALSE(prefs.has_key("prop" + n));
    EXPECT_FALSE(prefs.has_key("butto" + n));
    EXPECT_FALSE(prefs.has_key("saveitm" + n));
    EXPECT_TRUE(prefs.has_key("itm_colol" + n));
    EXPECT_EQ(prefs.get_int("itm_colol" + n), 0);
    EXPECT_FALSE(prefs.has_key("Props_fjname" + n));
    EXPECT_EQ(prefs.get_int("ColorTrue" + n), 1) << "the spare-use record is not the new game's";
  }
  // Index 15 and up are outside the new game, and so is the sound choice.
  EXPECT_EQ(prefs.get_int("save15"), 1);
  EXPECT_EQ(prefs.get_int("prop15"), 1);
  EXPECT_EQ(prefs.get_string("saveitm15"), "key");
  EXPECT_EQ(prefs.get_int("mute"), 1);
  EXPECT_FALSE(archive_exists(app));
  EXPECT_TRUE(app.errors().empty());
}

TEST(FlowNewGame, TwiceInARowLeavesTheSameStateAsOnce) {
  FlowApp app;
  ASSERT_TRUE(app.launch("start", fill_progress));
  ASSERT_TRUE(engine::write_file_atomic(app.data_dir() + "/ArchiveFile.Json", "{}"));
  app.step();
  app.engine().log().clear_lines();
  auto* title = app.get<game::start>("Title");
  ASSERT_NE(title, nullptr);

  title->OnLevel_0();
  // A copy of the whole store, so the comparison after the second call also notices keys that were
  // added or lost. No frame runs between the calls, which leaves the title and its handler in
  // place.
  const std::map<std::string, engine::Prefs::Value> once = app.engine().prefs().values();
  title->OnLevel_0();  // no archive file left: not an error
  EXPECT_EQ(app.engine().prefs().values(), once);
  EXPECT_FALSE(archive_exists(app));
  EXPECT_TRUE(app.errors().empty());
}

TEST(FlowNewGame, TheNextVisitOfTheLevelStartsFromTheScenesOwnState) {
  FlowApp app;
  ASSERT_TRUE(app.launch("start"));
  app.step();
  // Open the door, take the key (the press saves the opened door), leave.
  app.click("Title/Continue");
  // A transition releases the scene one second after the press; 1.1 s leaves a few frames to
  // spare.
  app.run_for(1.1);
  ASSERT_EQ(app.scene(), "level");
  app.click("Root/Room/Door");
  // The opening comes 0.8 s after the press, and the key is hidden until then, so an earlier click
  // could not take it.
  app.run_for(0.9);
  app.click("Root/Room/Key");
  app.click("Root/Room/Back");
  app.run_for(1.1);
  ASSERT_EQ(app.scene(), "start");

  // Without a new game the level comes back as it was left...
  app.click("Title/Continue");
  app.run_for(1.1);
  ASSERT_EQ(app.scene(), "level");
  // The title was visited in between, so the opened door and the taken key come from stored
  // progress and not from a level kept in memory.
  EXPECT_TRUE(app.node("Root/Room/DoorOpen")->active_self());
  EXPECT_TRUE(app.node("Root/Bar/KeyIcon")->active_self());
  app.click("Root/Room/Back");
  app.run_for(1.1);

  // ...after one it is the scene's own again.
  app.click("Title/NewGame");
  // The new game button leads into the level as well, so no press of Continue is needed.
  app.run_for(1.1);
  ASSERT_EQ(app.scene(), "level");
  EXPECT_TRUE(app.node("Root/Room/Door")->active_self());
  EXPECT_FALSE(app.node("Root/Room/DoorOpen")->active_self());
  EXPECT_FALSE(app.node("Root/Room/Key")->active_self());
  EXPECT_FALSE(app.node("Root/Bar/KeyIcon")->active_self());
}

// The new-game question warns that the started game will be erased only when
// there is one: not on a fresh install, and again once the level was visited.
TEST(FlowNewGame, TheQuestionWarnsOfAnErasedGameOnlyWhenThereIsOne) {
  FlowApp app;
  ASSERT_TRUE(app.launch("start_ask"));
  app.step();
  EXPECT_FALSE(app.node("Confirm/Warning")->active_self()) << "a fresh install has nothing to erase";
  app.click("Title/Continue");
  app.run_for(1.1);
  ASSERT_EQ(app.scene(), "level");
  app.click("Root/Room/Door");
  ASSERT_TRUE(archive_exists(app));

  ASSERT_TRUE(app.launch("start_ask"));
  app.step();
  EXPECT_TRUE(app.node("Confirm/Warning")->active_self()) << "the level was played";
  EXPECT_TRUE(app.errors().empty());
}

// ---- scene transitions ----

class FlowTransition : public ::testing::Test {
 protected:
  // Leaves the title one step after its launch, when the held load has not begun. The tests about
  // the load count their frames from here.
  FlowTransition() {
    EXPECT_TRUE(app_.launch("start"));
    app_.step();
    app_.engine().log().clear_lines();
  }
  FlowApp app_;
};

TEST(FlowTransitionPress, PlaysTheClipAtOnceAndSwitchesOneSecondLater) {
  // On the title's second frame the held load has not begun: the press builds
  // the level itself. Later the press finds it built.
  for (const double wait : {0.0, 2.0}) {
    SCOPED_TRACE(wait);
    FlowApp app;
    ASSERT_TRUE(app.launch("start"));
    app.step();
    app.run_for(wait);
    const game::Scense* continue_to = app.get<game::Scense>("Title/Continue");
    // Confirms that the two runs really differ: no load exists at 0 s, and one is ready after 2 s.
    EXPECT_EQ(continue_to->load() != nullptr, wait > 0);
    app.engine().log().clear_lines();
    app.click("Title/Continue");
    // From here both runs must look the same, whether the press built the level or found it.
    ASSERT_NE(continue_to->load(), nullptr);
    auto* anim = app.get<engine::Animator>("Transition");
    // The clip and the curtain are checked before any further frame, so the press itself has to
    // start them.
    EXPECT_EQ(anim->playing(), "gd_s");
    EXPECT_TRUE(app.node("Transition/Curtain")->active_self());

    // The release waits one game second from the press: 60 frames at 60 a second.
    app.frames(59);
    EXPECT_EQ(app.scene(), "start");
    app.step();
    EXPECT_EQ(app.scene(), "level");
    EXPECT_EQ(app.engine().scenes().active_build_index(), 1);
    EXPECT_NE(app.node("Root/Room/Door"), nullptr);
    EXPECT_TRUE(app.errors().empty());
  }
}

// The level's build would hold the title's first frame back, so the held load
// begins in the third frame: the window has shown the first by then, and the
// page too (its first frame is on screen after the browser's next rendering
// step, which runs the second frame).
TEST_F(FlowTransition, TheHeldLoadBeginsInTheThirdFrameAndWaitsForAPressHoweverLongItTakes) {
  const game::Scense* continue_to = app_.get<game::Scense>("Title/Continue");
  EXPECT_EQ(continue_to->load(), nullptr) << "built before the title's first frame";
  app_.step();
  EXPECT_EQ(continue_to->load(), nullptr) << "built in the frame that shows the page's first";
  app_.step();
  ASSERT_NE(continue_to->load(), nullptr);
  EXPECT_FALSE(continue_to->load()->failed());
  app_.run_for(5.0);
  EXPECT_EQ(app_.scene(), "start");
  // Without a press the load stays held: it reports 0.9 and does not go on to the switch, even
  // after five seconds.
  EXPECT_FALSE(continue_to->load()->allow_switch);
  EXPECT_FLOAT_EQ(continue_to->load()->progress(), 0.9f);
}

TEST_F(FlowTransition, TwoPressesInQuickSuccessionSwitchOnce) {
  // The presses at 0 and 0.3 s would release at 1.0 and 1.3 s. The first check comes at 1.05 s,
  // after the first release and before the second; the last one comes at 2.05 s.
  auto* continue_to = app_.get<game::Scense>("Title/Continue");
  app_.click("Title/Continue");
  app_.run_for(0.3);
  continue_to->OnPlay();  // the curtain is up, so the second press comes from code
  app_.run_for(0.75);
  ASSERT_EQ(app_.scene(), "level");
  // The address of the root identifies this build of the level. The scene name alone would stay
  // the same after a second switch.
  engine::Node* root = app_.node("Root");
  app_.run_for(1.0);  // past the second release
  EXPECT_EQ(app_.scene(), "level");
  EXPECT_EQ(app_.node("Root"), root) << "the level was switched in a second time";
}

TEST_F(FlowTransition, AnUnshippedTargetGivesNoTransitionAndOneErrorLine) {
  // Built in code because the scene check rejects a target that is not shipped, as the table of
  // wiring faults below shows.
  auto lost = engine::Node::create("Lost");
  auto* scense = lost->add<game::Scense>();
  scense->scene = "nowhere";
  // The animator is valid, so the unknown scene is the only thing that can stop the transition.
  scense->anim = app_.get<engine::Animator>("Transition");
  app_.engine().tree().add_root(lost);
  app_.step();

  scense->OnPlay();
  scense->Onback();
  EXPECT_FALSE(app_.get<engine::Animator>("Transition")->is_playing())
      << "the curtain would come down on a scene that never leaves";
  // Past the one second after which a pending release would have switched the scene.
  app_.run_for(1.5);
  EXPECT_EQ(app_.scene(), "start");
  EXPECT_FALSE(app_.node("Transition/Curtain")->active_self());
  const std::vector<std::string> errors = app_.errors();
  // OnPlay and Onback both met the missing scene, yet a single line is expected, and it has to
  // name the scene.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("nowhere"), std::string::npos) << errors[0];
}

TEST_F(FlowTransition, OnLevelRaisesTheLevelUntilTheNextFixedStep) {
  struct Case {
    int a;
    int expected;
  };
  auto* scense = app_.get<game::Scense>("Title/Continue");
  // a raises the level but does not lower it: 2 over 1 gives 2, while 0 leaves it at 1.
  for (const Case c : {Case{2, 2}, Case{1, 1}, Case{0, 1}}) {
    SCOPED_TRACE(c.a);
    // Each row needs level 1 to start with, which also proves that the fixed step of the row
    // before has undone the raise.
    ASSERT_EQ(Volume::volume->level, 1);
    scense->a = c.a;
    scense->OnLevel();
    EXPECT_EQ(Volume::volume->level, c.expected);
    app_.run_for(0.05);  // at least one fixed step: the stored "level" wins again
    EXPECT_EQ(Volume::volume->level, 1);
  }
}

// ---- the scene tracker ----

TEST_F(FlowTransition, TheFirstTrackerSurvivesAndFollowsTheBuildIndex) {
  // Kept as a plain pointer so that it can be compared after the scene change: the same object has
  // to come through.
  game::GameManager* first = game::GameManager::instance.get();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->SceneNum, 0);

  app_.click("Title/Settings");
  app_.run_for(1.1);
  ASSERT_EQ(app_.scene(), "setting");
  // One more frame gives the tracker time to follow the new scene and the settings scene's own
  // copy time to disappear.
  app_.step();
  EXPECT_EQ(game::GameManager::instance.get(), first);
  EXPECT_EQ(first->SceneNum, 2);
  // Counts over the whole tree, since the instance pointer alone would not reveal a second tracker
  // left on another node.
  int trackers = 0;
  app_.engine().tree().for_each_node(
      [&](engine::Node& n) { trackers += n.get<game::GameManager>() != nullptr; });
  EXPECT_EQ(trackers, 1) << "the settings scene's copy removes its own node";
}

// ---- the loading text ----

TEST(FlowLoadingText, StepsEveryHalfSecondOfRealTimeAlsoWhileGameTimeStands) {
  for (const float scale : {1.0f, 0.0f}) {
    SCOPED_TRACE(scale);
    FlowApp app;
    ASSERT_TRUE(app.launch("start"));
    app.step();
    // With a scale of 0 game time stands still while frames go on, so a timer that counts game
    // time would leave the text at "Loading".
    app.engine().time().time_scale = scale;
    Volume::volume->loading->set_active(true);
    auto* text = app.get<engine::Text>("AppController/Loading/Text");
    EXPECT_EQ(text->text, "Loading");
    // The dots go from none to three and then start over, so the fourth step gives "Loading" again
    // and the fifth shows that the cycle continues.
    for (const char* expected : {"Loading.", "Loading..", "Loading...", "Loading", "Loading."}) {
      // Half a second is 30 frames: after 29 the old text must still stand, and the next frame
      // changes it. Neighbouring values differ, so an early step would show up as the expected
      // text.
      app.frames(29);
      EXPECT_NE(text->text, expected) << "a step came early";
      app.step();
      EXPECT_EQ(text->text, expected);
    }
  }
}

TEST(FlowLoadingText, HidingStopsTheDotsAndShowingAgainStartsFromLoading) {
  FlowApp app;
  ASSERT_TRUE(app.launch("start"));
  app.step();
  engine::Node* overlay = Volume::volume->loading.get();
  auto* text = app.get<engine::Text>("AppController/Loading/Text");
  overlay->set_active(true);
  // One second is two steps, hence two dots. The text has to be away from its starting value for
  // the reset below to be visible.
  app.run_for(1.0);
  ASSERT_EQ(text->text, "Loading..");

  overlay->set_active(false);
  app.run_for(2.0);
  EXPECT_EQ(text->text, "Loading..") << "keeps its last value, no further steps";

  overlay->set_active(true);
  // Checked without a frame in between: showing the overlay resets the text itself and does not
  // wait for the next step.
  EXPECT_EQ(text->text, "Loading");
  // The half second counts from the moment the overlay is shown again, not from the earlier run.
  app.run_for(0.5);
  EXPECT_EQ(text->text, "Loading.");
}

// ---- what check-scene reports ----

TEST(FlowSceneChecks, WiringFaultsAreReportedWithTheirJsonPath) {
  struct Case {
    const char* what;
    const char* nodes;
    const char* path;  // where the problem is reported
  };
  // Each fragment holds a single fault, and whatever else the class requires is filled in. That is
  // why the first two carry an animator with no clips, and why the settings switch gets an audio
  // player and an image. The numbers in a path count from zero: the door without a state is the
  // fourth node, so its fault is reported under /nodes/3.
  const Case cases[] = {
      {"a transition to a scene that is not shipped",
       R"([{"name":"T","animator":{"clips":[]},
            "behaviours":[{"class":"Scense","fields":{"anim":"T","scene":"nowhere"}}]}])",
       "/nodes/0/behaviours/0/fields/scene"},
      {"a transition given as a path",
       R"([{"name":"T","animator":{"clips":[]},
            "behaviours":[{"class":"Scense","fields":{"anim":"T","scene":"../level"}}]}])",
       "/nodes/0/behaviours/0/fields/scene"},
      {"a transition without an animator",
       R"([{"name":"T","behaviours":[{"class":"Scense","fields":{"scene":"level"}}]}])",
       "/nodes/0/behaviours/0/fields/anim"},
      {"a loading text without a text element",
       R"([{"name":"L","behaviours":[{"class":"LoadingText"}]}])", "/nodes/0/behaviours/0/fields"},
      {"a door with a node but no opened state for it",
       R"([{"name":"A"},{"name":"B"},{"name":"C"},
           {"name":"D","behaviours":[{"class":"se_door","fields":{"open":["A","B","C"],"op":[true,false]}}]}])",
       "/nodes/3/behaviours/0/fields/op"},
      {"a sound switch without its music player",
       R"([{"name":"S","image":{},"button":{},"behaviours":[{"class":"Mute","fields":{"music":null}}]}])",
       "/nodes/0/behaviours/0/fields/music"},
      {"a settings switch without a button",
       R"([{"name":"M","audio":{}},{"name":"I","image":{}},
           {"name":"P","button":{},"behaviours":[{"class":"setting","fields":{"music":"M","mute":"I"}}]}])",
       "/nodes/2/behaviours/0/fields/mute"},
      {"a sound button without a button",
       R"([{"name":"B","behaviours":[{"class":"se_button","fields":{"a":3}}]}])",
       "/nodes/0/behaviours/0/fields"},
      {"a music controller without an audio player",
       R"([{"name":"Music","behaviours":[{"class":"BGMContorll"}]}])", "/nodes/0/behaviours/0/fields"},
  };
  FlowApp app;
  // The launch provides the registered classes and the resources that tell which scenes are
  // shipped; the probe scenes themselves are built and not entered.
  ASSERT_TRUE(app.launch("start"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::SceneProblems problems;
    // The fragments are bare node lists, so they are wrapped into a complete scene text here.
    const std::string file = std::string(R"({"scene":"probe","nodes":)") + c.nodes + "}";
    EXPECT_EQ(engine::build_scene(file, "probe.json", app.engine().resources(), problems), nullptr);
    // One problem exactly: a fault that also set off a second message would fail. The check is
    // fatal because errors[0] is read next.
    ASSERT_EQ(problems.errors.size(), 1u) << (problems.errors.empty() ? "" : problems.errors[0]);
    // The colon makes the match cover the end of the path. Without it
    // "/nodes/0/behaviours/0/fields" would also be found in a message about
    // "/nodes/0/behaviours/0/fields/anim".
    EXPECT_NE(problems.errors[0].find(std::string(c.path) + ": "), std::string::npos)
        << problems.errors[0];
  }
}

TEST(FlowSceneChecks, TheFixtureScenesAreClean) {
  FlowApp app;
  ASSERT_TRUE(app.launch("start"));
  for (const char* name : {"start", "start_ask", "level", "setting"}) {
    SCOPED_TRACE(name);
    const auto file = app.engine().resources().scene_file(name);
    ASSERT_TRUE(file.has_value());
    engine::SceneProblems problems;
    EXPECT_NE(engine::build_scene_file(*file, app.engine().resources(), problems), nullptr);
    EXPECT_TRUE(problems.ok()) << (problems.ok() ? "" : problems.errors[0]);
  }
}

}  // namespace
