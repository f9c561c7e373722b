// The app controller's singleton rule and its sound effects. Needs the engine's
// scene tree (to survive scene changes), audio player, routines and log.
#include "audio/Volume.h"

#include <string>

#include "ads/admobdemo.h"
#include "audio/Mute.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/scene_tree.h"

namespace game {

engine::Ref<Volume> Volume::volume;

void Volume::describe(engine::ClassBuilder<Volume>& b) {
  b.summary("the app controller: sound effects, the idle advert, the loading and network overlays")
      .sound_table("oun")
      .field("level", &Volume::level)
      .note("mirror of the stored \"level\"")
      .field("sound", &Volume::sound)
      .note("the sound-effect player")
      .field("oun", &Volume::oun)
      .note("clips by sound-effect index")
      .field("time", &Volume::time)
      .note("idle counter")
      .field("loading", &Volume::loading)
      .note("the loading overlay")
      .field("NetworkError", &Volume::NetworkError)
      .note("the network-error overlay")
      .field("load_back", &Volume::load_back)
      .note("the overlay's back button")
      .field("FocusStatus", &Volume::FocusStatus)
      .note("resume counter")
      .field("Image", &Volume::Image)
      .note("shown when the overlay closes")
      .method("OnSound", &Volume::OnSound).sound_index()
      .note("plays the clip of sound-effect index `a` once, over whatever is playing")
      .method("OnDelay", &Volume::OnDelay).note("plays sound-effect index 5, 0.6 s later")
      .method("CloseAdmob", &Volume::CloseAdmob)
      .note("hides the loading overlay and its back button, unmutes the music and lets go of the interstitial");
}

void Volume::awake() {
  // A Ref reads empty once its controller is destroyed (or the app relaunched),
  // so an empty `volume` means this one is the first live controller.
  engine::keep_first_instance(*this, volume);
}

void Volume::OnSound(int a) {
  if (a < 0 || static_cast<std::size_t>(a) >= oun.size() || !oun[static_cast<std::size_t>(a)]) {
    engine::log_error("Volume.OnSound: no clip at sound-effect index " + std::to_string(a) + " (" +
                      std::to_string(oun.size()) + " clips on " + node()->path() + ")");
    return;
  }
  engine::AudioPlayer* player = sound.get();
  if (!player) {
    engine::log_error("Volume.OnSound: no sound-effect audio player on " + node()->path());
    return;
  }
  // Muting is the player's business: a muted one-shot plays silently.
  player->play_one_shot(oun[static_cast<std::size_t>(a)]);
}

void Volume::OnDelay() { start_routine(sound_delay()); }

engine::Routine Volume::sound_delay() {
  co_await engine::WaitSeconds{0.6f};
  if (Volume* live = volume.get()) live->OnSound(5);
}


// ---- idle advert, loading overlay and pause handling ----

namespace {

// Counted in single precision from 0 by 0.1, the idle counter first reaches this
// on the 9,001st fixed step without a press.
constexpr float kIdleStep = 0.1f;
constexpr float kIdleLimit = 900.0f;
constexpr const char* kOfflineLine = "当前没有网络！";

bool stored_sound_on() { return engine::Engine::current().prefs().get_int(kMuteKey) == 0; }

void set_active(const engine::Ref<engine::Node>& node, bool active) {
  if (engine::Node* n = node.get()) n->set_active(active);
}

}  // namespace

void Volume::fixed_update() {
  // The fixed-step loop stands still while the app is in the background (an
  // advert covers it); a back end that keeps running frames must not change that.
  if (app_paused_) return;
  engine::Engine& e = engine::Engine::current();

  time += kIdleStep;
  if (e.input().pointer_down_this_frame()) {
    time = 0.0f;
  } else if (time >= kIdleLimit) {
    time = 0.0f;
    if (engine::Node* overlay = loading.get(); !overlay || !overlay->active_self()) open_overlay();
  }

  level = e.prefs().get_int("level");

  engine::Node* overlay = loading.get();
  if (!e.device().internet_reachable() && overlay && overlay->active_self()) {
    engine::log_info(kOfflineLine);
    set_active(NetworkError, true);
  } else {
    set_active(NetworkError, false);
  }

  if (admobdemo* ads = admobdemo::instance.get(); ads && ads->interstitial_0) CloseAdmob();
}

void Volume::on_app_pause(bool paused) {
  app_paused_ = paused;
  if (paused) {
    if (engine::Node* overlay = loading.get(); overlay && overlay->active_self()) {
      FocusStatus = 1;
      CloseAdmob();
    }
    return;
  }
  FocusStatus += 1;
  if (FocusStatus == 2) {
    FocusStatus = 0;
    open_overlay();
  }
}

void Volume::CloseAdmob() {
  FocusStatus = 1;
  set_active(loading, false);
  set_active(load_back, false);
  if (stored_sound_on()) set_music_muted(false);
  if (admobdemo* ads = admobdemo::instance.get()) {
    ads->Removeinterstitial();
    ads->interstitial_0 = false;
  }
  set_active(Image, true);
}

bool Volume::open_overlay() {
  engine::Node* overlay = loading.get();
  if (!overlay || !load_back.get()) {
    if (!missing_logged_) {
      engine::log_error("Volume: no loading overlay or overlay back button on " + node()->path() +
                        "; no idle advert");
      missing_logged_ = true;
    }
    return false;
  }
  overlay->set_active(true);
  start_routine(Gb());
  return true;
}

engine::Routine Volume::Gb() {
  if (stored_sound_on()) set_music_muted(true);
  co_await engine::WaitSeconds{1.0f};
  if (admobdemo* ads = admobdemo::instance.get()) ads->ShowInterstitial();
  co_await engine::WaitSeconds{3.0f};
  // A cycle closed in the meantime still shows the button, over a closed overlay.
  set_active(load_back, true);
}

void Volume::set_music_muted(bool muted) {
  if (engine::AudioPlayer* music = music_player()) music->set_mute(muted);
}

engine::AudioPlayer* Volume::music_player() {
  engine::Node* found = nullptr;
  engine::Engine::current().tree().for_each_node([&found](engine::Node& n) {
    if (!found && n.name() == "Music" && n.active_in_hierarchy()) found = &n;
  });
  if (!found) return nullptr;
  auto* player = found->get<engine::AudioPlayer>();
  if (!player) engine::log_error("the music node " + found->path() + " has no audio player");
  return player;
}

}  // namespace game
