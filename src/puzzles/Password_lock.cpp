// The digit-disk lock's turns, arming, reset and opening. Needs lock_support and
// the engine's resources for the digit pictures.
#include "puzzles/Password_lock.h"

#include <algorithm>

#include "engine/engine.h"
#include "puzzles/lock_support.h"

namespace game {

// Runs a lock of disks whose ten images show the digits shifted by the disk's offset. OnRight_left
// moves one offset, redraws that disk and recounts into Answer how many disks stand at their
// target. Opening needs three things at once: the full count, Pass set by OnOpen, and an open
// gate. Either OnRight_left or OnOpen can be the call that completes them, and whichever it is
// clears Pass before starting delay_time. Onback finishes a started opening before it rewinds the
// disks and clears both Answer and Pass.
void Disk_cipher::describe(engine::RecordBuilder<Disk_cipher>& b) {
  b.field("num", &Disk_cipher::num).field("n", &Disk_cipher::n).field("number", &Disk_cipher::number);
}

void Password_lock::describe(engine::ClassBuilder<Password_lock>& b) {
  b.summary("a lock of digit disks turned left or right")
      .plays_sounds({12, 5})
      .field("Prompt_information", &Password_lock::Prompt_information).gate()
      .note("the lock's gate")
      .field("Disk", &Password_lock::Disk)
      .note("the disks OnRight_left turns: each a record of `num` (its offset now: 0, then -1 down to -9 as it turns), `n` (the offset it must stand at, 0 to -9) and `number` (its digit images, exactly 10)")
      .field("Disappear", &Password_lock::Disappear)
      .note("hidden on success")
      .field("Open", &Password_lock::Open)
      .note("shown on success")
      .state("Pass", [](const Password_lock& lock) { return lock.Pass; })
      .note("armed by OnOpen, cleared when an opening starts and by Onback")
      .state("Answer", [](const Password_lock& lock) { return lock.Answer; })
      .note("disks at their target, counted on every turn")
      .method("OnRight_left", &Password_lock::OnRight_left).index_into("Disk")
      .note("turns disk `rotate` one step, recounts the disks at their target, and opens when all are there while armed and gated; clicks")
      .method("OnOpen", &Password_lock::OnOpen)
      .note("arms the lock, and opens it at once when the disks already stand right")
      .method("Onback", &Password_lock::Onback)
      .note("every disk back to offset 0; disarmed")
      .validate([](const Password_lock& lock, engine::ReadContext& ctx) {
        for (std::size_t i = 0; i < lock.Disk.size(); ++i) {
          const Disk_cipher& disk = lock.Disk[i];
          // Exactly ten is asked for here, while show_digits copes with other sizes by drawing at
          // most the first ten positions.
          if (disk.number.size() != static_cast<std::size_t>(kDigits)) {
            locks::check_entry(ctx, "Disk", i, "number",
                               "a disk has ten digit positions (it has " +
                                   std::to_string(disk.number.size()) + ")");
          }
          // Turning from 0 reaches only 0 and -1 to -9.
          if (disk.n > 0 || disk.n < -(kDigits - 1)) {
            locks::check_entry(ctx, "Disk", i, "n",
                               "target offset " + std::to_string(disk.n) +
                                   " is never reached (a disk turns through 0, -1 ... -9)");
          }
        }
        // The pictures are looked up only when resources are at hand and the lock has disks, since
        // a lock without disks draws none.
        if (ctx.resources && !lock.Disk.empty()) {
          for (int digit = 0; digit < kDigits; ++digit) {
            if (!ctx.resources->texture(digit_texture_path(digit))) {
              ctx.error("the disks' digit picture \"" + digit_texture_path(digit) + "\" is missing");
            }
          }
        }
      });
}

// In C++ the remainder keeps the sign of the dividend, so a negative result is lifted by ten:
// position 2 at offset -5 gives -3 and so digit 7, while position 9 at offset -1 gives 8 directly.
int Password_lock::digit_at(int position, int offset) {
  const int d = (position + offset) % kDigits;
  return d < 0 ? d + kDigits : d;
}

std::string Password_lock::digit_texture_path(int digit) { return "mate1/_" + std::to_string(digit); }

// Draws for the offset passed in and leaves disk.num alone, so the caller must set num to the same
// value to keep picture and count in step.
void Password_lock::show_digits(Disk_cipher& disk, int offset) {
  if (disk.number.size() < static_cast<std::size_t>(kDigits)) {
    locks::report(*this, "Password_lock",
                  "a disk has " + std::to_string(disk.number.size()) +
                      " digit positions instead of ten; the missing ones are skipped");
  }
  engine::Resources& resources = engine::Engine::current().resources();
  const std::size_t positions =
      std::min(disk.number.size(), static_cast<std::size_t>(kDigits));
  for (std::size_t i = 0; i < positions; ++i) {
    if (engine::Image* image = disk.number[i].get()) {
      image->texture = resources.texture(digit_texture_path(digit_at(static_cast<int>(i), offset)));
    }
  }
}

bool Password_lock::all_at_target() const {
  // Relies on the count left by the last turn or reset; nothing is recounted here.
  return Answer == static_cast<int>(Disk.size());
}

void Password_lock::OnRight_left(int rotate) {
  if (!locks::index_ok(*this, "Password_lock.OnRight_left", rotate, Disk.size(), "the disks")) {
    return;
  }
  Disk_cipher& disk = Disk[static_cast<std::size_t>(rotate)];
  // One direction only: 0, -1 and so on to -9, then back to 0. A target of -3 is reached from 0 in
  // three presses, and a disk turned past it needs ten presses to come round again.
  disk.num = (disk.num == 9 || disk.num == -9) ? 0 : disk.num - 1;
  show_digits(disk, disk.num);

  // Counted afresh over all disks rather than adjusted for the one turned, so a disk leaving its
  // target lowers the count without any record of its earlier state.
  Answer = 0;
  for (const Disk_cipher& d : Disk) Answer += d.num == d.n ? 1 : 0;
  if (all_at_target() && Pass && locks::gate_open(Prompt_information)) {
    // Disarmed here, so turning on at the answer opens nothing more until the
    // open control is pressed again.
    Pass = false;
    locks::start_success(*this, delay_time());
  }
  locks::play_sound(locks::kSoundClick);
}

void Password_lock::OnOpen() {
  // Armed even when the disks are not right yet: the turn that completes the
  // answer then opens the lock on its own.
  Pass = true;
  // When this test fails Pass stays set, so a later turn can still open the lock, including one
  // made after the gate has opened.
  if (all_at_target() && locks::gate_open(Prompt_information)) {
    Pass = false;
    locks::start_success(*this, delay_time());
  }
}

void Password_lock::Onback() {
  locks::finish_success(*this);  // a solve just before the reset still opens
  for (Disk_cipher& disk : Disk) {
    show_digits(disk, 0);
    disk.num = 0;
  }
  Answer = 0;
  Pass = false;
}

engine::Routine Password_lock::delay_time() {
  // The lock's own node stays: the open control and the disks remain in view.
  return locks::open_after_delay({{Open, true}, {Disappear, false}});
}

}  // namespace game
