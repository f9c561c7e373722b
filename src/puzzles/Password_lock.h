// The digit-disk lock: ten-digit disks turned one step per press, and an open
// control that arms it. Needs lock_support and the "mate1/_0".."mate1/_9" pictures.
#pragma once

#include <string>
#include <vector>

#include "engine/behaviour.h"
#include "engine/codec.h"
#include "engine/elements.h"
#include "engine/node.h"
#include "engine/object.h"
#include "engine/registry.h"
#include "engine/routine.h"

namespace game {

// One disk: its offset, the offset it must reach, and its ten digit positions.
struct Disk_cipher {
  int num = 0;                                     // 0, then -1 down to -9 as it turns
  int n = 0;                                       // target offset
  std::vector<engine::Ref<engine::Image>> number;  // digit positions 0 to 9

  static void describe(engine::RecordBuilder<Disk_cipher>& b);
};

class Password_lock : public engine::Behaviour {
 public:
  static constexpr int kDigits = 10;

  engine::Ref<engine::Node> Prompt_information;  // gate node
  std::vector<Disk_cipher> Disk;
  engine::Ref<engine::Node> Disappear;  // hidden on success
  engine::Ref<engine::Node> Open;       // shown on success

  static void describe(engine::ClassBuilder<Password_lock>& b);

  // Turns disk `rotate` one step, recounts the disks at their target, and opens
  // when all are there while armed and gated; clicks.
  void OnRight_left(int rotate);
  // Arms the lock, and opens it at once when the disks already stand right.
  void OnOpen();
  // Every disk back to offset 0; disarmed.
  void Onback();

  bool armed() const { return Pass; }
  int disks_at_target() const { return Answer; }

  // The digit a position shows at an offset, 0 to 9.
  static int digit_at(int position, int offset);
  // "mate1/_" followed by the digit.
  static std::string digit_texture_path(int digit);

 private:
  engine::Routine delay_time();
  void show_digits(Disk_cipher& disk, int offset);
  bool all_at_target() const;

  bool Pass = false;  // armed by OnOpen, cleared when an opening starts and by Onback
  int Answer = 0;     // disks at their target, counted on every turn
};

}  // namespace game
