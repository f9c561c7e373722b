// The key slots' take-back and their tries. Needs LockControl, WrongSign and
// lock_support.
#include "puzzles/KeySlots.h"

#include <algorithm>
#include <cstddef>

#include "engine/elements.h"
#include "puzzles/LockControl.h"
#include "puzzles/WrongSign.h"
#include "puzzles/lock_support.h"

namespace game {

void KeySlots::describe(engine::ClassBuilder<KeySlots>& b) {
  b.summary("lets the player take a key back out of a key-slot lock")
      .plays_sounds({12})
      .field("lock", &KeySlots::lock)
      .note("carries the LockControl whose slots these are")
      .field("wrong", &KeySlots::wrong)
      .note("optional: carries the WrongSign told of each full set")
      .method("OnSlot", &KeySlots::OnSlot)
      .note("a press on slot n: takes its key back out, or puts the selected key in")
      .validate([](const KeySlots& self, engine::ReadContext& ctx) {
        if (!self.lock || !self.lock->get<LockControl>()) {
          ctx.error_at("lock", "lock names no node with a LockControl");
        }
        if (self.wrong && !self.wrong->get<WrongSign>()) {
          ctx.error_at("wrong", self.wrong->path() + " has no WrongSign");
        }
      });
}

void KeySlots::sync_answer(LockControl& control) {
  const std::size_t slots = std::min(control.btlist.size(), control.awnser.size());
  for (std::size_t i = 0; i < slots; ++i) {
    const engine::Image* image = locks::image_of(control.btlist[i]);
    control.awnser[i] = image && image->texture ? image->texture->name : std::string();
  }
}

void KeySlots::OnSlot(int n) {
  LockControl* control = lock ? lock->get<LockControl>() : nullptr;
  if (!control) return;  // check-scene says so
  const std::size_t slots = std::min(control->btlist.size(), control->awnser.size());
  if (!locks::index_ok(*this, "KeySlots.OnSlot", n, slots, "the lock's slots")) return;
  // Once open, the keys are used up and the door is on its way: the slots stay.
  if (control->Lock && control->Lock->active_self()) return;
  sync_answer(*control);

  const std::size_t slot = static_cast<std::size_t>(n);
  if (engine::Image* image = locks::image_of(control->btlist[slot]); image && image->texture) {
    image->texture = nullptr;
    image->color = engine::Color::clear();
    control->awnser[slot].clear();
    locks::play_sound(locks::kSoundClick);
    return;
  }

  control->OnLockButton(n);
  // A press that put no key in is heard all the same: the slot was tried.
  if (control->awnser[slot].empty()) locks::play_sound(locks::kSoundClick);
  WrongSign* sign = wrong ? wrong->get<WrongSign>() : nullptr;
  if (!sign) return;
  const bool full = std::all_of(control->awnser.begin(), control->awnser.begin() + static_cast<std::ptrdiff_t>(slots),
                                [](const std::string& key) { return !key.empty(); });
  if (full) {
    sign->OnTry();
  } else if (!control->awnser[slot].empty() && sign->gate_off()) {
    // A dead lock says so at the first key in, not only once all four are found.
    sign->OnShut();
  }
}

}  // namespace game
