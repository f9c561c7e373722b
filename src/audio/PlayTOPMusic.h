// Button operations around the settings, back, start and end buttons: each cuts
// off the sound effects and plays, mutes or stops the music. Needs BGMContorll.
#pragma once

#include "engine/behaviour.h"
#include "engine/registry.h"

namespace game {

class PlayTOPMusic : public engine::Behaviour {
 public:
  static void describe(engine::ClassBuilder<PlayTOPMusic>& b);

  void OnSettingButtonClick();  // the settings sound (22)
  void Onback();                // music as wanted
  void OnStart();               // music muted
  void OnEnd();                 // music stopped
};

}  // namespace game
