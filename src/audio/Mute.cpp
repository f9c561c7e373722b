// The sound switch and the mute helpers it shares with the settings panel. Needs
// the app controller, BGMContorll and the engine's store and log.
#include "audio/Mute.h"

#include "audio/BGMContorll.h"
#include "audio/Volume.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/node.h"

namespace game {

namespace {
// Applies one sound choice to both the music player and the app controller's effects player, and
// keeps it in the engine's store. On start the stored value sets the players and the picture; a
// press of the switch then flips them and writes the choice back. The store holds 1 for muted and
// 0 for on, the reverse of Isplay, which is true while music is wanted.
constexpr int kSoundOnEffect = 0;  // the click that says sound is back
}  // namespace

void set_sound_muted(engine::AudioPlayer* music, bool muted) {
  if (music) music->set_mute(muted);
  Volume* controller = Volume::volume.get();
  // A missing controller and a controller without an effects player both end in the one error
  // below; the music's flag has been set by then.
  if (engine::AudioPlayer* effects = controller ? controller->sound.get() : nullptr) {
    effects->set_mute(muted);
  } else {
    engine::log_error("sound switch: no app controller with a sound-effect player");
  }
}

bool stored_mute() { return engine::Engine::current().prefs().get_int(kMuteKey) != 0; }

void Mute::describe(engine::ClassBuilder<Mute>& b) {
  b.plays_sounds({0})
      .field("music", &Mute::music)
      .note("the music player the switch mutes")
      .field("on", &Mute::on)
      .note("picture while sound is on")
      .field("off", &Mute::off)
      .note("picture while sound is muted")
      .method("Onmute", &Mute::Onmute)
      .note("flips the switch, keeps the choice in the store (\"mute\") and mutes or unmutes the music to follow it")
      .validate([](const Mute& m, engine::ReadContext& ctx) {
        if (!m.music) ctx.error_at("music", "the switch needs the music player it mutes");
        if (m.node() && !m.node()->get<engine::Image>()) {
          ctx.error("the switch needs an image element on its node for its picture");
        }
      });
}

void Mute::start() {
  const bool muted = stored_mute();
  set_sound_muted(music.get(), muted);
  if (engine::Image* picture = node()->get<engine::Image>()) {
    picture->texture = muted ? off : on;
  } else {
    engine::log_error("Mute on " + node()->path() + ": no image element for the switch");
  }
}

void Mute::Onmute() {
  engine::AudioPlayer* player = music.get();
  // Leaving here keeps the picture, the store and Isplay unchanged.
  if (!player) {
    engine::log_error("Mute.Onmute on " + node()->path() + ": no music player");
    return;
  }
  engine::Image* picture = node()->get<engine::Image>();
  engine::Prefs& prefs = engine::Engine::current().prefs();
  // The player's own flag decides, not the store, so if other code muted this player, the next
  // press turns sound on.
  if (player->mute()) {
    set_sound_muted(player, false);
    if (picture) picture->texture = on;
    // Played after the unmuting above, since a muted player would make the click silent.
    if (Volume* controller = Volume::volume.get()) controller->OnSound(kSoundOnEffect);
    prefs.set_int(kMuteKey, 0);
    BGMContorll::music().Isplay = true;
  } else {
    set_sound_muted(player, true);
    if (picture) picture->texture = off;
    prefs.set_int(kMuteKey, 1);
    BGMContorll::music().Isplay = false;
  }
}

}  // namespace game
