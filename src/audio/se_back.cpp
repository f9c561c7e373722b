// The back sound. Needs the app controller's sound-effect player and the
// engine's button element and log.
#include "audio/se_back.h"

#include "audio/Volume.h"
#include "audio/own_button.h"
#include "engine/elements.h"
#include "engine/log.h"

namespace game {

namespace {
constexpr int kBackEffect = 2;
}  // namespace

void se_back::describe(engine::ClassBuilder<se_back>& b) {
  b.plays_sounds({2}).method("Onse_Button", &se_back::Onse_Button)
      .note("cuts off any sound effect still playing and plays the back sound (2); hooked onto its own button when it starts");
  needs_own_button(b, "se_back");
}

void se_back::start() { hook_own_button(*this, "se_back", "Onse_Button"); }

void se_back::Onse_Button() {
  Volume* controller = Volume::volume.get();
  if (!controller) {
    engine::log_error("se_back: no app controller");
    return;
  }
  if (engine::AudioPlayer* effects = controller->sound.get()) effects->stop();
  controller->OnSound(kBackEffect);
}

}  // namespace game
