// The sound button and its door trigger. Needs the app controller, se_door and
// the engine's button element and log.
#include "audio/se_button.h"

#include "audio/Volume.h"
#include "audio/own_button.h"
#include "engine/log.h"
#include "engine/node.h"

namespace game {

void se_button::describe(engine::ClassBuilder<se_button>& b) {
  b.summary("plays a sound effect when its node's button is pressed")
      .field("a", &se_button::a).sound_index()
      .note("sound-effect index of every press")
      .field("doors", &se_button::doors)
      .note("only the first is ever opened")
      .method("Onse_Button", &se_button::Onse_Button)
      .note("plays sound effect `a`; hooked onto its own button when it starts")
      .method("Ondoor", &se_button::Ondoor)
      .note("starts the opening of the first door of `doors`");
  needs_own_button(b, "se_button");
}

void se_button::start() { hook_own_button(*this, "se_button", "Onse_Button"); }

void se_button::Onse_Button() {
  if (Volume* controller = Volume::volume.get()) {
    controller->OnSound(a);
  } else {
    engine::log_error("se_button: no app controller");
  }
}

void se_button::Ondoor() {
  if (doors.empty()) return;
  se_door* door = doors.front().get();
  if (!door) {
    engine::log_error("se_button.Ondoor on " + node()->path() + ": its first door is gone");
    return;
  }
  // The routine belongs to the door: it ends with the door's node, not this button's.
  door->OnOpen();
}

}  // namespace game
