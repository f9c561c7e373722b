// The house-ad network on its own: loads answered on the game clock, failures offline
// and outside the fill rate, one card at a time with the app's pause around it, and
// its build settings. Needs the test engine.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../support/test_engine.h"
#include "ads/house_ads_settings.h"
#include "engine/engine.h"
#include "ads/house_ads.h"
#include "ads/scripted_ads.h"

namespace {

using engine::AdEvent;

// Runs the house-ad network on a test engine and compares a journal of what reaches the game. Ad
// events and the network's app_pause calls go into the same list, so one comparison also checks
// their order against each other. Loads wait on the game clock, which run_for moves on, while the
// events of showing or closing a card arrive in a later step. The tests after the fixture read
// build settings from a good and a bad asset folder, and drive the scripted network, which answers
// loads from injected words or, in house mode, by itself.
const char* kAssets = ESCAPE_SOURCE_DIR "/tests/fixtures/ads/assets";
const char* kBadAssets = ESCAPE_SOURCE_DIR "/tests/fixtures/ads/bad_assets";

class HouseNetwork : public ::testing::Test {
 protected:
  HouseNetwork() {
    game::HouseAdsConfig config;
    // A rate of 1.0 fills every load, so the tests do not depend on chance; their waits are chosen
    // around the 0.5 s delay and the 3 s card.
    config.fill_rate = 1.0;
    config.load_delay = 0.5;
    config.card_seconds = 3.0;
    config.cards = {"UI/house_card"};
    network_.configure(config);
    network_.queue().app_pause = [this](bool paused) {
      journal_.push_back(paused ? "pause" : "resume");
    };
  }

  // Records each event of the object in the journal as "<tag> <event>".
  template <class Ad>
  void watch(Ad& ad, const std::string& tag) {
    // Interstitials, banners and the rewarded video all go through this template, and the tag
    // tells two ads apart in the one journal. The handlers use the fixture, so they must not fire
    // after it is gone.
    for (AdEvent e : {AdEvent::kLoaded, AdEvent::kFailedToLoad, AdEvent::kOpening,
                      AdEvent::kClosed, AdEvent::kCompleted}) {
      ad.on(e, [this, tag, e] { journal_.push_back(tag + " " + engine::ad_event_name(e)); });
    }
  }

