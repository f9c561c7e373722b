// The scene toggles and reveals on a small fixture scene: conditional hiders, the
// picture stepper, the delayed reveal, the fade, the clip trigger, the text pager,
// the phrase buttons and the remembered cycler, plus their scene-data checks.
// Needs the test engine and tests/fixtures/present.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/test_engine.h"
#include "audio/Volume.h"
#include "engine/elements.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/resources.h"
#include "engine/scene_loader.h"
#include "game/classes.h"
#include "inventory/ChangeImage.h"
#include "inventory/ChangeSize.h"
#include "inventory/LR_Button.h"
#include "inventory/ToyControl.h"
#include "inventory/WaitOpen.h"
#include "inventory/clip_triggers.h"
#include "inventory/conditional_hiders.h"
#include "persistence/PrefKeys.h"

namespace {

using engine::Node;
using headless::AudioEvent;

// ESCAPE_SOURCE_DIR has to expand to a string literal, because the compiler joins it with the
// literal beside it.
const char* kPresentAssets = ESCAPE_SOURCE_DIR "/tests/fixtures/present/assets";

// A test calls start_scene() first, then drives the behaviours through their buttons with press()
// or by calling them directly. It judges the result by node flags, texts, playing clips, recorded
// audio events and the number of error lines.
class TogglesTest : public ::testing::Test {
 protected:
  // Members are built before this body runs, so te_ already exists here. The classes must be
  // registered before start(), since scene files name their behaviours by class.
  TogglesTest() { game::register_game_classes(); }

  // Starts the fixture scene, with a stored "M" first when one is given.
  void start_scene(int stored_m = -100) {
    // -100 means "store nothing", so that value itself cannot be passed as a stored position. The
    // write comes before start() because the cycler reads "M" when the scene starts.
    if (stored_m != -100) te_.engine->prefs().set_int(game::pref_keys::kM, stored_m);
    // A failed ASSERT only returns from this helper; the calling test still goes on with its next
    // line.
    ASSERT_TRUE(te_.engine->start("toggles"));
    te_.step();
    // Sounds and log lines from the start itself are dropped, so events() and errors() count only
    // what the test causes.
    te_.audio.clear();
    te_.engine->log().clear_lines();
  }

  Node* node(const std::string& path) {
    Node* n = te_.engine->tree().find(path);
    // EXPECT records the failure but does not stop, so a wrong path still returns null to the
    // caller.
    EXPECT_NE(n, nullptr) << path;
    return n;
  }
  bool active(const std::string& path) { return node(path)->active_self(); }
  template <class T>
  T* get(const std::string& path) {
    Node* n = node(path);
    // A null node is passed on as a null component, so a wrong path is reported by both checks,
    // each with the path.
    T* t = n ? n->get<T>() : nullptr;
    EXPECT_NE(t, nullptr) << path;
    return t;
  }
  // The button's listeners as a click runs them (scene ones, then run-time ones).
  void press(const std::string& path) { get<engine::Button>(path)->click(); }
  std::string text(const std::string& path) { return get<engine::Text>(path)->text; }

  int errors() const {
    int n = 0;
    // The comparison adds 1 for an error line and 0 for a line of another level.
    for (const auto& line : te_.engine->log().lines()) n += line.level == engine::Log::Level::kError;
    return n;
  }
  // Copies the events of one kind in the order they were recorded. The record itself is left
  // alone, so a test that wants to count afresh clears te_.audio.
  std::vector<AudioEvent> events(AudioEvent::Kind kind) const {
    std::vector<AudioEvent> out;
    for (const auto& e : te_.audio.events()) {
      if (e.kind == kind) out.push_back(e);
    }
    return out;
  }

