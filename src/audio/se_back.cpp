// The back sound. Needs the app controller's sound-effect player and the
// engine's button element and log.
#include "audio/se_back.h"

#include "audio/Volume.h"
#include "engine/elements.h"
#include "engine/log.h"
#include "engine/node.h"

namespace game {

namespace {
constexpr int kBackEffect = 2;
}  // namespace

void se_back::describe(engine::ClassBuilder<se_back>& b) {
  b.plays_sounds({2})
      .method("Onse_Button", &se_back::Onse_Button)
      .validate([](const se_back& s, engine::ReadContext& ctx) {
        if (s.node() && !s.node()->get<engine::Button>()) {
          ctx.error("se_back needs a button element on its node");
        }
      });
}

void se_back::start() {
  if (engine::Button* button = node()->get<engine::Button>()) {
    button->add_listener(this, "Onse_Button");
  } else {
    engine::log_error("se_back on " + node()->path() + ": no button element");
  }
}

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
