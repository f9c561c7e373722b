// The ad controller: one behaviour for the whole run that drives the ad network and
// turns its events into flags the game polls. Needs engine/ads.h and the build settings.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/ads.h"
#include "engine/behaviour.h"
#include "engine/object.h"
#include "engine/registry.h"

namespace game {

class admobdemo : public engine::Behaviour {
 public:
  // The one live ad controller.
  static engine::Ref<admobdemo> instance;

  std::string appID;           // set by initAdmob from the build settings
  std::string bannerID;        // set by initAdmob
  std::string interstitialID;  // set by initAdmob
  std::string videoID;         // scene data only
  bool DisplayVideo = false;   // a rewarded video is wanted now (scene data sets it)
  bool DisplayInterstitial = false;  // an interstitial is wanted now
  bool isRewardedVideoCompleted = false;
  bool once = false;    // arms the camera ray test (scene data)
  bool Opened = false;  // a rewarded video has opened
  bool Video = false;   // the level-end interstitial has opened
  bool Video_m = false;  // the next interstitial to open belongs to the level end
  bool interstitial_0 = false;  // an interstitial has opened; the app controller closes its overlay

  static void describe(engine::ClassBuilder<admobdemo>& b);

  // Keeps the first controller for the whole run; a later copy removes its own node.
  void awake() override;
  // The camera ray test, while both `once` and `Opened` are set.
  void update() override;

  void initAdmob();
  void ShowInterstitial();
  void Removeinterstitial();
  void ShowBannerMiddle();
  void ShowBannerTop();
  void RemoveBanner();
  void ShowRewardedVideo();
  // The rewarded video for a reward the game gives itself (a hint's answer):
  // loads and shows it, then calls `done` once, with true when it played to its
  // end and false when it was closed early or could not load (offline, no
  // fill): a failed load is not retried for such a request, so the player who
  // asked is never left waiting. Nothing happens for a request whose owner is
  // gone by then. A request made while one is pending replaces it.
  void ShowRewardedVideoFor(const engine::Object* owner, std::function<void(bool)> done);

  // The network's objects, for the game's own checks and tests.
  engine::InterstitialAd* interstitial() const { return interstitial_.get(); }
  engine::RewardedVideoAd* rewarded_video() const { return rewarded_video_.get(); }
  engine::BannerAd* banner() const { return banner_.get(); }

 private:
  void show_banner(engine::AdPosition position);
  // Ends the pending reward request, if any, with its result.
  void finish_reward(bool completed);

  // The eight event handlers registered by initAdmob.
  void HandleInterstitialLoaded();
  void HandleInterstitialFailedToLoad();
  void HandleInterstitialOpening();
  void HandleRewardedVideoLoaded();
  void HandleRewardedVideoFailedToLoad();
  void HandleRewardedVideoOpening();
  void HandleRewardedVideoClosed();
  void HandleRewardedVideoCompleted();

  engine::AdNetwork* network_ = nullptr;  // null: the platform has no ads
  std::shared_ptr<engine::BannerAd> banner_;
  std::shared_ptr<engine::InterstitialAd> interstitial_;
  std::shared_ptr<engine::RewardedVideoAd> rewarded_video_;
  engine::AdRequest banner_request_;
  engine::AdRequest interstitial_request_;
  engine::AdRequest rewarded_video_request_;

  struct RewardRequest {
    engine::Ref<const engine::Object> owner;
    std::function<void(bool)> done;
  };
  std::optional<RewardRequest> reward_;
};

}  // namespace game