  TestEngine te_{kPresentAssets};
};

// ---- conditional hiders ----

TEST_F(TogglesTest, HidersActOnlyWhileTheConditionNodesOwnFlagIsSet) {
  start_scene();
  // Both behaviours sit on the same node and depend on Root/Cond, but their lists differ: the
  // first hides A and B, the second C.
  auto* hider = get<game::Myback0102>("Root/Hider");
  auto* single = get<game::jugemats3active>("Root/Hider");

  // Condition hidden: nothing changes.
  hider->OnMybutton();
  single->OnbackButtonClick();
  EXPECT_TRUE(active("Root/A"));
  EXPECT_TRUE(active("Root/B"));
  EXPECT_TRUE(active("Root/C"));

  node("Root/Cond")->set_active(true);
  hider->OnMybutton();
  EXPECT_FALSE(active("Root/A"));
  EXPECT_FALSE(active("Root/B"));
  EXPECT_TRUE(active("Root/C")) << "each hider hides only its own nodes";
  single->OnbackButtonClick();
  EXPECT_FALSE(active("Root/C"));
  EXPECT_EQ(errors(), 0);
}

TEST_F(TogglesTest, HiderWithAMissingNodeLogsOnceAndStillHidesTheRest) {
  start_scene();
  auto* hider = get<game::Myback0102>("Root/Hider");
  node("Root/Cond")->set_active(true);
  // The reference to A in the hider's list is now dead. The call must report it once and still get
  // to B.
  engine::destroy(node("Root/A"));
  hider->OnMybutton();
  EXPECT_FALSE(active("Root/B"));
  EXPECT_EQ(errors(), 1);

  te_.engine->log().clear_lines();
  // The first hider now lacks its condition as well as A, yet each of the two calls logs a single
  // line, which makes 2. Without a condition nothing is hidden, so C stays shown.
  engine::destroy(node("Root/Cond"));
  hider->OnMybutton();
  get<game::jugemats3active>("Root/Hider")->OnbackButtonClick();
  EXPECT_TRUE(active("Root/C"));
  EXPECT_EQ(errors(), 2) << "one line per call";
}

// ---- ChangeImage ----

TEST_F(TogglesTest, PictureStepperIsLockedUntilItsOneUnlock) {
  start_scene();
  auto* stepper = get<game::ChangeImage>("Root/Stepper");
  auto* image = get<engine::Image>("Root/Stepper");
  // Textures are compared as pointers throughout this test, so equality means the same texture
  // object and not merely the same picture.
  const auto first = image->texture;

  press("Root/Stepper");
  EXPECT_EQ(image->texture, first) << "locked: a press changes nothing";
  EXPECT_EQ(stepper->change, 0);

  press("Root/Unlock");
  EXPECT_TRUE(stepper->Mytrue);
  EXPECT_TRUE(stepper->Istrue);
  EXPECT_TRUE(active("Root/Unlocked"));
  auto shots = events(AudioEvent::Kind::kOneShot);
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_EQ(shots[0].clip, "chime") << "the sound-effect index the button passes";

  // A second unlock: no sound, nothing else.
  node("Root/Unlocked")->set_active(false);
  // Unlocked was hidden by hand just before, so a second reveal would be noticed. The audio record
  // is not cleared, so the count must stay at 1 from the first unlock.
  press("Root/Unlock");
  EXPECT_EQ(events(AudioEvent::Kind::kOneShot).size(), 1u);
  EXPECT_FALSE(active("Root/Unlocked"));

  // Three pictures shown in order by identity, then nothing visible changes.
  engine::Resources& res = te_.engine->resources();
  // Five presses for three pictures: the fourth and fifth must leave p3 in place instead of
  // wrapping to p1 or clearing the image.
  const std::vector<std::shared_ptr<engine::Texture>> expected = {
      res.texture("mate1/p1"), res.texture("mate1/p2"), res.texture("mate1/p3"),
      res.texture("mate1/p3"), res.texture("mate1/p3")};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    press("Root/Stepper");
    EXPECT_EQ(image->texture, expected[i]);
    // The counter runs past the number of pictures: after the fifth press it is 5 while p3 is
    // still shown. The locked press at the start did not count, so the first one here gives 1.
    EXPECT_EQ(stepper->change, static_cast<int>(i) + 1) << "the counter keeps growing";
  }
  EXPECT_EQ(errors(), 0);
}

// ---- WaitOpen ----

TEST_F(TogglesTest, RevealShowsOneListAtOnceAndTheOtherAfterThreeTenths) {
  start_scene();
  press("Root/Reveal");
  EXPECT_TRUE(active("Root/Now"));
  EXPECT_FALSE(active("Root/Later"));
  // 0.29 s and then 0.02 s more put the two checks at 0.29 and 0.31, just either side of the 0.3 s
  // delay.
  te_.run_for(0.29);
  EXPECT_FALSE(active("Root/Later"));
  te_.run_for(0.02);
  EXPECT_TRUE(active("Root/Later"));

  // The same press made the button invisible and inert.
  EXPECT_TRUE(engine::approx_equal(get<engine::Image>("Root/Reveal")->color, engine::Color::clear()));
  EXPECT_FALSE(get<engine::Button>("Root/Reveal")->enabled());
  EXPECT_EQ(errors(), 0);
}

