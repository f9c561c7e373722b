// The ad controller over the scripted network: identifiers from the build settings,
// one controller per run, interstitial requests, banners, rewarded videos, the flags
// the events set, and the camera ray test. Needs the ad fixture.
#include "test_ads_fixture.h"

#include "engine/engine.h"
#include "settings/build_settings.h"

namespace {

using ads_fixture::AdsScene;

// The base constructor has already started the "level" scene and run one step, so each test begins
// with the controller awake and ads_ and volume_ set.
class AdController : public AdsScene {};

TEST_F(AdController, IdentifiersComeFromTheBuildSettingsAndTheNetworkStartsOnce) {
  EXPECT_EQ(ads_->appID, "fixture-app");
  EXPECT_EQ(ads_->bannerID, "fixture-banner");
  EXPECT_EQ(ads_->interstitialID, "fixture-interstitial");
  EXPECT_EQ(ads_->videoID, "fixture-video");  // scene data
  EXPECT_EQ(network_.app_id(), "fixture-app");
  ASSERT_NE(ads_->interstitial(), nullptr);
  EXPECT_EQ(ads_->interstitial()->unit_id(), "fixture-interstitial");
  EXPECT_TRUE(ads_->node()->survives_scene_change());

  // The title scene brings its own copy along: it removes itself.
  ASSERT_TRUE(te_.engine->scenes().load("start"));
  te_.step();
  // The instance is still the controller from the level. The counts of 1 below also show that the
  // copy removed itself before it reached the network; otherwise each call would appear twice.
  EXPECT_EQ(game::admobdemo::instance.get(), ads_);
  EXPECT_FALSE(ads_->is_destroyed());
  EXPECT_EQ(calls("initialize fixture-app"), 1);
  EXPECT_EQ(calls("interstitial create fixture-interstitial"), 1);
}

TEST_F(AdController, ShowInterstitialShowsALoadedAdAtOnceAndLoadsAnUnloadedOne) {
  // Unloaded: a load, and the ad shows when it has loaded.
  ads_->ShowInterstitial();
  // This flag remembers that an ad is wanted. The loaded handler reads it later to decide whether
  // to show.
  EXPECT_TRUE(ads_->DisplayInterstitial);
  EXPECT_EQ(calls("interstitial load"), 1);
  EXPECT_EQ(calls("interstitial show"), 0);
  answer_interstitial_load();
  EXPECT_EQ(calls("interstitial show"), 1);

  // Loaded while nobody wanted it: the next request shows it without loading.
  network_.inject("interstitial_closed");
  te_.step();
  ads_->Removeinterstitial();
  // Loads through the ad object itself, because ShowInterstitial() would set the flag again and
  // the ad would then show as soon as it loaded.
  ads_->interstitial()->load({});
  answer_interstitial_load();
  EXPECT_EQ(calls("interstitial show"), 1) << "nothing wanted it yet";
  // Kept as a number to compare with, so the next check proves that the request added no load,
  // whatever the count was before.
  const long loads = calls("interstitial load");
  ads_->ShowInterstitial();
  EXPECT_EQ(calls("interstitial show"), 2);
  EXPECT_EQ(calls("interstitial load"), loads);
}

TEST_F(AdController, RemovingTheInterstitialBeforeItsLoadAnswersShowsNothing) {
  ads_->ShowInterstitial();
  ads_->Removeinterstitial();
  EXPECT_FALSE(ads_->DisplayInterstitial);
  EXPECT_EQ(calls("interstitial destroy"), 1);
  answer_interstitial_load();
  // answer_interstitial_load() has already run one frame. This second one would deliver an opening
  // event if the ad had been shown after all.
  te_.step();
  EXPECT_EQ(calls("interstitial show"), 0);
  EXPECT_FALSE(ads_->interstitial_0);
  // The same object serves the next request, with the ad that came in meanwhile.
  ads_->ShowInterstitial();
  // No further load answer is injected here, so the show can only come from the ad that arrived
  // after the removal.
  EXPECT_EQ(calls("interstitial show"), 1);
  EXPECT_EQ(calls("interstitial create fixture-interstitial"), 1);
}

TEST_F(AdController, AFailedLoadIsRetriedAtOnceOnlyWhileTheAdIsWanted) {
  ads_->ShowInterstitial();
  network_.inject("interstitial_failed");
  te_.step();
  // One load from the request and one from the retry. After the removal below, the same failure
  // leaves the count at 2, which keeps an unwanted ad from being asked for again and again.
  EXPECT_EQ(calls("interstitial load"), 2);
  ads_->Removeinterstitial();
  network_.inject("interstitial_failed");
  te_.step();
  EXPECT_EQ(calls("interstitial load"), 2);
}

TEST_F(AdController, EventsArriveAtTheStartOfTheNextFrameNeverInsideTheCall) {
  ads_->ShowInterstitial();
  answer_interstitial_load();  // shown: the network answers in the next frame
  EXPECT_FALSE(ads_->interstitial_0) << "the opening must not run inside show()";
  te_.step();
  EXPECT_TRUE(network_.showing());
  // The app is in the background under the ad: the flag waits for its return.
  EXPECT_TRUE(ads_->interstitial_0);
  EXPECT_EQ(volume_->FocusStatus, 0);
}

TEST_F(AdController, TheOpeningHandlerSetsTheFlagsAndMovesVideoMIntoVideo) {
  node("Level")->set_active(false);  // the level end would take Video at once
  struct Case {
    bool video_m;
    bool video_after;
  };
  for (const Case c : {Case{false, false}, Case{true, true}}) {
    SCOPED_TRACE(c.video_m ? "level end" : "idle");
    ads_->Video = false;
    ads_->Video_m = c.video_m;
    ads_->DisplayInterstitial = false;
    ads_->interstitial_0 = false;
    // The focus value 5 and the stopped clock are there to be overwritten. Starting from 0 and 1
    // the checks below would pass even if the handler did nothing.
    volume_->FocusStatus = 5;
    te_.engine->time().time_scale = 0.0f;
    network_.inject("interstitial_opening");
    network_.queue().app_pause = [](bool) {};  // keep the app in front: flags only
    te_.engine->frame();                       // the ad events, no fixed step (no time)
    EXPECT_TRUE(ads_->interstitial_0);
    // With Video_m set, the opening leaves Video true and Video_m false, so one level end leads to
    // one video. With Video_m clear, both stay false.
    EXPECT_EQ(ads_->Video, c.video_after);
    EXPECT_FALSE(ads_->Video_m);
    EXPECT_TRUE(ads_->DisplayInterstitial);
    EXPECT_EQ(volume_->FocusStatus, 0);
    EXPECT_EQ(te_.engine->time().time_scale, 1.0f);
    // Closes the ad so that the next case opens from a state with no ad showing.
    network_.inject("interstitial_closed");
    te_.engine->frame();
  }
}

TEST_F(AdController, EachBannerReplacesTheLastAndRemoveBannerHidesTheNewest) {
  ads_->ShowBannerTop();
  engine::BannerAd* first = ads_->banner();
  network_.inject("banner_loaded");
  te_.step();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->visible()) << "a banner shows itself once loaded";

