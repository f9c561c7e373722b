// Door and button sounds (0.6 s sound, 0.2 s later the opening, resume, back
// button) on the flow fixture's level and the virtual clock. Needs test_flow_fixture.h.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "audio/Volume.h"
#include "audio/se_button.h"
#include "audio/se_door.h"
#include "test_flow_fixture.h"

namespace {

using flow_tests::FlowApp;
using headless::AudioEvent;

class DoorSounds : public ::testing::Test {
 protected:
  // Starts each test from a loaded level with empty sound and log records, so the counts below
  // begin at zero.
  DoorSounds() {
    EXPECT_TRUE(app_.launch("level"));
    app_.step();
    app_.audio().clear();
    app_.engine().log().clear_lines();
  }

  size_t played(const std::string& clip) { return app_.sounds(AudioEvent::Kind::kOneShot, clip).size(); }
  bool active(const std::string& path) { return app_.node(path)->active_self(); }
  // The key becomes visible together with the opened door, so it is part of both states.
  void expect_closed() {
    EXPECT_TRUE(active("Root/Room/Door"));
    EXPECT_FALSE(active("Root/Room/DoorOpen"));
    EXPECT_FALSE(active("Root/Room/Key"));
  }
  void expect_open() {
    EXPECT_FALSE(active("Root/Room/Door"));
    EXPECT_TRUE(active("Root/Room/DoorOpen"));
    EXPECT_TRUE(active("Root/Room/Key"));
  }
  // A door of three fresh nodes, added to the level.
  game::se_door* add_door(const std::string& name, bool with_nodes) {
    auto root = engine::Node::create(name);
    auto* door = root->add<game::se_door>();
    if (with_nodes) {
      // open and op are matched by position. With {false, true, false} an opening hides A and C
      // and shows B; all three start active, so A is the node to watch.
      for (const char* part : {"A", "B", "C"}) door->open.emplace_back(root->add_child(engine::Node::create(part)));
      door->op = {false, true, false};
    }
    // The tree takes over the root here, which keeps the returned door valid after the local
    // pointer is gone.
    app_.engine().tree().add_root(root);
    return door;
  }

