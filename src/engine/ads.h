// The ad network as the game sees it: interstitial, rewarded-video and banner objects
// with load, show, hide and destroy, and their events. Needs object.h for handles.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/object.h"

namespace engine {

// What an ad object reports. Events reach the game on the main thread at the start
// of a frame (AdNetwork::deliver_events), never inside a call of the game's.
enum class AdEvent { kLoaded, kFailedToLoad, kOpening, kClosed, kCompleted };
const char* ad_event_name(AdEvent event);

// A request for an ad. The game sends empty ones: no targeting, no keywords, no extras.
struct AdRequest {
  std::vector<std::string> keywords;
};

// Where a banner sits: along the top of the screen, or at a point given in the
// network's position units (density-independent pixels from the top-left corner).
struct AdPosition {
  enum class Kind { kTop, kCustom };
  Kind kind = Kind::kTop;
  int x = 0;
  int y = 0;

  static AdPosition top() { return {}; }
  static AdPosition at(int x, int y) { return {Kind::kCustom, x, y}; }
};

// One ad object of the network. Handlers are kept per event; registering again
// replaces the earlier one. The network calls fire() while it delivers events.
// A handler's owner (the behaviour that registered it) is named in the error
// line when the handler throws; the exception goes no further.
class AdObject {
 public:
  using Handler = std::function<void()>;
  enum class Kind { kInterstitial, kRewardedVideo, kBanner };

  explicit AdObject(Kind kind, std::string unit_id) : kind_(kind), unit_id_(std::move(unit_id)) {}
  virtual ~AdObject() = default;
  AdObject(const AdObject&) = delete;
  AdObject& operator=(const AdObject&) = delete;

  Kind kind() const { return kind_; }
  const std::string& unit_id() const { return unit_id_; }

  void on(AdEvent event, Handler handler, const Object* owner = nullptr);
  bool has_handler(AdEvent event) const { return handlers_.count(event) != 0; }
  // Runs the event's handler, if any. Only the network's delivery calls this.
  void fire(AdEvent event);

 protected:
  void set_unit_id(std::string unit_id) { unit_id_ = std::move(unit_id); }

 private:
  Kind kind_;
  std::string unit_id_;
  struct Registered {
    Handler handler;
    Ref<const Object> owner;
  };
  std::map<AdEvent, Registered> handlers_;
};

// A full-screen ad. Events: loaded, failed to load, opening, closed. Destroying it
// forgets a loaded ad and any load in progress; one already on screen stays there
// until the player closes it. The object can be loaded again afterwards.
class InterstitialAd : public AdObject {
 public:
  explicit InterstitialAd(std::string unit_id) : AdObject(Kind::kInterstitial, std::move(unit_id)) {}
  virtual void load(const AdRequest& request) = 0;
  virtual bool is_loaded() const = 0;
  // Shows a loaded ad over the app; does nothing when none is loaded.
  virtual void show() = 0;
  virtual void destroy() = 0;
};

// The network's one shared rewarded video. Events: loaded, failed to load, opening,
// closed, completed (played to its end).
class RewardedVideoAd : public AdObject {
 public:
  RewardedVideoAd() : AdObject(Kind::kRewardedVideo, {}) {}
  virtual void load(const AdRequest& request, const std::string& unit_id) = 0;
  virtual bool is_loaded() const = 0;
  virtual void show() = 0;
};

// A banner in the standard size. It appears by itself once loaded; hide() takes it
// off the screen. Events: loaded, failed to load.
class BannerAd : public AdObject {
 public:
  BannerAd(std::string unit_id, AdPosition position)
      : AdObject(Kind::kBanner, std::move(unit_id)), position_(position) {}
  virtual void load(const AdRequest& request) = 0;
  virtual void hide() = 0;
  virtual void destroy() = 0;
  virtual bool visible() const = 0;
  AdPosition position() const { return position_; }

 private:
  AdPosition position_;
};

// What an ad network reads from the engine that runs the game: its clocks,
// whether the internet is reachable, and the app's pause.
class AdHost {
 public:
  virtual ~AdHost() = default;
  virtual double game_time() const = 0;
  virtual double real_time() const = 0;
  virtual bool internet_reachable() = 0;
  // The app to the background (true) and back (false).
  virtual void pause_app(bool paused) = 0;
};

// A back end's ad network. The engine calls deliver_events() once per frame, before
// the fixed steps, so ad callbacks always run between other events. A full-screen ad
// that goes on screen sends the app to the background first (the app's pause, then
// the ad's opening event); when it is closed the app comes back (closed, then resume).
class AdNetwork {
 public:
  virtual ~AdNetwork() = default;

  // Starts the network for the app's identifier. Called once, before anything else.
  virtual void initialize(const std::string& app_id) = 0;
  virtual std::shared_ptr<InterstitialAd> create_interstitial(const std::string& unit_id) = 0;
  virtual std::shared_ptr<RewardedVideoAd> rewarded_video() = 0;
  virtual std::shared_ptr<BannerAd> create_banner(const std::string& unit_id,
                                                  AdPosition position) = 0;

  // Hands every event that arrived since the last frame to its handler.
  virtual void deliver_events() = 0;

  // A network whose full-screen ads are pictures of the game's own, which the
  // back end draws over the whole app: whether one is up, its texture path
  // ("" when the network draws its ads itself), and the player's tap that
  // closes it. A network that draws its own ads keeps these defaults.
  virtual bool showing() const { return false; }
  virtual std::string card_on_screen() const { return {}; }
  virtual void close_card() {}

  // For the state dump: what the game asked of the network so far, in order
  // ("banner create top", "interstitial load"), and its live banners. A network
  // that keeps no such record gives nothing.
  struct BannerState {
    std::string unit_id;
    AdPosition position;
    bool visible = false;
  };
  virtual std::vector<std::string> requests() const { return {}; }
  virtual std::vector<BannerState> banners() const { return {}; }

  // The engine the network works for: an engine sets itself when it is made
  // and clears itself when it goes, so the next launch's engine takes over.
  void serve(AdHost* host) { host_ = host; }
  void stop_serving(const AdHost* host) {
    if (host_ == host) host_ = nullptr;
  }

 protected:
  AdHost* host() const { return host_; }

 private:
  AdHost* host_ = nullptr;
};

// The events a network has queued for the next frame, each for an ad object (kept
// weakly: an object the game let go of gets nothing) or for the app's pause state.
class AdEventQueue {
 public:
  // How the app is sent to the background and brought back. Unset, the pause of
  // the engine given to deliver is used.
  std::function<void(bool paused)> app_pause;

  void post(const std::shared_ptr<AdObject>& object, AdEvent event);
  void post_app_pause(bool paused);
  bool empty() const { return entries_.empty(); }
  std::size_t size() const { return entries_.size(); }

  // Delivers what was queued before the call, in order. Events queued by a handler
  // (a load that answers at once) wait for the next delivery.
  void deliver(AdHost* host = nullptr);

 private:
  struct Entry {
    enum class Kind { kAd, kPause, kResume };
    Kind kind = Kind::kAd;
    std::weak_ptr<AdObject> object;
    AdEvent event = AdEvent::kLoaded;
  };
  std::vector<Entry> entries_;
};

}  // namespace engine
