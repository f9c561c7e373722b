// The app controller: one behaviour that lives for the whole run, plays the game's
// sound effects by index, and runs the idle advert, the loading overlay and the
// pause handling. Needs the engine's audio player and routines, and the ad controller.
#pragma once

#include <memory>
#include <vector>

#include "engine/behaviour.h"
#include "engine/elements.h"
#include "engine/node.h"
#include "engine/object.h"
#include "engine/registry.h"
#include "engine/resources.h"
#include "engine/routine.h"

namespace game {

class Volume : public engine::Behaviour {
 public:
  // The one live controller; empty until the first one is created.
  static engine::Ref<Volume> volume;

  int level = 1;                                     // mirror of the stored "level"
  engine::Ref<engine::AudioPlayer> sound;            // the sound-effect player
  std::vector<std::shared_ptr<engine::AudioClip>> oun;  // clips by sound-effect index
  float time = 0.0f;                                 // idle counter
  engine::Ref<engine::Node> loading;                 // the loading overlay
  engine::Ref<engine::Node> NetworkError;            // the network-error overlay
  engine::Ref<engine::Node> load_back;               // the overlay's back button
  int FocusStatus = 0;                               // resume counter
  engine::Ref<engine::Node> Image;                   // shown when the overlay closes

  static void describe(engine::ClassBuilder<Volume>& b);

  // Keeps the first controller across scenes; a later copy removes its own node.
  void awake() override;

  // Plays the clip of sound-effect index `a` once, over whatever is playing.
  void OnSound(int a);
  // Plays sound-effect 5 after 0.6 seconds.
  void OnDelay();

  // The idle counter, the level mirror, the offline check and closing the overlay
  // once an interstitial has opened.
  void fixed_update() override;
  // Closes the overlay when the app leaves; every second return starts a cycle.
  void on_app_pause(bool paused) override;
  // Hides the loading overlay and its back button, unmutes the music and lets go
  // of the interstitial.
  void CloseAdmob();

  // The audio player of the active node named "Music", or null.
  static engine::AudioPlayer* music_player();

 private:
  engine::Routine sound_delay();
  // One overlay cycle: mute the music, ask for an interstitial, show the back button.
  engine::Routine Gb();
  // Shows the loading overlay and starts Gb; false (logged once) without overlay nodes.
  bool open_overlay();
  void set_music_muted(bool muted);

  bool app_paused_ = false;       // between the app's pause and its resume
  bool missing_logged_ = false;   // the scene's missing overlay node was reported
};

}  // namespace game
