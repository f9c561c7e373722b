// The shipped ad network: "house ads", full-screen cards of the game's own pictures,
// loaded after a short delay on the game's clock. Needs engine/ads.h and the engine.
#pragma once

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/ads.h"

namespace engine {

struct HouseAdsConfig {
  double fill_rate = 1.0;      // share of loads that get an ad (0 to 1)
  double load_delay = 0.5;     // game seconds from a load to its answer
  double card_seconds = 5.0;   // real seconds a card stays up; 0: until the player closes it
  std::vector<std::string> cards;  // texture paths shown in turn ("UI/card_lamp")
};

class HouseAds : public AdNetwork {
 public:
  HouseAds();
  ~HouseAds() override;

  // Settings of the build; they apply to loads asked for from now on.
  void configure(HouseAdsConfig config);
  const HouseAdsConfig& config() const { return config_; }
  void set_seed(unsigned seed) { random_.seed(seed); }

  void initialize(const std::string& app_id) override;
  std::shared_ptr<InterstitialAd> create_interstitial(const std::string& unit_id) override;
  std::shared_ptr<RewardedVideoAd> rewarded_video() override;
  std::shared_ptr<BannerAd> create_banner(const std::string& unit_id, AdPosition position) override;

  // Answers the loads that are due (failed while the device is offline), closes a
  // card whose time is up, then hands out the queued events.
  void deliver_events() override;

  bool initialized() const { return initialized_; }
  const std::string& app_id() const { return app_id_; }
  // The card on screen (a texture path), or "" when none is: the back end draws it
  // over the whole app.
  const std::string& card_on_screen() const { return card_; }
  bool showing() const { return card_up_; }
  AdObject::Kind showing_kind() const { return showing_kind_; }
  // The player closed the card on screen (a tap on it): closed, then the app's
  // resume. A rewarded video closed after its full time also reports completion.
  void close_card();

  // What the game asked of the network, in order ("interstitial load", "banner
  // create top"), for tests and dumps.
  const std::vector<std::string>& calls() const { return calls_; }
  AdEventQueue& queue() { return queue_; }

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
  std::vector<Slot*> live_slots(AdObject::Kind kind);
  Slot* latest(AdObject::Kind kind);
  // Puts the object's card up (the app's pause, then opening). False while
  // another card is up.
  bool open_full_screen(Slot& slot);
  double game_now() const;
  double real_now() const;

 private:
  std::string next_card();

  HouseAdsConfig config_;
  std::mt19937 random_;
  bool initialized_ = false;
  std::string app_id_;
  AdEventQueue queue_;
  std::vector<std::weak_ptr<Slot>> slots_;
  std::shared_ptr<RewardedVideoAd> rewarded_;
  bool card_up_ = false;
  AdObject::Kind showing_kind_ = AdObject::Kind::kInterstitial;
  std::weak_ptr<Slot> showing_;
  std::string card_;
  double shown_at_ = 0.0;
  std::size_t next_card_ = 0;
  std::vector<std::string> calls_;
};

// One object's state as the house network keeps it.
struct HouseAds::Slot {
  HouseAds* network = nullptr;  // null once the network is gone
  AdObject::Kind kind = AdObject::Kind::kInterstitial;
  std::weak_ptr<AdObject> object;
  bool loaded = false;
  bool loading = false;
  double load_due = 0.0;  // game time of the answer
  bool visible = false;   // banners: on screen
};

}  // namespace engine
