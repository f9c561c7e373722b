// The settings panel: the sound switch, a save button, and a start-up that shows
// an interstitial behind the loading overlay. Needs the app and ad controllers.
#pragma once

#include <memory>

#include "engine/behaviour.h"
#include "engine/elements.h"
#include "engine/object.h"
#include "engine/registry.h"
#include "engine/resources.h"
#include "engine/routine.h"

namespace game {

class setting : public engine::Behaviour {
 public:
  engine::Ref<engine::AudioPlayer> music;  // the music player the switch mutes
  std::shared_ptr<engine::Texture> on;     // switch picture while sound is on
  std::shared_ptr<engine::Texture> off;    // switch picture while sound is muted
  engine::Ref<engine::Image> mute;         // the switch's picture; its node has the button

  static void describe(engine::ClassBuilder<setting>& b);

  // Wires the switch, starts the music, applies the stored choice, silences the
  // music for the start-up ad and runs Start_admob behind the loading overlay.
  void start() override;

  // Flips the switch and stores the choice (the SwithBGM listener after it flips Isplay).
  void OnMute();
  // Captures and writes the level's snapshot.
  void OnSava();

 private:
  // 1 s, the interstitial; 3 s more, the overlay's back button.
  engine::Routine Start_admob();
};

}  // namespace game
