// The house-ad network's objects and its simulation: loads answered after the
// configured delay (failing offline or outside the fill rate), one card on screen at a
// time. Needs the engine's clock, device services and log, and the build settings.
#include "ads/house_ads.h"

#include <algorithm>
#include <utility>

#include "ads/house_ads_settings.h"
#include "engine/log.h"

namespace game {

using engine::AdEvent;
using engine::AdObject;
using engine::AdPosition;
using engine::AdRequest;
using engine::BannerAd;
using engine::InterstitialAd;
using engine::log_error;
using engine::log_info;
using engine::RewardedVideoAd;

namespace {

const char* kind_word(AdObject::Kind kind) {
  switch (kind) {
    case AdObject::Kind::kInterstitial:
      return "interstitial";
    case AdObject::Kind::kRewardedVideo:
      return "rewarded video";
    case AdObject::Kind::kBanner:
      return "banner";
  }
  return "ad";
}

// An ad object owns its slot, while the network reaches both through weak pointers, so dropping
// the object also ends the slot. Each request goes through slot_->network, which is null once the
// network is gone; from then on load, show and destroy do nothing.
class HouseInterstitial final : public InterstitialAd {
 public:
  HouseInterstitial(std::string unit_id, std::shared_ptr<HouseAds::Slot> slot)
      : InterstitialAd(std::move(unit_id)), slot_(std::move(slot)) {}
  void load(const AdRequest&) override {
    if (HouseAds* n = slot_->network) {
      n->note_call("interstitial load");
      n->request_load(*slot_);
    }
  }
  bool is_loaded() const override { return slot_->loaded; }
  void show() override {
    if (HouseAds* n = slot_->network) {
      n->note_call("interstitial show");
      n->show_full_screen(*slot_);
    }
  }
  void destroy() override {
    if (HouseAds* n = slot_->network) {
      n->note_call("interstitial destroy");
      n->cancel(*slot_);
    }
  }

 private:
  std::shared_ptr<HouseAds::Slot> slot_;
};

class HouseRewardedVideo final : public RewardedVideoAd {
 public:
  explicit HouseRewardedVideo(std::shared_ptr<HouseAds::Slot> slot) : slot_(std::move(slot)) {}
  void load(const AdRequest&, const std::string& unit_id) override {
    // The unit id comes with each load, since the one rewarded object serves them all.
    set_unit_id(unit_id);
    if (HouseAds* n = slot_->network) {
      n->note_call("rewarded video load " + unit_id);
      n->request_load(*slot_);
    }
  }
  bool is_loaded() const override { return slot_->loaded; }
  void show() override {
    if (HouseAds* n = slot_->network) {
      n->note_call("rewarded video show");
      n->show_full_screen(*slot_);
    }
  }

 private:
  std::shared_ptr<HouseAds::Slot> slot_;
};

class HouseBanner final : public BannerAd {
 public:
  HouseBanner(std::string unit_id, AdPosition position, std::shared_ptr<HouseAds::Slot> slot)
      : BannerAd(std::move(unit_id), position), slot_(std::move(slot)) {}
  void load(const AdRequest&) override {
    if (HouseAds* n = slot_->network) {
      n->note_call("banner load");
      n->request_load(*slot_);
    }
  }
  void hide() override {
    if (HouseAds* n = slot_->network) n->note_call("banner hide");
    // Hiding clears only the visible flag and works without a network; destroy also drops the
    // loaded ad and any load under way.
    slot_->visible = false;
  }
  void destroy() override {
    if (HouseAds* n = slot_->network) {
      n->note_call("banner destroy");
      n->cancel(*slot_);
    }
  }
  bool visible() const override { return slot_->visible; }