TEST_F(TogglesTest, TwoRevealPressesRunTwoIndependentWaits) {
  start_scene();
  auto* reveal = get<game::WaitOpen>("Root/Reveal");
  // Called on the behaviour and not through press(), because the first press leaves the button
  // disabled.
  reveal->OnMyButton();
  te_.run_for(0.2);
  node("Root/Later")->set_active(false);
  reveal->OnMyButton();
  // The waits are due at 0.3 and at 0.2 + 0.3 = 0.5. The clock is at 0.35 here and at 0.55 after
  // the last run, and hiding Later in between shows that each wait does its own reveal.
  te_.run_for(0.15);  // the first wait ends here
  EXPECT_TRUE(active("Root/Later"));
  node("Root/Later")->set_active(false);
  te_.run_for(0.2);  // and the second one here
  EXPECT_TRUE(active("Root/Later"));
}

TEST_F(TogglesTest, ChangeColorOnANodeWithoutImageOrButtonLogsAndDoesWhatItCan) {
  start_scene();
  auto* bare = node("Root/A")->add<game::WaitOpen>();
  // The missing image must not end the call early, or the second line, for the button, would not
  // appear.
  bare->ChangeColor();
  EXPECT_EQ(errors(), 2) << "one line for the image, one for the button";
}

// ---- playChangeTran and PlayAnimition ----

TEST_F(TogglesTest, FadeShowsItsNodeForFiveAndAHalfSecondsAfterEveryEnabling) {
  start_scene();
  auto* animator = get<engine::Animator>("Root/Fade");
  // The second round proves that the routine starts at every enabling and not just at the first
  // one.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    node("Root/Fade")->set_active(true);
    EXPECT_TRUE(active("Root/FadeObj"));
    EXPECT_EQ(animator->playing(), "changeTransparency");
    // The checks fall at 5.45 s and 5.55 s, either side of the 5.5 s the node stays shown.
    te_.run_for(5.45);
    EXPECT_TRUE(active("Root/FadeObj"));
    te_.run_for(0.1);
    EXPECT_FALSE(active("Root/FadeObj"));
    // The node has to be hidden again, otherwise set_active(true) in the next round would change
    // nothing and start no routine.
    node("Root/Fade")->set_active(false);
  }
  // The operation runs the same routine.
  node("Root/Fade")->set_active(true);
  // Lets the routine started by the enabling run out first, so that FadeObj being shown afterwards
  // is due to the direct call.
  te_.run_for(6.0);
  get<game::playChangeTran>("Root/Fade")->playchangetran();
  EXPECT_TRUE(active("Root/FadeObj"));
  te_.run_for(5.6);
  EXPECT_FALSE(active("Root/FadeObj"));
}

TEST_F(TogglesTest, FadeStopsWhenItsNodeIsHiddenAndLeavesTheNodeAsItWas) {
  start_scene();
  node("Root/Fade")->set_active(true);
  te_.run_for(1.0);
  node("Root/Fade")->set_active(false);  // ends the routine
  // 1 + 6 = 7 s is well past the 5.5 s at which a live routine would have hidden FadeObj.
  te_.run_for(6.0);
  EXPECT_TRUE(active("Root/FadeObj")) << "a stopped routine does not run its later steps";
}

TEST_F(TogglesTest, ClipTriggerPlaysEndstartOnItsOwnAnimatorWhateverTheSceneGave) {
  start_scene();
  auto* trigger = get<game::PlayAnimition>("Root/Ender");
  // After the start the field points at the animator of the behaviour's own node.
  EXPECT_EQ(trigger->myanimator.get(), get<engine::Animator>("Root/Ender"));
  trigger->OnbuttonClick();
  EXPECT_EQ(get<engine::Animator>("Root/Ender")->playing(), "endstart");
  EXPECT_NE(get<engine::Animator>("Root/Panel")->playing(), "endstart");
}

// ---- ChangeSize ----

