// The scripted ad network: the house network whose answers come from tests and
// scripts ("ad EVENT") instead of its own clock. Needs the house network.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ads/house_ads.h"

namespace game {

// Scripted events, handed out at the next frame:
//   interstitial_loaded, interstitial_failed, interstitial_opening, interstitial_closed,
//   rewarded_loaded, rewarded_failed, rewarded_opening, rewarded_completed,
//   rewarded_closed, banner_loaded, banner_failed: the newest object of that kind gets
//   the event (an opening puts its card up: the app's pause, then the opening; a
//   closing takes it down: closed, then the resume);
//   house: from now on the network answers loads and closes cards by itself, as the
//   house network does (fill rate, delay, offline failures); scripted: back to scripts.
class ScriptedAds : public HouseAds {
 public:
  explicit ScriptedAds(unsigned seed = 0) : HouseAds(seed) {}

  // Sees every injected event first, in the order injected. An event that is
  // neither handled here nor known to the network is logged and dropped.
  std::function<void(const std::string&)> on_event;

  // Queues an event for the next deliver_events().
  void inject(std::string event) { queue_.push_back(std::move(event)); }
  const std::vector<std::string>& queued() const { return queue_; }
  bool house_mode() const { return house_mode_; }

  // Events injected by a handler while delivering wait for the next frame.
  void deliver_events() override;

 protected:
  bool answers_loads() const override { return house_mode_; }

 private:
  // True when the name is one of the network's own events.
  bool apply(const std::string& event);

  std::vector<std::string> queue_;
  bool house_mode_ = false;
};

}  // namespace game
