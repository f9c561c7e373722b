// The background music: its audio player and whether music is wanted, kept for
// one launch of the app by the running engine, and the static operations on them.
// Needs the engine and its audio player.
#pragma once

#include "engine/behaviour.h"
#include "engine/elements.h"
#include "engine/object.h"
#include "engine/registry.h"

namespace game {

class BGMContorll : public engine::Behaviour {
 public:
  // What the music keeps for one launch of the app.
  struct Music {
    // The player of the BGMContorll that started most recently.
    engine::Ref<engine::AudioPlayer> BGMmusic;
    // Music wanted; true at every start of the app, whatever "mute" holds.
    bool Isplay = true;
  };
  // The running engine's.
  static Music& music();

  static void describe(engine::ClassBuilder<BGMContorll>& b);

  // Takes the audio player of its own node as the music player.
  void start() override;

  static void SwithBGM();   // inverts Isplay
  static void PlayMusic();  // music muted exactly when it is not wanted
  static void BGMplay();    // starts the music
  static void BGMstop();    // mutes it: it keeps running, silently
  static void BGMStop();    // stops it
};

}  // namespace game