  game::HouseAds network_;  // first: the engine borrows it
  TestEngine te_{kAssets, false, &network_};
  std::vector<std::string> journal_;
};

TEST_F(HouseNetwork, ALoadAnswersAfterItsDelayOnTheGameClock) {
  auto ad = network_.create_interstitial("unit");
  watch(*ad, "i");
  ad->load({});
  // 0.45 s is short of the 0.5 s delay, and the 0.1 s below takes the clock to 0.55 s, just past
  // it.
  te_.run_for(0.45);
  EXPECT_TRUE(journal_.empty());
  EXPECT_FALSE(ad->is_loaded());
  te_.run_for(0.1);
  EXPECT_EQ(journal_, (std::vector<std::string>{"i loaded"}));
  EXPECT_TRUE(ad->is_loaded());

  // With the game clock stopped a load waits.
  auto banner = network_.create_banner("b", engine::AdPosition::top());
  watch(*banner, "b");
  te_.engine->time().time_scale = 0.0f;
  banner->load({});
  te_.run_for(2.0);
  // Two seconds would have covered the delay four times over, yet the journal still holds just "i
  // loaded": a stopped clock adds nothing to the wait.
  EXPECT_EQ(journal_.size(), 1u);
  te_.engine->time().time_scale = 1.0f;
  te_.run_for(0.55);
  EXPECT_EQ(journal_.back(), "b loaded");
  EXPECT_TRUE(banner->visible()) << "a banner shows itself once loaded";
}

TEST_F(HouseNetwork, LoadsFailOfflineAndOutsideTheFillRate) {
  struct Case {
    const char* what;
    bool offline;
    double fill_rate;
    const char* answer;
  };
  for (const Case& c : {Case{"online, always filled", false, 1.0, "i loaded"},
                        Case{"offline", true, 1.0, "i failed to load"},
                        Case{"never filled", false, 0.0, "i failed to load"}}) {
    SCOPED_TRACE(c.what);
    journal_.clear();
    // The device and the fill rate are both set anew for each case, so the offline case does not
    // leak into the next.
    te_.engine->device().set_offline(c.offline);
    game::HouseAdsConfig config = network_.config();
    config.fill_rate = c.fill_rate;
    network_.configure(config);
    auto ad = network_.create_interstitial("unit");
    watch(*ad, "i");
    ad->load({});
    te_.run_for(0.6);
    EXPECT_EQ(journal_, (std::vector<std::string>{c.answer}));
  }
}

TEST_F(HouseNetwork, AShownCardPausesTheAppBeforeItOpensAndResumesItAfterClosing) {
  auto ad = network_.create_interstitial("unit");
  watch(*ad, "i");
  ad->load({});
  te_.run_for(0.6);
  journal_.clear();
  ad->show();
  EXPECT_TRUE(journal_.empty()) << "nothing reaches the game inside show()";
  EXPECT_EQ(network_.card_on_screen(), "UI/house_card");
  te_.step();
  EXPECT_EQ(journal_, (std::vector<std::string>{"pause", "i opening"}));
  EXPECT_FALSE(ad->is_loaded()) << "a loaded ad is shown once";

  // A second card waits for the first.
  auto other = network_.create_interstitial("other");
  other->load({});
  // app_pause just writes to the journal here, so the game clock runs on and the second load can
  // finish under the first card.
  te_.run_for(0.6);
  other->show();
  EXPECT_EQ(network_.card_on_screen(), "UI/house_card");

  // One step and 0.6 s have passed since show(), so 2.5 s more brings the card to a little over 3
  // s.
  te_.run_for(2.5);  // 3 s of real time after the card went up
  EXPECT_EQ(journal_, (std::vector<std::string>{"pause", "i opening", "i closed", "resume"}));
  EXPECT_FALSE(network_.showing());
}

TEST_F(HouseNetwork, ARewardedVideoWatchedToItsEndReportsCompletionBeforeClosing) {
  auto video = network_.rewarded_video();
  EXPECT_EQ(video, network_.rewarded_video()) << "one shared object";
  watch(*video, "v");
  video->load({}, "video-unit");
  EXPECT_EQ(video->unit_id(), "video-unit");
  te_.run_for(0.6);
  video->show();
  te_.run_for(3.1);
  EXPECT_EQ(journal_, (std::vector<std::string>{"v loaded", "pause", "v opening", "v completed",
                                                "v closed", "resume"}));

  // Closed by the player early: no completion.
  journal_.clear();
  // The handlers set by watch() stay on the shared object, so a second load needs no new ones.
  video->load({}, "video-unit");
  te_.run_for(0.6);
  video->show();
  te_.step();
  network_.close_card();
  te_.step();
  EXPECT_EQ(journal_, (std::vector<std::string>{"v loaded", "pause", "v opening", "v closed",
                                                "resume"}));
}

TEST_F(HouseNetwork, DestroyCancelsAPendingLoadButNotACardOnScreen) {
  auto ad = network_.create_interstitial("unit");
  watch(*ad, "i");
  ad->load({});
  ad->destroy();
  te_.run_for(1.0);
  EXPECT_TRUE(journal_.empty());

  // destroy() ended the load but not the object: it can load again and still has its handlers.
  ad->load({});
  te_.run_for(0.6);
  ad->show();
  ad->destroy();  // the game lets go while the card goes up
  te_.step();
  EXPECT_EQ(journal_, (std::vector<std::string>{"i loaded", "pause", "i opening"}));
  EXPECT_TRUE(network_.showing());
}

TEST_F(HouseNetwork, AShowBeforeTheLoadShowsNothingAndAReleasedObjectHearsNothing) {
  auto ad = network_.create_interstitial("unit");
  ad->show();
  te_.step();
  EXPECT_FALSE(network_.showing());
  EXPECT_TRUE(journal_.empty());

  bool heard = false;
  ad->on(AdEvent::kLoaded, [&heard] { heard = true; });
  ad->load({});
  // The pointer is let go while the load is pending; the run below passes the delay, and the
  // handler must stay silent.
  ad.reset();
  te_.run_for(0.6);
  EXPECT_FALSE(heard);
}

TEST(HouseNetworkSettings, TheBuildSettingsConfigureTheNetwork) {
  game::HouseAds network;
  TestEngine te(kAssets, false, &network);
  // Takes no engine argument, so the engine with the settings must already be up. The fixture is
  // not used here because it would configure the network itself.
  const game::HouseAdsConfig config = game::house_ads_settings();
  EXPECT_EQ(config.fill_rate, 1.0);
  EXPECT_EQ(config.load_delay, 0.5);
  EXPECT_EQ(config.card_seconds, 3.0);
  EXPECT_EQ(config.cards, (std::vector<std::string>{"UI/house_card"}));
  int errors = 0;
  for (const auto& line : te.engine->log().lines()) errors += line.level == engine::Log::Level::kError;
  EXPECT_EQ(errors, 0) << "good values are read without a word";
}

TEST(HouseNetworkSettings, BadValuesKeepTheDefaultsAndAreLogged) {
  game::HouseAds network;
  TestEngine te(kBadAssets, false, &network);
  const game::HouseAdsConfig defaults;
  const game::HouseAdsConfig config = game::house_ads_settings();
  EXPECT_EQ(config.fill_rate, defaults.fill_rate);    // "lots"
  EXPECT_EQ(config.load_delay, defaults.load_delay);  // "-2"
  EXPECT_EQ(config.card_seconds, 4.0);
  EXPECT_TRUE(config.cards.empty()) << "a card that is not shipped is left out";
  int errors = 0;
  for (const auto& line : te.engine->log().lines()) errors += line.level == engine::Log::Level::kError;
  // One line each for the fill rate, the load delay and the card that is not shipped.
  EXPECT_EQ(errors, 3);
}

TEST(ScriptedNetwork, HouseModeAnswersLoadsByItselfAndScriptedModeWaits) {
  game::ScriptedAds network;
  TestEngine te(kAssets, false, &network);
  auto ad = network.create_interstitial("unit");
  ad->load({});
  te.run_for(1.0);
  EXPECT_FALSE(ad->is_loaded()) << "scripted: the script answers";
  network.inject("house");
  // The load asked for before house mode is still open, and this run answers it without a second
  // load().
  te.run_for(1.0);
  EXPECT_TRUE(network.house_mode());
  EXPECT_TRUE(ad->is_loaded());
}

TEST(ScriptedNetwork, AnEventForAnObjectTheGameNeverMadeIsLoggedAndDropped) {
  game::ScriptedAds network;
  TestEngine te(kAssets, false, &network);
  auto dropped = [&te] {
    int n = 0;
    for (const auto& line : te.engine->log().lines()) n += line.text.find("dropped") != std::string::npos;
    return n;
  };
  auto ad = network.create_interstitial("unit");
  ad->load({});
  network.inject("interstitial_loaded");
  te.step();
  EXPECT_TRUE(ad->is_loaded());
  EXPECT_EQ(dropped(), 0) << "an event for an ad the game made is delivered, not dropped";

  // No banner was created, so this event has no taker; the interstitial event above is the
  // contrast, delivered because its object exists.
  network.inject("banner_loaded");
  te.step();
  bool logged = false;
  for (const auto& line : te.engine->log().lines()) {
    logged |= line.text.find("\"banner_loaded\" but the game has no such ad object") != std::string::npos;
  }
  EXPECT_TRUE(logged);
}

}  // namespace
