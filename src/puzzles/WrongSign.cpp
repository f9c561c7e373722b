// The sign of a wrong try. Needs lock_support for the sound.
#include "puzzles/WrongSign.h"

#include "puzzles/lock_support.h"

namespace game {

namespace {
// Judges a try by waiting and then looking at whether the lock's success node is on. OnTry counts
// presses and, at the last one of a try, starts judge, or goes to OnShut when the gate is off.
// Both signs stay up for this long, timed by routines, and Onback stops those routines as well as
// resetting the count.
constexpr float kSignSeconds = 1.0f;
}

void WrongSign::describe(engine::ClassBuilder<WrongSign>& b) {
  b.field("opened", &WrongSign::opened)
      .note("shown by the lock's success")
      .field("gate", &WrongSign::gate)
      .note("optional: no verdict while this node is off")
      .field("shut", &WrongSign::shut)
      .note("optional: shown for a second after a try while the gate is off")
      .field("sign", &WrongSign::sign)
      .note("shown for a second after a wrong try")
      .field("reset", &WrongSign::reset)
      .note("optional: a button pressed after a wrong try")
      .field("sound", &WrongSign::sound)
      .note("sound effect of a wrong try (-1: none)")
      .field("presses", &WrongSign::presses)
      .note("a try is every `presses`-th call of OnTry")
      .field("delay", &WrongSign::delay)
      .note("by then the lock has shown its success")
      .method("OnTry", &WrongSign::OnTry)
      .note("one press towards a try; the `presses`-th one is judged")
      .method("Onback", &WrongSign::Onback)
      .note("forgets the presses counted so far and takes the signs down")
      .method("OnShut", &WrongSign::OnShut)
      .note("shows the gate's sign for a second when the gate is off, so a lock can say at any press that it is dead, not only at a full try")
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

// Both signs start hidden on enabling; the press count is left as it stands.
void WrongSign::on_enable() {
  locks::hide(sign);
  locks::hide(shut);
}

void WrongSign::OnTry() {
  // With presses at 3, the first two calls only count; the third goes on and sets the count back
  // to 0 for the next try.
  if (++counted_ < presses) return;
  counted_ = 0;
  // A try made while the gate is off is used up without a verdict.
  if (gate_off()) {
    OnShut();
    return;
  }
  start_routine(judge());
}

void WrongSign::Onback() {
  counted_ = 0;
  // Stopped before the signs are hidden, so a judgement still waiting out its delay cannot raise
  // the sign after the reset.
  stop_all_routines();
  locks::hide(sign);
  locks::hide(shut);
}

// With no gate named this is false, so every full try is judged and OnShut shows nothing.
bool WrongSign::gate_off() const { return gate && !locks::gate_open(gate); }

void WrongSign::OnShut() {
  if (!shut || !gate_off()) return;
  // A second press restarts the second rather than ending the sign early.
  stop_all_routines();
  start_routine(show_shut());
}

engine::Routine WrongSign::judge() {
  // The delay must outlast the lock's own opening, or a right try would still find the node off
  // and be signed as wrong.
  co_await engine::WaitSeconds{delay};
  // A right try ends here without sound or sign, as does a component with no success node to look
  // at.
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
