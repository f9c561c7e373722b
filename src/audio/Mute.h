// The sound switch: an image button that mutes or unmutes the music and the sound
// effects and stores the choice under "mute". Needs the app controller and the store.
#pragma once

#include <memory>

#include "engine/behaviour.h"
#include "engine/elements.h"
#include "engine/object.h"
#include "engine/registry.h"
#include "engine/resources.h"

namespace game {

// The store's key of the player's sound choice (1: music and effects muted).
// The sound's own key, read with the engine's store; persistence/PrefKeys.h,
// the table of every key, names the same one `pref_keys::kMute`.
inline constexpr const char* kMuteKey = "mute";

// Sets or clears the mute flag of `music` (when there is one) and of the app
// controller's sound-effect player. Shared by the switch and the settings panel.
void set_sound_muted(engine::AudioPlayer* music, bool muted);
// True when the stored "mute" says sound is off.
bool stored_mute();

class Mute : public engine::Behaviour {
 public:
  engine::Ref<engine::AudioPlayer> music;  // the music player the switch mutes
  std::shared_ptr<engine::Texture> on;     // picture while sound is on
  std::shared_ptr<engine::Texture> off;    // picture while sound is muted

  static void describe(engine::ClassBuilder<Mute>& b);

  // Applies the stored choice to both players and the switch's picture.
  void start() override;

  // Flips the switch, stores the choice and follows it in BGMContorll::music().Isplay.
  void Onmute();
};

}  // namespace game
