// The door's delayed opening and its re-application on resume. Needs the app
// controller's sound effects and the engine's routines and log.
#include "audio/se_door.h"

#include <string>

#include "audio/Volume.h"
#include "engine/log.h"

namespace game {

namespace {
constexpr float kSoundDelay = 0.6f;
constexpr float kOpenDelay = 0.2f;
constexpr int kDoorEffect = 5;
}  // namespace

void se_door::describe(engine::ClassBuilder<se_door>& b) {
  b.plays_sounds({5})
      .field("open", &se_door::open)
      .note("the door's nodes: none, or three")
      .field("op", &se_door::op)
      .note("entry k: the opened state of open[k]; one per node of `open`")
      .method("OnOpen", &se_door::OnOpen)
      .note("starts another opening; openings already under way go on")
      .validate([](const se_door& d, engine::ReadContext& ctx) {
        if (d.open.size() != d.op.size() && !d.open.empty()) {
          ctx.error_at("op", "a door needs one opened state per node: " + std::to_string(d.open.size()) + " nodes, " +
                                 std::to_string(d.op.size()) + " states");
        }
      });
}

void se_door::OnOpen() { start_routine(sound_delay()); }

engine::Routine se_door::sound_delay() {
  co_await engine::WaitSeconds{kSoundDelay};
  if (Volume* controller = Volume::volume.get()) {
    controller->OnSound(kDoorEffect);
  } else {
    engine::log_error("se_door: no app controller for the door sound");
  }
  co_await engine::WaitSeconds{kOpenDelay};
  apply_open_states();
}

void se_door::on_app_pause(bool paused) {
  if (!paused) apply_open_states();
}

void se_door::apply_open_states() {
  if (open.empty()) return;
  // A node without its state (or the reverse) would open the door half-way.
  if (open.size() != op.size()) {
    engine::log_error("se_door on " + node()->path() + ": " + std::to_string(open.size()) +
                      " nodes but " + std::to_string(op.size()) + " opened states");
    return;
  }
  for (std::size_t k = 0; k < open.size(); ++k) {
    if (engine::Node* n = open[k].get()) n->set_active(op[k]);
  }
}

}  // namespace game