TEST_F(TogglesTest, PagerPagesForwardThenClosesItsPanelAfterMytime) {
  start_scene();
  auto* pager = get<game::ChangeSize>("Root/Panel");
  auto* animator = get<engine::Animator>("Root/Panel");
  EXPECT_EQ(pager->page, 0) << "set to 0 when the node starts, whatever the scene said";
  EXPECT_EQ(text("Root/Panel/PageText"), "page 0");
  EXPECT_FALSE(active("Root/PanelButtons")) << "hidden while paging";

  struct Step {
    const char* shown;
    const char* clip;
  };
  for (const Step& s : {Step{"page 1", "mycolor"}, Step{"page 2", "mycolor"}}) {
    SCOPED_TRACE(s.shown);
    // Both steps expect the same clip, so the animator is stopped first; otherwise "mycolor" left
    // over from the previous press would pass the check.
    animator->stop();
    press("Root/Panel/Next");
    EXPECT_EQ(text("Root/Panel/PageText"), s.shown);
    EXPECT_EQ(animator->playing(), s.clip);
  }

  // Past the last page: the text stays, "mycolor1" plays, the effects stop.
  game::Volume::volume->OnSound(0);
  // Clears what was recorded up to here, so the one stop found below comes from the press.
  te_.audio.clear();
  press("Root/Panel/Next");
  EXPECT_EQ(text("Root/Panel/PageText"), "page 2");
  EXPECT_EQ(animator->playing(), "mycolor1");
  const auto stops = events(AudioEvent::Kind::kStop);
  ASSERT_EQ(stops.size(), 1u);
  EXPECT_EQ(stops[0].player, "AppController");

  // The checks fall at 1.45 s and 1.55 s after the press, either side of a closing delay of 1.5 s.
  te_.run_for(1.45);
  EXPECT_TRUE(active("Root/Panel"));
  EXPECT_FALSE(active("Root/PanelButtons"));
  te_.run_for(0.1);
  // The panel is the pager's own node: hiding it ends the routine, but the step
  // that hides it runs to its end and the buttons come back.
  EXPECT_FALSE(active("Root/Panel"));
  EXPECT_TRUE(active("Root/PanelButtons"));
  EXPECT_EQ(errors(), 0);
}

TEST_F(TogglesTest, EveryPressPastTheLastPageStartsAnotherClosingRoutine) {
  start_scene();
  auto* pager = get<game::ChangeSize>("Root/Panel");
  // The pager starts at page 0 of three: the first two calls show pages 1 and 2, and only the
  // third goes past the end.
  pager->ChangeText();
  pager->ChangeText();
  pager->ChangeText();  // first closing routine at t = 0
  te_.run_for(1.0);
  pager->ChangeText();  // second one at t = 1
  // The clock reaches 1.6 s. The first routine was due at 1.5 s, the second would be due at 1 +
  // 1.5 = 2.5 s.
  te_.run_for(0.6);     // the first closes the panel; both routines end with it
  EXPECT_FALSE(active("Root/Panel"));
  node("Root/Panel")->set_active(true);  // enabling hides the buttons again
  EXPECT_FALSE(active("Root/PanelButtons"));
  // Runs on to 3.6 s, past the 2.5 s at which the second routine would have closed the panel had
  // it survived.
  te_.run_for(2.0);
  EXPECT_TRUE(active("Root/Panel")) << "the second routine died with the first hiding";
}

// ---- ToyControl and Ontoyback ----

