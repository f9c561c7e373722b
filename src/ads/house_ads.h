// The shipped ad network: "house ads", full-screen cards of the game's own pictures,
// loaded after a short delay on the game's clock, set up from the build settings.
// Needs engine/ads.h; it reads the clocks and the reachability from the engine it serves.
#pragma once

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/ads.h"

namespace game {

struct HouseAdsConfig {
  double fill_rate = 1.0;      // share of loads that get an ad (0 to 1)
  double load_delay = 0.5;     // game seconds from a load to its answer
  double card_seconds = 5.0;   // real seconds a card stays up; 0: until the player closes it
  std::vector<std::string> cards;  // texture paths shown in turn ("UI/card_lamp")
};

class HouseAds : public engine::AdNetwork {
 public:
  // `seed` (the run's --seed) draws which loads miss the fill rate.
  explicit HouseAds(unsigned seed = 0);
  ~HouseAds() override;

  // Settings of the build; they apply to loads asked for from now on.
  void configure(HouseAdsConfig config);
  const HouseAdsConfig& config() const { return config_; }

  // Reads the build settings (house_ads_settings) and starts the draws from the
  // seed again, each time the game initialises the network; only the first
  // call counts as the initialisation.
  void initialize(const std::string& app_id) override;
  std::shared_ptr<engine::InterstitialAd> create_interstitial(const std::string& unit_id) override;
  std::shared_ptr<engine::RewardedVideoAd> rewarded_video() override;
  std::shared_ptr<engine::BannerAd> create_banner(const std::string& unit_id,
                                                  engine::AdPosition position) override;

  // Answers the loads that are due (failed while the device is offline), closes a
  // card whose time is up, then hands out the queued events.
  void deliver_events() override;

  bool initialized() const { return initialized_; }
  const std::string& app_id() const { return app_id_; }
  // The card on screen (a texture path), or "" when none is: the back end draws it
  // over the whole app.
  std::string card_on_screen() const override { return card_; }
  bool showing() const override { return card_up_; }
  engine::AdObject::Kind showing_kind() const { return showing_kind_; }
  // The player closed the card on screen (a tap on it): closed, then the app's
  // resume. A rewarded video closed after its full time also reports completion.
  void close_card() override;

  // What the game asked of the network, in order ("interstitial load", "banner
  // create top"), for tests and dumps.
  const std::vector<std::string>& calls() const { return calls_; }
  std::vector<std::string> requests() const override { return calls_; }
  std::vector<BannerState> banners() const override;
  engine::AdEventQueue& queue() { return queue_; }

  // ---- used by the ad objects ----
  struct Slot;  // one object's load and screen state
  void request_load(Slot& slot);
  void cancel(Slot& slot);
  void show_full_screen(Slot& slot);
  void note_call(std::string call) { calls_.push_back(std::move(call)); }

 protected:
  // False: loads wait for someone to answer them (the scripted network).
  virtual bool answers_loads() const { return true; }
  // Answers one object's load now, as the network would.
  void answer_load(Slot& slot, bool filled);
  // The slots of live objects, oldest first.
  std::vector<Slot*> live_slots(engine::AdObject::Kind kind);
  Slot* latest(engine::AdObject::Kind kind);
  // Puts the object's card up (the app's pause, then opening). False while
  // another card is up.
  bool open_full_screen(Slot& slot);
  double game_now() const;
  double real_now() const;

 private:
  std::string next_card();

  HouseAdsConfig config_;
  unsigned seed_ = 0;
  std::mt19937 random_;
  bool initialized_ = false;
  std::string app_id_;
  engine::AdEventQueue queue_;
  std::vector<std::weak_ptr<Slot>> slots_;
  std::shared_ptr<engine::RewardedVideoAd> rewarded_;
  bool card_up_ = false;
  engine::AdObject::Kind showing_kind_ = engine::AdObject::Kind::kInterstitial;
  std::weak_ptr<Slot> showing_;
  std::string card_;
  double shown_at_ = 0.0;
  std::size_t next_card_ = 0;
  std::vector<std::string> calls_;
};

// One object's state as the house network keeps it.
struct HouseAds::Slot {
  HouseAds* network = nullptr;  // null once the network is gone
  engine::AdObject::Kind kind = engine::AdObject::Kind::kInterstitial;
  std::weak_ptr<engine::AdObject> object;
  bool loaded = false;
  bool loading = false;
  double load_due = 0.0;  // game time of the answer
  bool visible = false;   // banners: on screen
};

}  // namespace game
