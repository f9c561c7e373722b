// The scripted ad network's delivery: turns injected event names into the network's
// events for the game's ad objects. Needs the house network and the engine's log.
#include "ads/scripted_ads.h"

#include <map>
#include <utility>

#include "engine/log.h"

namespace game {

namespace {

using engine::AdEvent;
using Kind = engine::AdObject::Kind;

struct ScriptedEvent {
  Kind kind;
  AdEvent event;
};

const std::map<std::string, ScriptedEvent>& scripted_events() {
  static const std::map<std::string, ScriptedEvent> events = {
      {"interstitial_loaded", {Kind::kInterstitial, AdEvent::kLoaded}},
      {"interstitial_failed", {Kind::kInterstitial, AdEvent::kFailedToLoad}},
      {"interstitial_opening", {Kind::kInterstitial, AdEvent::kOpening}},
      {"interstitial_closed", {Kind::kInterstitial, AdEvent::kClosed}},
      {"rewarded_loaded", {Kind::kRewardedVideo, AdEvent::kLoaded}},
      {"rewarded_failed", {Kind::kRewardedVideo, AdEvent::kFailedToLoad}},
      {"rewarded_opening", {Kind::kRewardedVideo, AdEvent::kOpening}},
      {"rewarded_completed", {Kind::kRewardedVideo, AdEvent::kCompleted}},
      {"rewarded_closed", {Kind::kRewardedVideo, AdEvent::kClosed}},
      {"banner_loaded", {Kind::kBanner, AdEvent::kLoaded}},
      {"banner_failed", {Kind::kBanner, AdEvent::kFailedToLoad}},
  };
  return events;
}

}  // namespace

void ScriptedAds::deliver_events() {
  // Take the queue first: a handler may inject (a load that answers at once),
  // and that answer belongs to the next frame like any other event.
  std::vector<std::string> events;
  events.swap(queue_);
  for (const std::string& event : events) {
    if (on_event) on_event(event);
    if (!apply(event) && !on_event) {
      engine::log_info("ads: no handler for event \"" + event + "\"; dropped");
    }
  }
  // The house network's own answers (in house mode) and everything queued above.
  HouseAds::deliver_events();
}

bool ScriptedAds::apply(const std::string& event) {
  if (event == "house" || event == "scripted") {
    house_mode_ = event == "house";
    return true;
  }
  const auto it = scripted_events().find(event);
  if (it == scripted_events().end()) return false;
  const ScriptedEvent e = it->second;
  Slot* slot = latest(e.kind);
  if (!slot) {
    engine::log_info("ads: \"" + event + "\" but the game has no such ad object; dropped");
    return true;
  }
  switch (e.event) {
    case AdEvent::kLoaded:
      answer_load(*slot, true);
      break;
    case AdEvent::kFailedToLoad:
      answer_load(*slot, false);
      break;
    case AdEvent::kOpening:
      open_full_screen(*slot);
      break;
    case AdEvent::kClosed:
      if (showing() && showing_kind() == e.kind) {
        close_card();
      } else {
        engine::log_info("ads: \"" + event + "\" but no card is on screen; dropped");
      }
      break;
    case AdEvent::kCompleted:
      if (const auto object = slot->object.lock()) queue().post(object, AdEvent::kCompleted);
      break;
  }
  return true;
}

}  // namespace game
