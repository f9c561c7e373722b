// The key-slot lock's placement, test, opening, reset and per-frame tint. Needs
// lock_support and the selected item's Props_button.
#include "puzzles/LockControl.h"

#include <algorithm>

#include "engine/elements.h"
#include "inventory/Props_button.h"
#include "puzzles/lock_support.h"

namespace game {

// Runs a lock whose slots take the key item selected in the inventory. A press finds the item
// through the selection frame's parent, maps its picture to a key index, puts that key's slot
// picture into the slot and records the picture's name in awnser. With the gate open, awnser is
// then compared with Result, and a match starts the delayed opening, shows Lock and uses up the
// keys. Slot pictures and awnser describe the same state twice, so code that changes one has to
// change the other, as Onback does.
void LockControl::describe(engine::ClassBuilder<LockControl>& b) {
  b.summary("a lock with key slots filled from the inventory")
      .plays_sounds({12, 27})
      .field("itm", &LockControl::itm)
      .note("the selection frame")
      .field("changetexture", &LockControl::changetexture)
      .note("slot picture per key; exactly 4, one for each key")
      .field("Props", &LockControl::Props)
      .note("the inventory bar")
      .field("btlist", &LockControl::btlist)
      .note("the slots (image + button); at least one per entry of `awnser`")
      .field("Open", &LockControl::Open)
      .note("shown on success")
      .field("close", &LockControl::close)
      .note("hidden on success")
      .field("Result", &LockControl::Result)
      .note("per slot, the picture it needs; at least one per entry of `awnser`")
      .field("awnser", &LockControl::awnser)
      .note("per slot, the key placed")
      .field("mobliePhoneTrue", &LockControl::mobliePhoneTrue).gate()
      .note("the lock's gate")
      .field("Lock", &LockControl::Lock)
      .note("shown at once on opening")
      .field("listkey", &LockControl::listkey)
      .note("the key items, used up")
      .method("OnLockButton", &LockControl::OnLockButton).index_into("btlist").index_into("awnser")
      .note("places the selected key in slot n, then tests the answer while the gate is open")
      .method("Onback", &LockControl::Onback)
      .note("empties every slot")
      .validate([](const LockControl& lock, engine::ReadContext& ctx) {
        locks::check_list_length(ctx, "changetexture", lock.changetexture.size(), 4, 4,
                                 "one slot picture for each of the four keys");
        // The largest size_t leaves the length without an upper bound: Success walks awnser, so
        // extra Result entries go unread.
        locks::check_list_length(ctx, "Result", lock.Result.size(), lock.awnser.size(),
                                 static_cast<std::size_t>(-1),
                                 "an answer entry for every slot compared in awnser");
        locks::check_list_length(ctx, "btlist", lock.btlist.size(), lock.awnser.size(),
                                 static_cast<std::size_t>(-1), "a slot for every entry of awnser");
        for (std::size_t i = 0; i < lock.btlist.size(); ++i) {
          if (!locks::image_of(lock.btlist[i])) {
            locks::check_entry(ctx, "btlist", i, nullptr, "a slot needs an image element");
          }
        }
        for (std::size_t i = 0; i < lock.listkey.size(); ++i) {
          const engine::Node* key = lock.listkey[i].get();
          // An empty entry passes, since OnLockButton skips it too when it uses up the keys.
          if (key && !key->get<Props_button>()) {
            locks::check_entry(ctx, "listkey", i, nullptr, "a key item carries a Props_button");
          }
        }
      });
}

// The position found also indexes changetexture: item7 gives 2, so changetexture[2] is the picture
// its slot shows.
int LockControl::key_index(const std::string& picture_name) {
  for (int k = 0; k < 4; ++k) {
    if (picture_name == kKeyNames[k]) return k;
  }
  return -1;
}

// Clears the list but leaves the slot pictures alone; KeySlots refills the entries from those
// pictures before it passes a press on.
void LockControl::start() {
  for (std::string& entry : awnser) entry.clear();
}

// A picture set by other code than OnLockButton turns opaque here too. A slot without one keeps
// its colour, so the clear tint from Onback lasts.
void LockControl::update() {
  for (const auto& slot : btlist) {
    engine::Image* image = locks::image_of(slot);
    if (image && image->texture) image->color = engine::Color::white();
  }
}

// Compares texture pointers, not names, so a key counts as placed only if a slot holds the very
// object from changetexture. The caller must have checked n against btlist.
bool LockControl::slot_takes(std::size_t n, const std::shared_ptr<engine::Texture>& picture) const {
  const engine::Image* target = locks::image_of(btlist[n]);
  if (!target || target->texture) return false;
  for (const auto& slot : btlist) {
    const engine::Image* image = locks::image_of(slot);
    if (image && image->texture == picture) return false;
  }
  return true;
}

void LockControl::OnLockButton(int n) {
  // Nothing is selected while the frame is hidden or parked on the bar.
  const engine::Node* frame = itm.get();
  // The frame's parent is the selected item, unless that parent is the bar itself.
  if (!frame || !frame->active_self() || !frame->parent() || frame->parent() == Props.get()) {
    return;
  }
  const Props_button* item = frame->parent()->get<Props_button>();
  if (!item) return;
  if (!locks::index_ok(*this, "LockControl.OnLockButton", n,
                       std::min(btlist.size(), awnser.size()), "the slots")) {
    return;
  }
  const std::size_t slot = static_cast<std::size_t>(n);

  const std::shared_ptr<engine::Texture> picture = item->current_picture();
  const int k = picture ? key_index(picture->name) : -1;
  // Has to come before changetexture is indexed: with 3 pictures and item8 selected, k is 3 and
  // the press ends in a report instead of a placement. The answer is still tested below.
  if (k >= 0 && static_cast<std::size_t>(k) >= changetexture.size()) {
    locks::report(*this, "LockControl.OnLockButton",
                  "no slot picture for key " + std::string(kKeyNames[k]) + " in changetexture");
  } else if (k >= 0 && changetexture[static_cast<std::size_t>(k)] &&
             slot_takes(slot, changetexture[static_cast<std::size_t>(k)])) {
    engine::Image* image = locks::image_of(btlist[slot]);
    image->color = engine::Color::white();
    image->texture = changetexture[static_cast<std::size_t>(k)];
    locks::play_sound(locks::kSoundClick);
    // Records the slot picture's name, not the inventory picture's, so Result has to use the names
    // of the changetexture pictures. The name is appended, so it can match only if the entry was
    // empty before.
    awnser[slot] += image->texture->name;
  }

  // Tested on every press with an item selected, whether a key went in or not.
  if (!locks::gate_open(mobliePhoneTrue)) return;
  if (!Success()) return;
  locks::start_success(*this, Waitsuccess());
  // Shown now, not after the delay with Open: KeySlots::OnSlot reads an active Lock as already
  // open and ignores further presses.
  locks::show(Lock);
  for (const auto& key : listkey) {
    const engine::Node* key_node = key.get();
    if (Props_button* props = key_node ? key_node->get<Props_button>() : nullptr) props->Onback();
  }
}

bool LockControl::Success() {
  if (Result.size() < awnser.size()) {
    // Slots the answer does not name must stay empty.
    locks::report(*this, "LockControl.Success",
                  "Result has " + std::to_string(Result.size()) + " entries for " +
                      std::to_string(awnser.size()) + " slots; the missing ones count as empty");
  }
  for (std::size_t i = 0; i < awnser.size(); ++i) {
    // The conditional yields a temporary string, which the const reference keeps alive for this
    // pass of the loop. With 2 results and 3 slots, slot 2 is compared with an empty string.
    const std::string& wanted = i < Result.size() ? Result[i] : std::string();
    if (awnser[i] != wanted) return false;
  }
  return true;
}

void LockControl::Onback() {
  locks::finish_success(*this);  // a solve just before the reset still opens
  for (const auto& slot : btlist) {
    if (engine::Image* image = locks::image_of(slot)) {
      // Picture and tint go together: with the picture left in place, update would draw the slot
      // opaque again on its next run.
      image->texture = nullptr;
      image->color = engine::Color::clear();
    }
  }
  for (std::string& entry : awnser) entry.clear();
}

engine::Routine LockControl::Waitsuccess() {
  co_await engine::WaitSeconds{0.2f};
  locks::show_all(Open);
  locks::hide_all(close);
  locks::play_sound(locks::kSoundKeyLock);
}

}  // namespace game