TEST_F(TogglesTest, PhraseButtonsCycleAndRestartEachOther) {
  start_scene();
  // Each press goes through the button the behaviour hooked itself onto.
  struct Case {
    const char* name;
    std::vector<std::string> presses;  // button names under Root/Toys
    std::vector<std::string> shown;    // the display after each press
  };
  // A press sets the counters of the buttons it lists back to 0. Toy2 lists itself, so it shows b1
  // each time. Toy1 lists Toy3, so c1, c2, a1 is followed by c1 again; Toy2 does not list Toy3, so
  // c1, b1 is followed by c2.
  const std::vector<Case> cases = {
      {"own node not listed: 1, 2, 1", {"Toy1", "Toy1", "Toy1"}, {"a1", "a2", "a1"}},
      {"own node listed: always the first", {"Toy2", "Toy2", "Toy2"}, {"b1", "b1", "b1"}},
      {"three phrases cycle", {"Toy3", "Toy3", "Toy3", "Toy3"}, {"c1", "c2", "c3", "c1"}},
      {"another button of the group restarts it", {"Toy1", "Toy3", "Toy1"}, {"a1", "c1", "a1"}},
      {"a press restarts the listed buttons", {"Toy3", "Toy3", "Toy1", "Toy3"}, {"c1", "c2", "a1", "c1"}},
      {"a button that does not list it leaves it", {"Toy3", "Toy2", "Toy3"}, {"c1", "b1", "c2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases share one scene, so the counters are zeroed first. Otherwise a case would begin
    // wherever the one before it left off.
    for (const char* toy : {"Toy1", "Toy2", "Toy3"}) get<game::ToyControl>(std::string("Root/Toys/") + toy)->Number = 0;
    for (std::size_t i = 0; i < c.presses.size(); ++i) {
      press("Root/Toys/" + c.presses[i]);
      EXPECT_EQ(text("Root/Toys/Display"), c.shown[i]) << "press " << i;
    }
  }
  // Still one listener after all those presses: the behaviour hooks itself once. A second hook
  // would run the click twice per press and skip phrases.
  EXPECT_EQ(get<engine::Button>("Root/Toys/Toy1")->runtime_listeners().size(), 1u);
  EXPECT_EQ(errors(), 0);
}

TEST_F(TogglesTest, PhraseButtonShowsItsPrizeOnlyWhileTheGateIsShown) {
  start_scene();
  press("Root/Toys/Toy1");
  EXPECT_FALSE(active("Root/ToyPrize"));
  node("Root/ToyGate")->set_active(true);
  // The gate is consulted when the button is pressed, so a new press follows the change of the
  // gate.
  press("Root/Toys/Toy1");
  EXPECT_TRUE(active("Root/ToyPrize"));
}

TEST_F(TogglesTest, ResetShowsDoubleZeroAndRestartsEveryListedButton) {
  start_scene();
  press("Root/Toys/Toy1");
  press("Root/Toys/Toy3");
  press("Root/Toys/Toy3");
  press("Root/Toys/ToyBack");
  EXPECT_EQ(text("Root/Toys/Display"), "00");
  for (const char* toy : {"Toy1", "Toy2", "Toy3"}) {
    EXPECT_EQ(get<game::ToyControl>(std::string("Root/Toys/") + toy)->Number, 0) << toy;
  }
  // Toy3 had shown c1 and c2, so without the reset this press would show c3.
  press("Root/Toys/Toy3");
  EXPECT_EQ(text("Root/Toys/Display"), "c1");
}

TEST_F(TogglesTest, PhraseButtonWithoutPhrasesOrWithAnUnlistableNodeDoesNotCrash) {
  start_scene();
  auto* toy = get<game::ToyControl>("Root/Toys/Toy1");
  toy->Buttonlist.push_back(engine::Ref<Node>(node("Root/A")));  // carries no ToyControl
  toy->ToyButtonClick();
  EXPECT_EQ(text("Root/Toys/Display"), "a1") << "the rest of the press still happens";
  EXPECT_EQ(errors(), 1);

  te_.engine->log().clear_lines();
  // With no phrases left there is nothing to show, so the display must keep the text of the
  // earlier press.
  toy->mycontent.clear();
  toy->ToyButtonClick();
  EXPECT_EQ(text("Root/Toys/Display"), "a1");
  EXPECT_EQ(errors(), 2);  // the unlisted node again, and the empty phrase list
}

// ---- LR_Button ----

TEST_F(TogglesTest, CyclerReadsTheStoredPositionAndShowsNothingWhenItStarts) {
  start_scene(2);
  // The position is taken over as 2 while M0 stays the visible node: starting reads the value but
  // switches no node.
  EXPECT_EQ(get<game::LR_Button>("Root/Cycler")->m, 2);
  EXPECT_TRUE(active("Root/M0")) << "the scene decides what is shown";
  EXPECT_FALSE(active("Root/M2"));
}

TEST_F(TogglesTest, CyclerWrapsAroundAndStoresEveryMove) {
  start_scene();
  auto* cycler = get<game::LR_Button>("Root/Cycler");
  struct Case {
    int from;
    int move;
    int to;
  };
  // With four positions, one step below 0 wraps to 3 and one step above 3 wraps to 0; the other
  // two moves stay inside the range.
  for (const Case& c : {Case{0, -1, 3}, Case{3, 1, 0}, Case{1, 1, 2}, Case{2, -1, 1}}) {
    SCOPED_TRACE(std::to_string(c.from) + " moved by " + std::to_string(c.move));
    // The position is set directly below, so the visible node must be brought in line with it by
    // hand before the move.
    for (int i = 0; i < 4; ++i) node("Root/M" + std::to_string(i))->set_active(i == c.from);
    cycler->m = c.from;
    cycler->Left_Right(c.move);
    EXPECT_EQ(cycler->m, c.to);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(active("Root/M" + std::to_string(i)), i == c.to) << i;
    EXPECT_EQ(te_.engine->prefs().get_int(game::pref_keys::kM), c.to);
  }
  EXPECT_EQ(errors(), 0);
}

TEST_F(TogglesTest, CyclerRefusesMovesThatLeaveItsFourPositions) {
  start_scene();
  auto* cycler = get<game::LR_Button>("Root/Cycler");
  // Puts a known value in the store, so a refused move that still wrote its target would be
  // noticed.
  te_.engine->prefs().set_int(game::pref_keys::kM, 0);
  struct Case {
    int m;
    int move;
  };
  // 3 + 2 and 0 - 2 overshoot by more than the single step that wraps, while 9 and -5 are outside
  // 0 to 3 to begin with. The last sum does not fit in an int, so it has to be refused without
  // relying on an overflowed result.
  for (const Case& c : {Case{3, 2}, Case{0, -2}, Case{9, 1}, Case{-5, 1}, Case{1, 2147483647}}) {
    SCOPED_TRACE(std::to_string(c.m) + " moved by " + std::to_string(c.move));
    te_.engine->log().clear_lines();
    cycler->m = c.m;
    cycler->Left_Right(c.move);
    // A refused move leaves the position exactly as it was, even one out of range: 9 stays 9 and
    // is not pulled back to 0.
    EXPECT_EQ(cycler->m, c.m);
    EXPECT_TRUE(active("Root/M0"));
    EXPECT_EQ(te_.engine->prefs().get_int(game::pref_keys::kM), 0);
    EXPECT_EQ(errors(), 1);
  }
}

TEST_F(TogglesTest, CyclerStartsAtZeroWhenTheStoredPositionIsOutOfRange) {
  start_scene(7);
  auto* cycler = get<game::LR_Button>("Root/Cycler");
  // 7 is outside 0 to 3. Unlike a bad position set later, one read at the start is replaced by 0,
  // and the next move then goes from M0 to M1 as usual.
  EXPECT_EQ(cycler->m, 0);
  cycler->Left_Right(1);
  EXPECT_FALSE(active("Root/M0"));
  EXPECT_TRUE(active("Root/M1"));
}

// ---- scene-data checks ----

TEST(TogglesSceneCheck, BrokenWiringIsReportedWithItsPathAndTheSceneDoesNotLoad) {
  // This is a plain TEST without the fixture, so it has to register the classes itself. No engine
  // runs; the scene is only built from its text.
  game::register_game_classes();
  engine::Resources resources(kPresentAssets);
  // Every behaviour here breaks at least one rule. The reported paths count children from 0 (A 0,
  // Cycler 1, Toy 2, Hider 3), so a node inserted or moved here changes the paths expected below.
  const std::string scene = R"({
    "scene": "broken", "build_index": 0,
    "nodes": [
      { "name": "Root", "children": [
        { "name": "A" },
        { "name": "Cycler", "behaviours": [ { "class": "LR_Button",
            "fields": { "mets": ["Root/A", "Root/A", null] } } ] },
        { "name": "Toy", "button": {}, "behaviours": [ { "class": "ToyControl",
            "fields": { "mycontent": [], "obj": "Root/A", "obj1": "Root/A", "Buttonlist": ["Root/A"] } } ] },
        { "name": "Hider", "behaviours": [ { "class": "Myback0102", "fields": { "mylist": ["Root/A"] } } ] },
        { "name": "Ender", "behaviours": [ { "class": "PlayAnimition" } ] },
        { "name": "Pager", "behaviours": [ { "class": "ChangeSize", "fields": { "mytext": [] } } ] }
      ] }
    ] })";
  engine::SceneProblems problems;
  // The builder must collect all the problems instead of stopping at the first, since one call has
  // to yield every message listed below.
  auto data = engine::build_scene(scene, "broken.json", resources, problems);
  EXPECT_EQ(data, nullptr);
  std::string all;
  for (const auto& e : problems.errors) all += e + "\n";
  const std::vector<std::string> wanted = {
      "/nodes/0/children/1/behaviours/0/fields: mets must hold exactly 4 nodes, not 3",
      "/nodes/0/children/1/behaviours/0/fields: mets[2] names no node",
      "/nodes/0/children/2/behaviours/0/fields: mycontent has no phrases",
      "mytext names no text and the parent's first child carries none",
      "Buttonlist[0] (Root/A) carries no ToyControl",
      "/nodes/0/children/3/behaviours/0/fields: istrue names no node",
      "PlayAnimition needs an animator on its own node",
      "mytext has no pages",
  };
  // Each message is looked for as a substring of the joined list, so neither the order nor
  // additional problems matter, and a failure prints the whole list.
  for (const std::string& w : wanted) EXPECT_NE(all.find(w), std::string::npos) << w << "\nin:\n" << all;
}

}  // namespace
