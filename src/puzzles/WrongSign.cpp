// The sign of a wrong try. Needs lock_support for the sound.
#include "puzzles/WrongSign.h"

#include "puzzles/lock_support.h"

namespace game {

namespace {
constexpr float kSignSeconds = 1.0f;
}

void WrongSign::describe(engine::ClassBuilder<WrongSign>& b) {
  b.field("opened", &WrongSign::opened)
      .field("gate", &WrongSign::gate)
      .field("shut", &WrongSign::shut)
      .field("sign", &WrongSign::sign)
      .field("reset", &WrongSign::reset)
      .field("sound", &WrongSign::sound)
      .field("presses", &WrongSign::presses)
      .field("delay", &WrongSign::delay)
      .method("OnTry", &WrongSign::OnTry)
      .method("Onback", &WrongSign::Onback)
      .method("OnShut", &WrongSign::OnShut)
      .validate([](const WrongSign& self, engine::ReadContext& ctx) {
        if (!self.opened) ctx.error_at("opened", "opened names no node: nothing tells a right try from a wrong one");
        if (!self.sign) ctx.error_at("sign", "sign names no node");
        if (self.shut && !self.gate) {
          ctx.error_at("shut", "shut is the sign of a gate that is off, and gate names no node");
        }
        if (self.reset && !self.reset->get<engine::Button>()) {
          ctx.error_at("reset", self.reset->path() + " has no button element to press");
        }
        if (self.presses < 1) ctx.error_at("presses", "presses must be at least 1");
      });
}

void WrongSign::on_enable() {
  locks::hide(sign);
  locks::hide(shut);
}

void WrongSign::OnTry() {
  if (++counted_ < presses) return;
  counted_ = 0;
  if (gate_off()) {
    OnShut();
    return;
  }
  start_routine(judge());
}

void WrongSign::Onback() {
  counted_ = 0;
  stop_all_routines();
  locks::hide(sign);
  locks::hide(shut);
}

bool WrongSign::gate_off() const { return gate && !locks::gate_open(gate); }

void WrongSign::OnShut() {
  if (!shut || !gate_off()) return;
  // A second press restarts the second rather than ending the sign early.
  stop_all_routines();
  start_routine(show_shut());
}

engine::Routine WrongSign::judge() {
  co_await engine::WaitSeconds{delay};
  if (!opened || opened->active_self()) co_return;
  if (sound >= 0) locks::play_sound(sound);
  locks::show(sign);
  if (engine::Button* button = reset ? reset->get<engine::Button>() : nullptr) button->click();
  co_await engine::WaitSeconds{kSignSeconds};
  locks::hide(sign);
}

engine::Routine WrongSign::show_shut() {
  locks::show(shut);
  co_await engine::WaitSeconds{kSignSeconds};
  locks::hide(shut);
}

}  // namespace game
