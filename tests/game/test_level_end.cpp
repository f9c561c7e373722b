// The level end on the game clock: "js" at once, the overlay at 4 s, the ad at 5 s,
// the back button at 8 s; leaving by the button or by the level-end interstitial; and
// the confetti celebration. Needs the ad fixture (its level leaves for "start").
#include "test_ads_fixture.h"

#include "engine/engine.h"
#include "flow/LevelGame.h"
#include "flow/animt.h"

namespace {

using ads_fixture::AdsScene;

// Builds on the ad scene fixture. The tests read progress from the outside: which clip an animator
// plays, which nodes are active, and how many listeners the back button holds.
class LevelEnd : public AdsScene {
 protected:
  LevelEnd() {
    // Looked up once per test. The null check is an EXPECT because gtest's ASSERT macros return
    // from the function and cannot be used in a constructor.
    end_ = node("Level/End")->get<game::LevelGame>();
    EXPECT_NE(end_, nullptr);
  }
  engine::Animator* animator(const std::string& path) { return node(path)->get<engine::Animator>(); }
  std::string playing(const std::string& path) { return animator(path)->playing(); }
  // Counts only listeners added at run time. The scene's own CloseAdmob binding is not included,
  // so 0 means the level end has let go of the button, not that a press does nothing.
  std::size_t back_listeners() {
    return node("AppController/Loading/Back")->get<engine::Button>()->runtime_listeners().size();
  }
  game::LevelGame* end_ = nullptr;
};

TEST_F(LevelEnd, OnlevelCongratulatesThenShowsTheOverlayAsksForTheAdAndOffersTheWayOut) {
  te_.click("Level/Finish");
  EXPECT_EQ(playing("Level/Congrats"), "js");
  // The waits add up from the click, and each delay is checked just before and just after it is
  // due: 3.9 and 4.1 s for the overlay, 4.9 and 5.1 s for the ad, 7.9 and 8.1 s for the button.
  te_.run_for(3.9);
  EXPECT_FALSE(active("AppController/Loading"));
  EXPECT_FALSE(ads_->Video_m);
  te_.run_for(0.2);  // 4.1 s
  EXPECT_TRUE(active("AppController/Loading"));
  EXPECT_TRUE(ads_->Video_m);
  // The listener is already there at 4.1 s, long before the button is shown at 8 s.
  EXPECT_EQ(back_listeners(), 1u);
  te_.run_for(0.8);  // 4.9 s
  EXPECT_EQ(calls("interstitial load"), 0);
  te_.run_for(0.2);  // 5.1 s
  EXPECT_EQ(calls("interstitial load"), 1);
  te_.run_for(2.8);  // 7.9 s
  EXPECT_FALSE(active("AppController/Loading/Back"));
  te_.run_for(0.2);  // 8.1 s
  EXPECT_TRUE(active("AppController/Loading/Back"));
  EXPECT_EQ(scene(), "level") << "completion alone leaves nothing";
}

TEST_F(LevelEnd, TheBackButtonLeavesThroughTheTransitionOnceOnly) {
  te_.click("Level/Finish");
  te_.run_for(8.1);
  te_.click("AppController/Loading/Back");
  EXPECT_EQ(playing("Level/Congrats"), "gd_s");
  EXPECT_EQ(playing("Level/Transition"), "gd_s");
  EXPECT_EQ(back_listeners(), 0u);
  EXPECT_FALSE(active("AppController/Loading")) << "the scene binds CloseAdmob to the button";
  te_.run_for(0.5);
  // A second leave would play "gd_s" again from its start and drop the clip time below this value
  // of about 0.5 s, so a larger value after the click shows that nothing restarted.
  const float clip_time = animator("Level/Congrats")->clip_time();
  // The first press hid the overlay, so it and the button are switched on again to make the second
  // press possible.
  node("AppController/Loading")->set_active(true);
  node("AppController/Loading/Back")->set_active(true);
  te_.click("AppController/Loading/Back");  // nothing more: the listener is gone
  EXPECT_GT(animator("Level/Congrats")->clip_time(), clip_time);
  EXPECT_EQ(scene(), "level");
  te_.run_for(0.6);
  EXPECT_EQ(scene(), "start");
}

TEST_F(LevelEnd, TheLevelEndInterstitialLeavesOnTheNextFrameAndClearsVideo) {
  te_.click("Level/Finish");
  te_.run_for(5.1);
  answer_interstitial_load();
  // The loaded ad alone does not start the leave; that takes the next frame.
  EXPECT_EQ(playing("Level/Transition"), "");
  te_.step();  // the app's pause, the opening, then this frame's updates
  EXPECT_FALSE(ads_->Video);
  EXPECT_FALSE(ads_->Video_m);
  EXPECT_EQ(playing("Level/Transition"), "gd_s");
  EXPECT_EQ(playing("Level/Congrats"), "gd_s");
  EXPECT_EQ(back_listeners(), 0u);
  network_.inject("interstitial_closed");
  te_.run_for(1.1);
  EXPECT_EQ(scene(), "start");
  EXPECT_FALSE(active("AppController/Loading")) << "the app controller closed the overlay";
}

TEST_F(LevelEnd, AnIdleInterstitialDoesNotEndTheLevel) {
  // Finish is never clicked here: the overlay comes from the idle time set above, not from the
  // level end.
  volume_->time = 1000.0f;
  te_.step(0.02);
  ASSERT_TRUE(active("AppController/Loading"));
  te_.run_for(1.1);
  answer_interstitial_load();
  te_.step();
  EXPECT_FALSE(ads_->Video);
  network_.inject("interstitial_closed");
  // Leaving takes at most 1.1 s in the other tests, so 2 s is enough to catch a wrong transition.
  te_.run_for(2.0);
  EXPECT_EQ(playing("Level/Transition"), "");
  EXPECT_EQ(scene(), "level");
}

TEST_F(LevelEnd, OnBacksLeavesThroughTheTransitionWithoutAnythingElse) {
  end_->OnBacks();
  EXPECT_EQ(playing("Level/Transition"), "gd_s");
  EXPECT_EQ(playing("Level/Congrats"), "");
  te_.run_for(1.1);
  EXPECT_EQ(scene(), "start");
}

class Celebration : public LevelEnd {
 protected:
  Celebration() {
    node("Level/End")->set_active(false);  // the level end would take Video first
    celebration_ = node("Level/Celebration")->get<game::animt>();
    EXPECT_NE(celebration_, nullptr);
    // Drops sounds from the setup, so the last event checked later must come from OnAnim.
    te_.audio.clear();
  }
  game::animt* celebration_ = nullptr;
};

TEST_F(Celebration, ConfettiAndSoundAtOnceTheAdAfter3sTheCongratulation2sAfterItOpened) {
  // A banner has to be showing first, or its hiding at the ad request could not be seen.
  ads_->ShowBannerTop();
  network_.inject("banner_loaded");
  te_.step();
  celebration_->OnAnim();
  EXPECT_TRUE(active("Level/Celebration/Confetti"));
  ASSERT_FALSE(te_.audio.events().empty());
  EXPECT_EQ(te_.audio.events().back().clip, "success");  // sound-effect index 11
  te_.run_for(2.9);
  EXPECT_EQ(calls("interstitial load"), 0);
  EXPECT_TRUE(ads_->banner()->visible());
  te_.run_for(0.2);
  EXPECT_EQ(calls("interstitial load"), 1);
  EXPECT_FALSE(ads_->banner()->visible());
  EXPECT_TRUE(ads_->Video_m);

  answer_interstitial_load();
  te_.step();
  EXPECT_FALSE(ads_->Video);
  EXPECT_FALSE(active("Level/Celebration/Confetti"));
  EXPECT_EQ(playing("Level/Celebration"), "js");
  // This wait counts from the frame in which the ad opened, not from OnAnim: 1.9 s is too early,
  // 2.1 s is late enough.
  te_.run_for(1.9);
  EXPECT_FALSE(active("Level/Celebration/Well_done"));
  te_.run_for(0.2);
  EXPECT_TRUE(active("Level/Celebration/Well_done"));
}

TEST_F(Celebration, TheLevelEndSeesVideoFirstWhenBothAreInTheScene) {
  node("Level/End")->set_active(true);
  // Set by hand, with no ad involved. Whichever object handles the flag first clears it, so the
  // other finds it false in the same frame.
  ads_->Video = true;
  te_.step();
  EXPECT_FALSE(ads_->Video);
  EXPECT_EQ(playing("Level/Transition"), "gd_s");
  EXPECT_EQ(playing("Level/Celebration"), "");
}

TEST_F(Celebration, OnBackLoadsTheTitleAtOnceWithoutATransition) {
  celebration_->OnBack();
  // One frame is enough here, where leaving through the transition needs about a second.
  te_.step();
  EXPECT_EQ(scene(), "start");
}

}  // namespace
