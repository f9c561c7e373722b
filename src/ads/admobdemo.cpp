// The ad controller's operations and event handlers. The handlers only set flags (and
// ask the network to show or load again); the app controller and the level end poll
// them. Needs the engine's ad network, the app controller and the build settings.
#include "ads/admobdemo.h"

#include "engine/camera_ray.h"
#include "audio/Volume.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/scene_tree.h"
#include "settings/build_settings.h"

namespace game {

namespace {

// The ray test looks from the camera straight into the scene, this far.
constexpr engine::Vec3 kRayDirection{0.0f, 0.0f, 150.0f};
constexpr float kRayLength = 150.0f;

}  // namespace

// Filled by the first controller to pass keep_first_instance in awake.
engine::Ref<admobdemo> admobdemo::instance;

void admobdemo::describe(engine::ClassBuilder<admobdemo>& b) {
  b.field("appID", &admobdemo::appID)
      .note("set by initAdmob from the build settings")
      .field("bannerID", &admobdemo::bannerID)
      .note("set by initAdmob")
      .field("interstitialID", &admobdemo::interstitialID)
      .note("set by initAdmob")
      .field("videoID", &admobdemo::videoID)
      .note("scene data only")
      .field("DisplayVideo", &admobdemo::DisplayVideo)
      .note("a rewarded video is wanted now (scene data sets it)")
      .field("DisplayInterstitial", &admobdemo::DisplayInterstitial)
      .note("an interstitial is wanted now")
      .field("isRewardedVideoCompleted", &admobdemo::isRewardedVideoCompleted)
      .note("the last rewarded video played to its end")
      .field("once", &admobdemo::once)
      .note("arms the camera ray test (scene data)")
      .field("Opened", &admobdemo::Opened)
      .note("a rewarded video has opened")
      .field("Video", &admobdemo::Video)
      .note("the level-end interstitial has opened")
      .field("Video_m", &admobdemo::Video_m)
      .note("the next interstitial to open belongs to the level end")
      .field("interstitial_0", &admobdemo::interstitial_0)
      .note("an interstitial has opened; the app controller closes its overlay")
      .method("initAdmob", &admobdemo::initAdmob)
      .note("sets the ad unit identifiers from the build, starts the ad network and hooks its events; run when the controller is made")
      .method("ShowInterstitial", &admobdemo::ShowInterstitial)
      .note("shows the interstitial if it has loaded, else asks for one")
      .method("Removeinterstitial", &admobdemo::Removeinterstitial)
      .note("lets go of the interstitial (a new one is asked for by the next ShowInterstitial)")
      .method("ShowBannerMiddle", &admobdemo::ShowBannerMiddle)
      .note("asks for a banner in the middle of the screen; it shows once it has loaded")
      .method("ShowBannerTop", &admobdemo::ShowBannerTop)
      .note("asks for a banner at the top of the screen")
      .method("RemoveBanner", &admobdemo::RemoveBanner)
      .note("hides the banner")
      .method("ShowRewardedVideo", &admobdemo::ShowRewardedVideo)
      .note("shows the rewarded video if it has loaded, else asks for one");
}

// A later copy returns before initAdmob, so it never initialises the network again or hooks a
// second set of handlers.
void admobdemo::awake() {
  if (!engine::keep_first_instance(*this, instance)) return;
  initAdmob();
}

// The identifiers are read before the network is looked up, so they are set even on a platform
// without ads. The order below matters: the network is initialised first, then its ad objects are
// made, then their events are hooked.
void admobdemo::initAdmob() {
  // The identifiers belong to the build, never to the code or the scene.
  appID = build_setting("ad_app_id");
  bannerID = build_setting("ad_banner_id");
  interstitialID = build_setting("ad_interstitial_id");

  network_ = engine::Engine::current().ads();
  if (!network_) {
    engine::log_info("admobdemo: this platform has no ad network; ads are off");
    // Leaves the ad pointers null, which is what the operations below test before they use the
    // network.
    return;
  }
  network_->initialize(appID);
  interstitial_ = network_->create_interstitial(interstitialID);
  rewarded_video_ = network_->rewarded_video();
  banner_request_ = engine::AdRequest{};
  interstitial_request_ = engine::AdRequest{};
  rewarded_video_request_ = engine::AdRequest{};

  // Handlers outlive nothing: each checks that this controller is still there.
  // The controller is their owner, named in the log if one throws.
  const auto hook = [this](engine::AdObject& ad, engine::AdEvent event, void (admobdemo::*fn)()) {
    // The handler holds a Ref rather than the bare pointer because an event can be delivered after
    // the controller is gone; get() then gives null and the event is dropped.
    const engine::Ref<admobdemo> self(this);
    ad.on(event, [self, fn] {
      if (admobdemo* controller = self.get()) (controller->*fn)();
    }, this);
  };
  using engine::AdEvent;
  hook(*interstitial_, AdEvent::kLoaded, &admobdemo::HandleInterstitialLoaded);
  hook(*interstitial_, AdEvent::kFailedToLoad, &admobdemo::HandleInterstitialFailedToLoad);
  hook(*interstitial_, AdEvent::kOpening, &admobdemo::HandleInterstitialOpening);
  hook(*rewarded_video_, AdEvent::kLoaded, &admobdemo::HandleRewardedVideoLoaded);
  hook(*rewarded_video_, AdEvent::kFailedToLoad, &admobdemo::HandleRewardedVideoFailedToLoad);
  hook(*rewarded_video_, AdEvent::kOpening, &admobdemo::HandleRewardedVideoOpening);
  hook(*rewarded_video_, AdEvent::kClosed, &admobdemo::HandleRewardedVideoClosed);
  hook(*rewarded_video_, AdEvent::kCompleted, &admobdemo::HandleRewardedVideoCompleted);
}

// The wish is recorded before anything else, so an ad that still has to load is shown by
// HandleInterstitialLoaded when it arrives.
void admobdemo::ShowInterstitial() {
  DisplayInterstitial = true;
  if (!interstitial_) return;
  if (interstitial_->is_loaded()) {
    interstitial_->show();
  } else {
    interstitial_->load(interstitial_request_);
  }
}

void admobdemo::Removeinterstitial() {
  // The object stays: later requests load and show it again.
  if (interstitial_) interstitial_->destroy();
  // Lowering the flag also stops a load still under way: HandleInterstitialLoaded will not show it
  // and HandleInterstitialFailedToLoad will not ask again.
  DisplayInterstitial = false;
}

void admobdemo::ShowBannerMiddle() { show_banner(engine::AdPosition::at(230, 215)); }

void admobdemo::ShowBannerTop() { show_banner(engine::AdPosition::top()); }

void admobdemo::show_banner(engine::AdPosition position) {
  if (!network_) return;
  // The banner before this one would stay on screen with nothing left to remove it.
  if (banner_) banner_->destroy();
  banner_ = network_->create_banner(bannerID, position);
  banner_->load(banner_request_);
}

// Only hides: banner_ keeps the object until the next show_banner destroys and replaces it.
void admobdemo::RemoveBanner() {
  if (banner_) banner_->hide();
}

// Works only while Video_m is set. It does not raise DisplayVideo itself, so a video loaded from
// here shows on arrival only if that flag is already up.
void admobdemo::ShowRewardedVideo() {
  if (!Video_m || !rewarded_video_) return;
  if (rewarded_video_->is_loaded() && DisplayVideo) {
    rewarded_video_->show();
  } else {
    rewarded_video_->load(engine::AdRequest{}, videoID);
  }
}

void admobdemo::ShowRewardedVideoFor(const engine::Object* owner, std::function<void(bool)> done) {
  if (!rewarded_video_) {
    // No network on this platform: there is no video to wait for.
    if (done) done(false);
    return;
  }
  // Stored before the show or load so that whichever event follows finds the request. Assigning
  // over a pending request drops the earlier callback without calling it.
  reward_ = RewardRequest{engine::Ref<const engine::Object>(owner), std::move(done)};
  // Lets HandleRewardedVideoLoaded show the video if it has to load first.
  DisplayVideo = true;
  if (rewarded_video_->is_loaded()) {
    rewarded_video_->show();
  } else {
    rewarded_video_->load(rewarded_video_request_, videoID);
  }
}

// Every outcome of a video ends here, and the first one to arrive decides the answer; later calls
// find reward_ empty and return.
void admobdemo::finish_reward(bool completed) {
  if (!reward_) return;
  // Moved out and cleared before the callback runs, so a nested call cannot answer the same
  // request twice.
  RewardRequest request = std::move(*reward_);
  reward_.reset();
  if (request.owner.get() && request.done) request.done(completed);
}

// A hit on the node named "Cube" clears both flags, so the test runs until one hit and then rests
// until both are set again.
void admobdemo::update() {
  if (!once || !Opened) return;
  engine::Engine& e = engine::Engine::current();
  engine::Node* hit = engine::cast_ray(e.tree(), e.camera().position, kRayDirection, kRayLength);
  if (hit && hit->name() == "Cube") {
    once = false;
    Opened = false;
    e.time().time_scale = 1.0f;
  }
}

void admobdemo::HandleInterstitialLoaded() {
  if (DisplayInterstitial && interstitial_) interstitial_->show();
}

// Each failure asks for another load for as long as the interstitial is wanted; Removeinterstitial
// ends the cycle.
void admobdemo::HandleInterstitialFailedToLoad() {
  if (DisplayInterstitial && interstitial_) interstitial_->load(interstitial_request_);
}

void admobdemo::HandleInterstitialOpening() {
  engine::Engine::current().time().time_scale = 1.0f;
  interstitial_0 = true;
  // Video_m is used up by one opening: the first interstitial after it was set raises Video, and
  // the next one leaves Video as it is.
  if (Video_m) {
    Video = true;
    Video_m = false;
  }
  if (Volume* controller = Volume::volume.get()) controller->FocusStatus = 0;
  DisplayInterstitial = true;
}

void admobdemo::HandleRewardedVideoLoaded() {
  if (DisplayVideo && rewarded_video_) rewarded_video_->show();
}

// A pending reward request is answered with false and not retried. Without one, the load is
// repeated while DisplayVideo is set.
void admobdemo::HandleRewardedVideoFailedToLoad() {
  if (reward_) {
    // Lowered before the callback, so a new request made from inside it keeps the flag it raises.
    DisplayVideo = false;
    finish_reward(false);
    return;
  }
  if (DisplayVideo && rewarded_video_) rewarded_video_->load(rewarded_video_request_, videoID);
}

// The wish is met once the video opens, so a later load does not show another by itself. Opened
// lets update run its ray test if once is set.
void admobdemo::HandleRewardedVideoOpening() {
  DisplayVideo = false;
  Opened = true;
}

void admobdemo::HandleRewardedVideoClosed() {
  engine::Engine::current().time().time_scale = 1.0f;
  isRewardedVideoCompleted = false;
  DisplayVideo = false;
  // Closed before its end: a completed video has answered already.
  finish_reward(false);
}

// Completion has to come before closing for the reward to count: completed then closed calls
// done(true), and the closing call then finds no request left.
void admobdemo::HandleRewardedVideoCompleted() {
  engine::Engine::current().time().time_scale = 1.0f;
  isRewardedVideoCompleted = true;
  finish_reward(true);
}

}  // namespace game
