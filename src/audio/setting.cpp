// The settings panel's start-up sequence, switch and save. Needs BGMContorll, the
// mute helpers, the app controller, the ad controller and, for the save, the
// level's archive controller, reached through the class registry.
#include "audio/setting.h"

#include "ads/admobdemo.h"
#include "audio/BGMContorll.h"
#include "audio/Mute.h"
#include "audio/Volume.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/registry.h"
#include "engine/scene_tree.h"
#include "settings/LanguageButton.h"

namespace game {

namespace {
constexpr int kSoundOnEffect = 0;
constexpr float kAdDelay = 1.0f;        // start-up to the interstitial request
constexpr float kBackButtonDelay = 3.0f;  // the request to the overlay's back button

// The store's folder builds on the items' (the archive controller restores the
// item buttons) and the items' on the sound's (they play sounds), so the panel
// does not include the archive controller: it calls the controller's registered
// operation by name, as a scene file's listener would (the settings' save test
// fails if either name changes). The controller is the level's awoken one; false
// when the scene has none.
bool save_the_level() {
  const engine::ClassInfo* archive = engine::registry().find("JsonArchiveControl");
  const engine::MethodInfo* save = archive ? archive->method("SaveLevelInfo") : nullptr;
  if (!save || !save->invoke) return false;
  engine::Object* controller = nullptr;
  engine::Engine::current().tree().for_each_node([&](engine::Node& n) {
    if (controller) return;
    auto* found = dynamic_cast<engine::Behaviour*>(archive->find_on(n));
    if (found && found->awoken()) controller = found;
  });
  if (!controller) return false;
  save->invoke(*controller, {});
  return true;
}
}  // namespace

void setting::describe(engine::ClassBuilder<setting>& b) {
  b.plays_sounds({0})
      .field("music", &setting::music)
      .note("the music player the switch mutes")
      .field("on", &setting::on)
      .note("switch picture while sound is on")
      .field("off", &setting::off)
      .note("switch picture while sound is muted")
      .field("mute", &setting::mute)
      .note("the switch's picture; its node has the button")
      .method("OnMute", &setting::OnMute)
      .note("flips the switch and keeps the choice in the store; the scene's BGMContorll.SwithBGM listener after it makes the music follow")
      .method("OnSava", &setting::OnSava)
      .note("captures and writes the level's snapshot")
      .validate([](const setting& s, engine::ReadContext& ctx) {
        if (!s.music) ctx.error_at("music", "the panel needs the music player its switch mutes");
        if (!s.mute) {
          ctx.error_at("mute", "the panel needs the switch's image");
        } else if (!s.mute->node()->get<engine::Button>()) {
          ctx.error_at("mute", "the switch's node needs a button element");
        }
        if (s.node() && !s.node()->get<engine::Button>()) {
          ctx.error("the panel's own node needs a button element (it mutes the music)");
        }
      });
}

void setting::start() {
  // Steps 1 and 2: the switch flips the stored choice first, then Isplay.
  engine::Button* switch_button = mute ? mute->node()->get<engine::Button>() : nullptr;
  if (switch_button) {
    switch_button->add_listener(this, "OnMute");
    switch_button->add_listener([] { BGMContorll::SwithBGM(); });
  } else {
    engine::log_error("setting on " + node()->path() + ": no switch button to wire");
  }
  // Steps 3 to 5.
  BGMContorll::BGMplay();
  BGMContorll::PlayMusic();
  if (engine::Button* own = node()->get<engine::Button>()) {
    own->add_listener([] { BGMContorll::BGMstop(); });
  } else {
    engine::log_error("setting on " + node()->path() + ": no button on the panel's node");
  }
  // Step 6: the stored choice, as the sound switch applies it.
  const bool muted = stored_mute();
  set_sound_muted(music.get(), muted);
  if (engine::Image* picture = mute.get()) picture->texture = muted ? off : on;
  // Reloaded by the language button: the player is already on the panel, and the
  // advert it opened with is not shown again for a change of words.
  if (LanguageButton::take_reload()) return;
  // Step 7: with sound on, the music is silent while the start-up ad runs; the app
  // controller unmutes the music node when the interstitial opens.
  if (!stored_mute()) {
    if (engine::AudioPlayer* player = music.get()) player->set_mute(true);
  }
  // Steps 8 and 9.
  start_routine(Start_admob());
  if (Volume* controller = Volume::volume.get(); controller && controller->loading) {
    controller->loading->set_active(true);
  } else {
    engine::log_error("setting: no app controller with a loading overlay");
  }
}

engine::Routine setting::Start_admob() {
  co_await engine::WaitSeconds{kAdDelay};
  if (admobdemo* ads = admobdemo::instance.get()) {
    ads->ShowInterstitial();
  } else {
    engine::log_error("setting.Start_admob: no ad controller");
  }
  co_await engine::WaitSeconds{kBackButtonDelay};
  // Shown even when no ad came: it is the player's way out of the overlay.
  if (Volume* controller = Volume::volume.get(); controller && controller->load_back) {
    controller->load_back->set_active(true);
  }
}

void setting::OnMute() {
  engine::AudioPlayer* player = music.get();
  if (!player) {
    engine::log_error("setting.OnMute on " + node()->path() + ": no music player");
    return;
  }
  engine::Prefs& prefs = engine::Engine::current().prefs();
  if (player->mute()) {
    set_sound_muted(player, false);
    if (engine::Image* picture = mute.get()) picture->texture = on;
    if (Volume* controller = Volume::volume.get()) controller->OnSound(kSoundOnEffect);
    prefs.set_int(kMuteKey, 0);
  } else {
    set_sound_muted(player, true);
    if (engine::Image* picture = mute.get()) picture->texture = off;
    prefs.set_int(kMuteKey, 1);
  }
}

void setting::OnSava() {
  if (!save_the_level()) {
    // Off the level (the settings scene itself) the game has nothing unsaved:
    // every press in the level saves it. Not a failure.
    engine::log_info("setting.OnSava: the level is saved with every press; nothing to save here");
  }
}

}  // namespace game