 private:
  std::shared_ptr<HouseAds::Slot> slot_;
};

std::shared_ptr<HouseAds::Slot> make_slot(HouseAds* network, AdObject::Kind kind) {
  auto slot = std::make_shared<HouseAds::Slot>();
  slot->network = network;
  slot->kind = kind;
  return slot;
}

}  // namespace

// The seed is kept so that initialize can restart the random sequence from it.
HouseAds::HouseAds(unsigned seed) : seed_(seed), random_(seed) {}

HouseAds::~HouseAds() {
  // Objects the game still holds outlive the network: they go quiet.
  for (const auto& weak : slots_) {
    if (const auto slot = weak.lock()) slot->network = nullptr;
  }
}

// Brings the numbers into the range the simulation relies on. A fill rate of 1.5 becomes 1, which
// fills every load answered online because draws stay below 1. A negative delay becomes 0, so a
// load is due at once; card_seconds of 0 means that a card does not close by itself.
void HouseAds::configure(HouseAdsConfig config) {
  config.fill_rate = std::clamp(config.fill_rate, 0.0, 1.0);
  config.load_delay = std::max(0.0, config.load_delay);
  config.card_seconds = std::max(0.0, config.card_seconds);
  config_ = std::move(config);
}

void HouseAds::initialize(const std::string& app_id) {
  // The fill rate and timings are build settings, like the ad identifiers.
  configure(house_ads_settings());
  // Restarting from the same seed gives the same sequence of fill draws in each run.
  random_.seed(seed_);
  note_call("initialize " + app_id);
  if (initialized_) {
    log_error("house ads: initialised twice; the second call is ignored");
    return;
  }
  initialized_ = true;
  app_id_ = app_id;
}

// The slot comes first because the ad takes a share of it; the slot then gets a weak link back,
// which avoids an ownership cycle. The list does not keep the ad alive, so the caller must hold
// the returned pointer.
std::shared_ptr<InterstitialAd> HouseAds::create_interstitial(const std::string& unit_id) {
  note_call("interstitial create " + unit_id);
  auto slot = make_slot(this, AdObject::Kind::kInterstitial);
  auto ad = std::make_shared<HouseInterstitial>(unit_id, slot);
  slot->object = ad;
  slots_.push_back(slot);
  return ad;
}

// Made on the first call and then shared by all callers. Unlike the other ads it is also held by
// the network, so it stays alive when a caller lets go.
std::shared_ptr<RewardedVideoAd> HouseAds::rewarded_video() {
  if (!rewarded_) {
    auto slot = make_slot(this, AdObject::Kind::kRewardedVideo);
    auto ad = std::make_shared<HouseRewardedVideo>(slot);
    slot->object = ad;
    slots_.push_back(slot);
    rewarded_ = ad;
  }
  return rewarded_;
}

// Each call makes a separate banner and leaves earlier ones as they are, so a caller replacing a
// banner must destroy the old one itself.
std::shared_ptr<BannerAd> HouseAds::create_banner(const std::string& unit_id, AdPosition position) {
  note_call(position.kind == AdPosition::Kind::kTop
                ? "banner create top"
                : "banner create at " + std::to_string(position.x) + " " + std::to_string(position.y));
  auto slot = make_slot(this, AdObject::Kind::kBanner);
  auto ad = std::make_shared<HouseBanner>(unit_id, position, slot);
  slot->object = ad;
  slots_.push_back(slot);
  return ad;
}

void HouseAds::request_load(Slot& slot) {
  // A second load while one is under way joins it: one answer comes.
  if (slot.loading) return;
  slot.loading = true;
  // Due in game time: with a delay of 2, a load asked for at 10 is due at 12, and a repeat at 11
  // does not move that.
  slot.load_due = game_now() + config_.load_delay;
}

// Clearing the loading flag is what stops deliver_events from answering the request later. No
// event is posted, and the slot can be loaded again.
void HouseAds::cancel(Slot& slot) {
  slot.loaded = false;
  slot.loading = false;
  slot.visible = false;
}

void HouseAds::show_full_screen(Slot& slot) {
  if (!slot.loaded) {
    log_info(std::string("house ads: ") + kind_word(slot.kind) + " shown before it loaded; nothing shown");
    return;
  }
  open_full_screen(slot);
}

// Puts a loaded ad on screen, or returns false when its object is gone or another card is up. A
// refusal comes before the loaded flag is cleared, so the ad can still be shown by a later call.
bool HouseAds::open_full_screen(Slot& slot) {
  const std::shared_ptr<AdObject> object = slot.object.lock();
  if (!object) return false;
  if (card_up_) {
    log_info(std::string("house ads: a card is on screen already; the ") + kind_word(slot.kind) +
             " waits");
    return false;
  }
  slot.loaded = false;  // each loaded ad is shown once
  card_up_ = true;
  showing_kind_ = slot.kind;
  // Finds the shared owner of the slot passed by reference, so that showing_ can follow it without
  // keeping the ad alive.
  for (const auto& weak : slots_) {
    if (const auto s = weak.lock(); s.get() == &slot) showing_ = s;
  }
  card_ = next_card();
  // The card is timed in real time, unlike loads, which wait on game time.
  shown_at_ = real_now();
  // The ad covers the app: the app goes to the background before the game hears
  // that the ad opened.
  queue_.post_app_pause(true);
  queue_.post(object, AdEvent::kOpening);
  return true;
}

// Ends the card and queues its events, completion before closing. Only a rewarded video shown for
// at least card_seconds completes: with 5, closing after 3 seconds posts kClosed alone. If the
// game dropped the ad meanwhile no ad event is posted, but the app pause is still lifted.
void HouseAds::close_card() {
  if (!card_up_) return;
  const auto slot = showing_.lock();
  const std::shared_ptr<AdObject> object = slot ? slot->object.lock() : nullptr;
  if (object) {
    const bool watched = real_now() - shown_at_ >= config_.card_seconds;
    if (answers_loads() && showing_kind_ == AdObject::Kind::kRewardedVideo && watched) {
      queue_.post(object, AdEvent::kCompleted);
    }
    queue_.post(object, AdEvent::kClosed);
  }
  queue_.post_app_pause(false);
  card_up_ = false;
  showing_.reset();
  card_.clear();
}

void HouseAds::answer_load(Slot& slot, bool filled) {
  // Cleared before the event goes out, because a failure handler may ask to load again and
  // request_load ignores a slot that is still loading.
  slot.loading = false;
  const std::shared_ptr<AdObject> object = slot.object.lock();
  if (!object) return;
  if (filled) {
    slot.loaded = true;
    if (slot.kind == AdObject::Kind::kBanner) slot.visible = true;  // a banner shows itself
    queue_.post(object, AdEvent::kLoaded);
  } else {
    slot.loaded = false;
    queue_.post(object, AdEvent::kFailedToLoad);
  }
}

// Answers the due loads, closes a card whose time is up, then delivers the queue. Handlers run in
// that last step, after the walks over slots_, so they may create ads or request loads. When
// answers_loads() is false, only the delivery happens.
void HouseAds::deliver_events() {
  if (answers_loads()) {
    const double now = game_now();
    const bool online = host() && host()->internet_reachable();
    // Shared pointers keep the due slots alive until they are answered.
    std::vector<std::shared_ptr<Slot>> due;
    for (const auto& weak : slots_) {
      if (const auto s = weak.lock(); s && s->loading && now >= s->load_due) due.push_back(s);
    }
    for (const auto& slot : due) {
      std::uniform_real_distribution<double> draw(0.0, 1.0);
      // With a fill rate of 0.5 a draw of 0.3 fills and 0.7 fails. Offline, the load fails without
      // using up a draw.
      const bool filled = online && draw(random_) < config_.fill_rate;
      answer_load(*slot, filled);
    }
    if (card_up_ && config_.card_seconds > 0.0 && real_now() - shown_at_ >= config_.card_seconds) {
      close_card();
    }
  }
  queue_.deliver(host());
}

// Drops expired entries first, then lists the rest in creation order. The pointers do not own
// their slots, so they are good only while the ad objects live.
std::vector<HouseAds::Slot*> HouseAds::live_slots(AdObject::Kind kind) {
  slots_.erase(std::remove_if(slots_.begin(), slots_.end(),
                              [](const std::weak_ptr<Slot>& w) { return w.expired(); }),
               slots_.end());
  std::vector<Slot*> out;
  for (const auto& weak : slots_) {
    if (const auto s = weak.lock(); s && s->kind == kind) out.push_back(s.get());
  }
  return out;
}

// Being const, this skips dead entries instead of removing them. Hidden banners are listed too,
// with visible false.
std::vector<engine::AdNetwork::BannerState> HouseAds::banners() const {
  std::vector<BannerState> out;
  for (const auto& weak : slots_) {
    const auto slot = weak.lock();
    if (!slot || slot->kind != AdObject::Kind::kBanner) continue;
    const auto banner = std::dynamic_pointer_cast<BannerAd>(slot->object.lock());
    if (!banner) continue;
    out.push_back({banner->unit_id(), banner->position(), slot->visible});
  }
  return out;
}

HouseAds::Slot* HouseAds::latest(AdObject::Kind kind) {
  const std::vector<Slot*> slots = live_slots(kind);
  // New slots are appended and pruning keeps their order, so the last is the newest.
  return slots.empty() ? nullptr : slots.back();
}

double HouseAds::game_now() const {
  // Without a host the clock stands at 0, so a load with a positive delay does not come due.
  return host() ? host()->game_time() : 0.0;
}

double HouseAds::real_now() const {
  return host() ? host()->real_time() : 0.0;
}

// Takes the cards in turn: three cards give indexes 0, 1, 2, 0. The empty check also prevents a
// modulo by zero.
std::string HouseAds::next_card() {
  if (config_.cards.empty()) return {};
  const std::string card = config_.cards[next_card_ % config_.cards.size()];
  ++next_card_;
  return card;
}

}  // namespace game