  ads_->ShowBannerTop();
  engine::BannerAd* second = ads_->banner();
  // Only the addresses are compared, since the controller has taken the first banner down by now.
  EXPECT_NE(first, second);
  EXPECT_EQ(calls("banner create top"), 2);
  // The first is taken down: nothing else could ever remove it.
  EXPECT_EQ(calls("banner destroy"), 1);
  network_.inject("banner_loaded");
  te_.step();
  EXPECT_TRUE(second->visible());
  ads_->RemoveBanner();
  // Removing hides the banner but keeps the object, which is why it can still be asked here. A
  // banner is destroyed when the next one replaces it.
  EXPECT_FALSE(second->visible());

  ads_->ShowBannerMiddle();
  EXPECT_EQ(calls("banner create at 230 215"), 1);
  EXPECT_EQ(ads_->banner()->position().x, 230);
  EXPECT_EQ(ads_->banner()->position().y, 215);
  EXPECT_EQ(ads_->banner()->unit_id(), "fixture-banner");
}

TEST_F(AdController, RemoveBannerWithoutABannerDoesNothing) {
  ads_->RemoveBanner();
  // The controller has no banner object yet, so it has to check for one before it hides anything.
  EXPECT_EQ(calls("banner hide"), 0);
}

TEST_F(AdController, RewardedVideoActsOnlyWhileVideoMIsSetAndShowsOnlyWhenWanted) {
  ads_->ShowRewardedVideo();
  EXPECT_EQ(calls("rewarded video load fixture-video"), 0) << "Video_m clear: not even a load";

  ads_->Video_m = true;
  ads_->ShowRewardedVideo();
  EXPECT_EQ(calls("rewarded video load fixture-video"), 1);
  network_.inject("rewarded_loaded");
  te_.step();
  EXPECT_EQ(calls("rewarded video show"), 0) << "DisplayVideo clear: loaded, not shown";
  ads_->ShowRewardedVideo();
  EXPECT_EQ(calls("rewarded video show"), 0);
  // While DisplayVideo is clear each request loads again, even with a video ready: one load from
  // before and one from this request make 2.
  EXPECT_EQ(calls("rewarded video load fixture-video"), 2);

  ads_->DisplayVideo = true;
  ads_->ShowRewardedVideo();
  // The second load was never answered, so the video shown is the one from the first load.
  EXPECT_EQ(calls("rewarded video show"), 1);
}