  FlowApp app_;
};

TEST_F(DoorSounds, TheButtonsSoundAtOnceTheDoorSoundAfter06AndTheOpeningAfter02More) {
  app_.click("Root/Room/Door");
  EXPECT_EQ(played("knock"), 1u) << "the button's own effect, on the press";
  // 0.6 s is 36 frames, 0.8 s is 48, counted from the frame of the press.
  app_.frames(35);
  // Frame 35 is still silent and frame 36 plays the sound. Eleven more frames make 47 with the
  // door closed, and frame 48 opens it.
  EXPECT_EQ(played("door"), 0u);
  app_.step();
  EXPECT_EQ(played("door"), 1u);
  app_.frames(11);
  expect_closed();
  app_.step();
  expect_open();
  // Long enough for a repeated timer to show itself as a second sound.
  app_.run_for(2.0);
  EXPECT_EQ(played("door"), 1u);
  EXPECT_TRUE(app_.errors().empty());
}

TEST_F(DoorSounds, EachTriggerPlaysAndOpensAgainWithoutStoppingTheEarlierOne) {
  auto* door = app_.get<game::se_door>("Root/Room/DoorFrame");
  // The triggers at 0 and 0.1 s sound at 0.6 and 0.7 s and open at 0.8 and 0.9 s. The checks fall
  // in between: one sound at 0.65 s, two at 0.75 s, the first opening at 0.81 s and the second at
  // 0.91 s.
  door->OnOpen();
  app_.run_for(0.1);
  door->OnOpen();
  app_.run_for(0.55);
  EXPECT_EQ(played("door"), 1u);
  app_.run_for(0.1);
  EXPECT_EQ(played("door"), 2u);
  app_.run_for(0.06);  // 0.81 s: the first opening
  expect_open();
  // Closed by hand in between, the second opening applies the states once more.
  app_.node("Root/Room/Door")->set_active(true);
  app_.node("Root/Room/DoorOpen")->set_active(false);
  app_.run_for(0.1);
  expect_open();
}

TEST_F(DoorSounds, AResumeOpensEveryActiveDoorAgainWithoutASoundAndAPauseDoesNothing) {
  game::se_door* spare = add_door("Spare", true);
  game::se_door* hidden = add_door("Hidden", true);
  hidden->node()->set_active(false);
  app_.step();

  // The pause and the resume are checked separately, as the resume alone applies the opened
  // states. It does so at once, with no frame in between.
  app_.engine().pause(true);
  expect_closed();
  EXPECT_TRUE(spare->open[0]->active_self());
  app_.engine().pause(false);
  expect_open();  // never triggered, opened all the same
  EXPECT_FALSE(spare->open[0]->active_self());
  EXPECT_TRUE(spare->open[1]->active_self());
  EXPECT_TRUE(hidden->open[0]->active_self()) << "an inactive door hears no resume";
  app_.run_for(1.0);
  EXPECT_EQ(played("door"), 0u);
}

TEST_F(DoorSounds, ADoorWithoutNodesStillSoundsAndChangesNothing) {
  game::se_door* empty = add_door("Empty", false);
  app_.step();
  empty->OnOpen();
  app_.run_for(1.0);
  EXPECT_EQ(played("door"), 1u);
  expect_closed();
  EXPECT_TRUE(app_.errors().empty());
}

TEST_F(DoorSounds, ADoorWithAStateMissingLeavesItsNodesAloneAndLogs) {
  auto* door = app_.get<game::se_door>("Root/Room/DoorFrame");
  // Now there are three nodes and two states. Nothing is applied, not even the two pairs that
  // still match, while the sound plays as usual.
  door->op.pop_back();
  door->OnOpen();
  app_.run_for(1.0);
  EXPECT_EQ(played("door"), 1u);
  expect_closed();
  EXPECT_EQ(app_.errors().size(), 1u);
}

TEST_F(DoorSounds, OndoorOpensOnlyTheFirstDoorAndNoneWhenThereIsNone) {
  game::se_door* second = add_door("Second", true);
  auto* button = app_.get<game::se_button>("Root/Room/Door");
  // The scene's own door stays first in the list; the new one is appended behind it.
  button->doors.emplace_back(second);
  app_.click("Root/Room/Door");
  app_.run_for(1.0);
  expect_open();
  EXPECT_TRUE(second->open[0]->active_self()) << "only the first door opens";
  EXPECT_EQ(played("door"), 1u);

  // The bell has no door: its own sound, on every press, and nothing else.
  app_.audio().clear();
  app_.click("Root/Room/Bell");
  app_.click("Root/Room/Bell");
  // Longer than the 0.8 s that a door needs, so a wrongly triggered door would have been heard.
  app_.run_for(1.0);
  EXPECT_EQ(played("key"), 2u);
  EXPECT_EQ(played("door"), 0u);
  EXPECT_TRUE(app_.errors().empty());
}

TEST_F(DoorSounds, TheBackButtonCutsOffAnEffectStillPlayingAndPlaysTheBackSound) {
  // This leaves the "door" effect playing on AppController, as the event list below shows, so the
  // back button has something to cut off.
  game::Volume::volume->OnSound(5);
  app_.click("Root/Room/Back");
  std::vector<std::string> effects;
  for (const auto& e : app_.audio().events()) {
    // Events of other players are skipped. The order counts: a stop after the back sound would cut
    // off that sound instead of the old effect.
    if (e.player != "AppController") continue;
    if (e.kind == AudioEvent::Kind::kStop) effects.push_back("stop");
    if (e.kind == AudioEvent::Kind::kOneShot) effects.push_back(e.clip);
  }
  EXPECT_EQ(effects, (std::vector<std::string>{"door", "stop", "back"}));
}

}  // namespace
