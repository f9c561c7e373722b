// The key-slot lock's slots as a player uses them: a press on an empty slot puts
// the selected key in (the lock's own placement and test), a press on a filled one
// takes its key back out, so a key put in the wrong slot never sticks. The press
// that fills the last slot is a try, judged by an optional WrongSign; while the
// WrongSign's gate is off, every key put in shows its gate's sign instead. Needs
// the LockControl on `lock`.
#pragma once

#include "engine/behaviour.h"
#include "engine/node.h"
#include "engine/object.h"
#include "engine/registry.h"

namespace game {

class LockControl;

class KeySlots : public engine::Behaviour {
 public:
  engine::Ref<engine::Node> lock;   // carries the LockControl whose slots these are
  engine::Ref<engine::Node> wrong;  // optional: carries the WrongSign told of each full set

  static void describe(engine::ClassBuilder<KeySlots>& b);

  // A press on slot n: takes its key back out, or puts the selected key in.
  void OnSlot(int n);

 private:
  // The lock's list of placed keys follows the slots' pictures, which are what the
  // room saves: after a relaunch the slots come back filled and the list empty.
  static void sync_answer(LockControl& control);
};

}  // namespace game