TEST_F(AdController, RewardedVideoEventsSetAndClearTheirFlags) {
  // Replaces the pause with nothing, so the app stays in front and the handlers' flags can be read
  // right after each step.
  network_.queue().app_pause = [](bool) {};
  ads_->DisplayVideo = true;
  te_.engine->time().time_scale = 0.0f;
  network_.inject("rewarded_opening");
  te_.step();
  EXPECT_FALSE(ads_->DisplayVideo);
  EXPECT_TRUE(ads_->Opened);

  network_.inject("rewarded_completed");
  te_.step();
  EXPECT_TRUE(ads_->isRewardedVideoCompleted);
  EXPECT_EQ(te_.engine->time().time_scale, 1.0f);

  // The opening event has cleared this flag and the completion has restarted the clock. Both are
  // put back so that the closing handler has something to change.
  ads_->DisplayVideo = true;
  te_.engine->time().time_scale = 0.0f;
  network_.inject("rewarded_closed");
  te_.step();
  EXPECT_FALSE(ads_->isRewardedVideoCompleted);
  EXPECT_FALSE(ads_->DisplayVideo);
  EXPECT_EQ(te_.engine->time().time_scale, 1.0f);
}

TEST_F(AdController, ARewardedVideoThatFailsIsRetriedWhileWanted) {
  ads_->Video_m = true;
  ads_->ShowRewardedVideo();
  // Set only after the request, so the request loads without showing. The failure handler then
  // finds the flag set and loads again, which makes 2; once the flag is clear, another failure
  // adds nothing.
  ads_->DisplayVideo = true;
  network_.inject("rewarded_failed");
  te_.step();
  EXPECT_EQ(calls("rewarded video load fixture-video"), 2);
  ads_->DisplayVideo = false;
  network_.inject("rewarded_failed");
  te_.step();
  EXPECT_EQ(calls("rewarded video load fixture-video"), 2);
}

TEST_F(AdController, CameraRayTestWaitsForBothFlagsAndClearsThemOnACube) {
  struct Case {
    const char* what;
    bool once;
    bool opened;
    engine::Vec3 wall;  // the wall sits on the ray when x is 0
    bool cleared;
  };
  const Case cases[] = {
      {"once only", true, false, {3.0f, 0.0f, 5.0f}, false},
      {"opened only", false, true, {3.0f, 0.0f, 5.0f}, false},
      {"both, the cube ahead", true, true, {3.0f, 0.0f, 5.0f}, true},
      {"both, a wall in front of the cube", true, true, {0.0f, 0.0f, 5.0f}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // At x 3 the wall stands beside the ray. At x 0 and z 5 it stands between the camera and the
    // cube, and the ray stops at the first thing it hits.
    node("Wall")->local_position = c.wall;
    ads_->once = c.once;
    ads_->Opened = c.opened;
    te_.engine->time().time_scale = 0.0f;
    te_.step();
    // A flag goes down only when the case clears it. For "once only" this expects once to stay
    // true, Opened to stay false and the clock to stay at 0; for the clear view of the cube both
    // drop and the clock runs at 1.
    EXPECT_EQ(ads_->once, c.once && !c.cleared);
    EXPECT_EQ(ads_->Opened, c.opened && !c.cleared);
    EXPECT_EQ(te_.engine->time().time_scale, c.cleared ? 1.0f : 0.0f);
  }
  // Out of reach: 150 units from the camera.
  node("Wall")->local_position = {3.0f, 0.0f, 5.0f};
  // The wall has been moved aside first, so distance alone can keep the ray from the cube.
  node("Cube")->local_position = {0.0f, 0.0f, 152.0f};
  ads_->once = ads_->Opened = true;
  te_.step();
  EXPECT_TRUE(ads_->once);
}

// The engine gets no ad network here. The controller still wakes and becomes the instance, but its
// ad objects stay null, so each request has to cope with that.
TEST(AdControllerWithoutNetwork, AppWithoutAdsRunsWithAdsOff) {
  game::register_game_classes();
  TestEngine te(ads_fixture::kAssets);
  ASSERT_TRUE(te.engine->start("level"));
  te.step();
  game::admobdemo* ads = game::admobdemo::instance.get();
  ASSERT_NE(ads, nullptr);
  ads->ShowInterstitial();
  ads->ShowBannerTop();
  // Without this flag ShowRewardedVideo() would return at its first check and the missing network
  // would not be tried.
  ads->Video_m = true;
  ads->ShowRewardedVideo();
  ads->Removeinterstitial();
  ads->RemoveBanner();
  EXPECT_EQ(ads->interstitial(), nullptr);
  EXPECT_EQ(ads->banner(), nullptr);
}

}  // namespace
