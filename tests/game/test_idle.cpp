// The app controller's fixed step and pause handling: the idle counter in single
// precision, the overlay cycle, CloseAdmob, the resume counter, the offline check and
// the level mirror, and an interstitial that is shown and closed. Needs the ad fixture.
#include "test_ads_fixture.h"

#include "engine/engine.h"
#include "engine/input.h"

namespace {

using ads_fixture::AdsScene;

// Tests the chain that starts with the idle counter: the step that crosses the threshold opens the
// overlay and mutes the music, an ad is requested a second later, and the back button follows.
// Closing, pausing or an opened ad takes the overlay down again. Tests call fixed_update()
// directly where the exact number of steps matters, and let the engine run where the timed routine
// or the input must take part.
class IdleAdvert : public AdsScene {
 protected:
  bool overlay() { return active("AppController/Loading"); }
  bool back_button() { return active("AppController/Loading/Back"); }
  bool network_error() { return active("AppController/NetworkError"); }
  void set_mute(int value) { te_.engine->prefs().set_int("mute", value); }
  // The idle counter's value after `steps` steps without a press.
  static float idle_after(int steps) {
    // Added up step by step because the rounding of each float addition counts: 9000 additions of
    // 0.1f end just under 900, while 9000 * 0.1f would give 900 and move the threshold. Setting
    // the counter to idle_after(9000) therefore leaves it one step short of opening the overlay.
    float t = 0.0f;
    for (int i = 0; i < steps; ++i) t += 0.1f;
    return t;
  }
  void press_somewhere() {
    // Only queues the press and release; no frame is run, so the caller decides which frame
    // receives them.
    te_.engine->input().push({engine::PointerEvent::Kind::kDown, {10.0f, 10.0f}});
    te_.engine->input().push({engine::PointerEvent::Kind::kUp, {10.0f, 10.0f}});
  }
};

TEST_F(IdleAdvert, TheOverlayOpensOnThe9001stFixedStepWithoutAPress) {
  // Starting the level may already have counted some steps, so the count begins from a known zero.
  volume_->time = 0.0f;
  for (int i = 0; i < 9000; ++i) volume_->fixed_update();
  EXPECT_FALSE(overlay());
  EXPECT_LT(volume_->time, 900.0f);
  volume_->fixed_update();
  EXPECT_TRUE(overlay());
  EXPECT_EQ(volume_->time, 0.0f);
  EXPECT_TRUE(music()->mute()) << "sound on: the cycle mutes the music";
}

TEST_F(IdleAdvert, APressInTheFrameOfTheThresholdStepResetsTheCounterOnly) {
  te_.step(0.02);  // settle on one fixed step per 0.02 s frame
  volume_->time = idle_after(9000);
  // Queued before the step, so the press and the threshold step share one frame. A frame run in
  // between would open the overlay first.
  press_somewhere();
  te_.step(0.02);
  EXPECT_FALSE(overlay());
  EXPECT_EQ(volume_->time, 0.0f);
  te_.step(0.02);
  EXPECT_EQ(volume_->time, 0.1f);
}

TEST_F(IdleAdvert, TheThresholdWithTheOverlayUpStartsNoSecondCycle) {
  volume_->time = idle_after(9000);
  volume_->fixed_update();
  ASSERT_TRUE(overlay());
  te_.run_for(1.1);
  EXPECT_EQ(calls("interstitial load"), 1);
  // Brings the counter to the threshold again while the first overlay is still up. The counter
  // must restart, but the load count stays at 1.
  volume_->time = idle_after(9000);
  volume_->fixed_update();
  EXPECT_EQ(volume_->time, 0.0f);
  te_.run_for(1.1);
  EXPECT_EQ(calls("interstitial load"), 1);
}

TEST_F(IdleAdvert, ACycleAsksForTheAdAfter1sAndShowsTheBackButtonAfter4s) {
  volume_->time = idle_after(9000);
  volume_->fixed_update();
  // The waits bracket both moments by 0.05 s: 0.95 and 1.05 s around the ad request, then 3.95 and
  // 4.05 s around the back button.
  te_.run_for(0.95);
  EXPECT_EQ(calls("interstitial load"), 0);
  te_.run_for(0.1);
  EXPECT_EQ(calls("interstitial load"), 1);
  EXPECT_TRUE(ads_->DisplayInterstitial);
  te_.run_for(2.9);
  EXPECT_FALSE(back_button());
  te_.run_for(0.1);
  EXPECT_TRUE(back_button());
  EXPECT_TRUE(overlay()) << "without an ad the overlay stays until something closes it";
}

TEST_F(IdleAdvert, WithMuteOnNeitherTheCycleNorCloseAdmobTouchesTheMusic) {
  set_mute(1);
  // The music is put in the opposite state before each call, so any touch shows: unmuted before
  // the cycle, which would mute it, and muted before CloseAdmob, which would unmute it.
  music()->set_mute(false);
  volume_->time = idle_after(9000);
  volume_->fixed_update();
  EXPECT_FALSE(music()->mute());
  music()->set_mute(true);
  volume_->CloseAdmob();
  EXPECT_TRUE(music()->mute());
}

TEST_F(IdleAdvert, CloseAdmobClosesTheOverlayAndLetsGoOfTheInterstitial) {
  volume_->time = idle_after(9000);
  volume_->fixed_update();
  te_.run_for(1.1);
  // Raised by hand to show that CloseAdmob clears it; otherwise the next fixed step would take it
  // for a newly opened ad.
  ads_->interstitial_0 = true;
  volume_->CloseAdmob();
  EXPECT_EQ(volume_->FocusStatus, 1);
  EXPECT_FALSE(overlay());
  EXPECT_FALSE(back_button());
  EXPECT_FALSE(music()->mute());
  EXPECT_EQ(calls("interstitial destroy"), 1);
  EXPECT_FALSE(ads_->DisplayInterstitial);
  EXPECT_FALSE(ads_->interstitial_0);
  EXPECT_TRUE(active("AppController/Image"));
  // The cycle's routine goes on: the back button comes up over the closed overlay.
  te_.run_for(3.0);
  // 1.1 s and 3.0 s make 4.1 s since the cycle began, just past the 4 s mark.
  EXPECT_TRUE(back_button());
  EXPECT_FALSE(overlay());
}

TEST_F(IdleAdvert, AnOpenedInterstitialClosesTheOverlayOnTheNextFixedStep) {
  volume_->time = idle_after(9000);
  volume_->fixed_update();
  ads_->interstitial_0 = true;
  volume_->fixed_update();
  EXPECT_FALSE(overlay());
  EXPECT_FALSE(ads_->interstitial_0);
}

TEST_F(IdleAdvert, ResumeCounterFollowsItsTable) {
  struct Step {
    const char* event;  // "pause", "resume", "show" (the overlay), "opening"
    int focus;          // FocusStatus after it
    bool overlay;       // overlay shown after it
  };
  struct Case {
    const char* what;
    std::vector<Step> steps;
  };
  // In the first case a resume with the counter at 0 only raises it to 1; the next resume finds 1,
  // opens the overlay and returns it to 0. Pausing under a shown overlay closes it and leaves 1,
  // so one resume is enough. An ad opening sets 0 again, so the resume after it only counts.
  const Case cases[] = {
      {"resume, resume with the overlay hidden",
       {{"pause", 0, false}, {"resume", 1, false}, {"pause", 1, false}, {"resume", 0, true}}},
      {"pause with the overlay shown, then the next resume",
       {{"show", 0, true}, {"pause", 1, false}, {"resume", 0, true}}},
      {"an interstitial opening in between resets the counter",
       {{"show", 0, true}, {"pause", 1, false}, {"opening", 0, false}, {"resume", 1, false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Shuts an overlay left by the case before. It has to come ahead of the next line, because
    // CloseAdmob itself sets FocusStatus to 1.
    volume_->CloseAdmob();
    volume_->FocusStatus = 0;
    for (const Step& s : c.steps) {
      SCOPED_TRACE(s.event);
      const std::string e = s.event;
      if (e == "pause") te_.engine->pause(true);
      if (e == "resume") te_.engine->pause(false);
      if (e == "show") node("AppController/Loading")->set_active(true);
      if (e == "opening") volume_->FocusStatus = 0;  // what the ad controller's handler does
      EXPECT_EQ(volume_->FocusStatus, s.focus);
      EXPECT_EQ(overlay(), s.overlay);
    }
  }
}

TEST_F(IdleAdvert, PausingWithTheOverlayUpUndoesTheCycle) {
  volume_->time = idle_after(9000);
  volume_->fixed_update();
  te_.run_for(1.1);
  ASSERT_TRUE(music()->mute());
  te_.engine->pause(true);
  EXPECT_FALSE(overlay());
  EXPECT_FALSE(back_button());
  EXPECT_FALSE(music()->mute());
  EXPECT_EQ(calls("interstitial destroy"), 1);
  EXPECT_TRUE(active("AppController/Image"));
  // The pause closed the overlay and so left FocusStatus at 1, which makes this resume open it
  // again.
  te_.engine->pause(false);
  EXPECT_TRUE(overlay()) << "the next return starts a new cycle";
}

TEST_F(IdleAdvert, AShownAndClosedInterstitialLeavesTheOverlayClosedAndStartsNoSecondCycle) {
  volume_->time = idle_after(9000);
  volume_->fixed_update();
  te_.run_for(1.1);
  ASSERT_EQ(calls("interstitial load"), 1);
  answer_interstitial_load();  // shown at once: DisplayInterstitial is set
  ASSERT_EQ(calls("interstitial show"), 1);
  te_.step();                  // the app's pause, then the opening
  EXPECT_TRUE(network_.showing());
  EXPECT_FALSE(overlay());
  te_.run_for(2.0);            // the player watches the advert
  network_.inject("interstitial_closed");
  // Long enough for a wrongly started second cycle to pass its 1 s mark and ask for another ad.
  te_.run_for(6.0);
  EXPECT_FALSE(overlay());
  EXPECT_FALSE(network_.showing());
  EXPECT_EQ(calls("interstitial load"), 1) << "no second cycle asked for another ad";
  EXPECT_EQ(calls("interstitial show"), 1);
  // The opening set the counter back to 0 after the pause, so the return from the ad counts to 1
  // instead of opening the overlay.
  EXPECT_EQ(volume_->FocusStatus, 1);
  EXPECT_FALSE(music()->mute());
}

TEST_F(IdleAdvert, OfflineWithTheOverlayUpShowsTheNetworkErrorEveryStep) {
  te_.engine->device().set_offline(true);
  te_.run_for(0.2);
  EXPECT_FALSE(network_error()) << "overlay hidden: no network-error overlay";
  EXPECT_EQ(log_count("当前没有网络！"), 0);

  node("AppController/Loading")->set_active(true);
  te_.step(0.02);
  te_.step(0.02);
  EXPECT_TRUE(network_error());
  // Taken as a baseline: the number of lines so far is not fixed, only the growth per step is
  // checked.
  const long lines = log_count("当前没有网络！");
  EXPECT_GE(lines, 1);
  te_.step(0.02);
  EXPECT_EQ(log_count("当前没有网络！"), lines + 1) << "one line per fixed step";

  te_.engine->device().set_offline(false);
  te_.step(0.02);
  te_.step(0.02);
  EXPECT_FALSE(network_error());
  EXPECT_EQ(log_count("当前没有网络！"), lines + 1) << "online again: no more lines";
}

TEST_F(IdleAdvert, LevelFollowsTheStoredLevelOnEveryFixedStep) {
  te_.engine->prefs().set_int("level", 4);
  // A value written to the field lasts until the next fixed step, which copies the stored 4 over
  // the 9. A lasting change has to go into the store.
  volume_->level = 9;
  volume_->fixed_update();
  EXPECT_EQ(volume_->level, 4);
}

}  // namespace
