// The music buttons' operations. Needs BGMContorll and the app controller's
// sound-effect player.
#include "audio/PlayTOPMusic.h"

#include "audio/BGMContorll.h"
#include "audio/Volume.h"
#include "engine/elements.h"
#include "engine/log.h"

namespace game {

namespace {

// Button handlers that pass the music to BGMContorll's static operations or play the settings
// sound. All but OnEnd first cut off the running effects through stop_effects.
constexpr int kSettingsEffect = 22;

// Cuts off any sound effect that is still playing.
void stop_effects(const char* operation) {
  Volume* controller = Volume::volume.get();
  if (engine::AudioPlayer* effects = controller ? controller->sound.get() : nullptr) {
    effects->stop();
  } else {
    engine::log_error(std::string("PlayTOPMusic.") + operation + ": no sound-effect player");
  }
}

}  // namespace

void PlayTOPMusic::describe(engine::ClassBuilder<PlayTOPMusic>& b) {
  b.plays_sounds({22})
      .method("OnSettingButtonClick", &PlayTOPMusic::OnSettingButtonClick)
      .note("the settings sound (22)")
      .method("Onback", &PlayTOPMusic::Onback)
      .note("music as wanted")
      .method("OnStart", &PlayTOPMusic::OnStart)
      .note("music muted")
      .method("OnEnd", &PlayTOPMusic::OnEnd)
      .note("music stopped");
}

void PlayTOPMusic::OnSettingButtonClick() {
  stop_effects("OnSettingButtonClick");
  // The stop has to come first, or it would cut off this new sound. A missing controller was
  // already logged there.
  if (Volume* controller = Volume::volume.get()) controller->OnSound(kSettingsEffect);
}

void PlayTOPMusic::Onback() {
  stop_effects("Onback");
  BGMContorll::PlayMusic();
}

void PlayTOPMusic::OnStart() {
  stop_effects("OnStart");
  // This only mutes, so the music runs on and Onback can make it heard again by clearing the flag;
  // OnEnd's BGMStop, spelt with a capital S, really stops the player.
  BGMContorll::BGMstop();
}

void PlayTOPMusic::OnEnd() { BGMContorll::BGMStop(); }

}  // namespace game
