// The keyboard lock's keys, enter, reset and opening. Needs lock_support and the
// app controller's sound-effect player.
#include "puzzles/KeyboardControl.h"

#include "puzzles/lock_support.h"

namespace game {

void KeyboardControl::describe(engine::ClassBuilder<KeyboardControl>& b) {
  b.summary("a keyboard lock: typed keys, then enter")
      .plays_sounds({12, 5})
      .field("OBJactive", &KeyboardControl::OBJactive).gate()
      .note("the lock's gate")
      .field("answer", &KeyboardControl::answer)
      .note("the typed text")
      .field("Openlist", &KeyboardControl::Openlist)
      .note("shown on success")
      .field("Closelist", &KeyboardControl::Closelist)
      .note("hidden on success")
      .field("result", &KeyboardControl::result)
      .note("the answer")
      .method("Keyin", &KeyboardControl::Keyin)
      .note("appends the key's string and clicks")
      .method("MyEnter", &KeyboardControl::MyEnter)
      .note("clicks while the gate is closed; opens when the typed text is the answer")
      .method("Onback", &KeyboardControl::Onback)
      .note("empties the typed text");
}

void KeyboardControl::Keyin(std::string key) {
  answer += key;
  locks::play_sound(locks::kSoundClick);
}

void KeyboardControl::MyEnter() {
  if (!locks::gate_open(OBJactive)) {
    // The typed text stays for the next try.
    locks::play_sound(locks::kSoundClick);
    return;
  }
  // A wrong text: no sound, nothing changes; only the back control clears it.
  if (result != answer) return;
  locks::stop_sound_effects();
  locks::play_sound(locks::kSoundSuccess);
  locks::start_success(*this, SuccessWait());
}

void KeyboardControl::Onback() {
  locks::finish_success(*this);  // a solve just before the reset still opens
  answer.clear();
}

engine::Routine KeyboardControl::SuccessWait() {
  co_await engine::WaitSeconds{0.2f};
  locks::show_all(Openlist);
  locks::hide_all(Closelist);
}

}  // namespace game
