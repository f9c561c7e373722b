// What a lock shows and plays when a try fails: the locks themselves say nothing
// on a wrong code. Watches one node that the lock's success shows; a try that has
// not shown it a moment later was wrong. A try while the lock's gate is off gets
// no verdict; its own sign, if the scene gives one, says why instead. Needs
// lock_support for the sound.
#pragma once

#include "engine/behaviour.h"
#include "engine/elements.h"
#include "engine/node.h"
#include "engine/object.h"
#include "engine/registry.h"
#include "engine/routine.h"

namespace game {

class WrongSign : public engine::Behaviour {
 public:
  engine::Ref<engine::Node> opened;  // shown by the lock's success
  engine::Ref<engine::Node> gate;    // optional: no verdict while this node is off
  engine::Ref<engine::Node> shut;    // optional: shown for a second after a try while the gate is off
  engine::Ref<engine::Node> sign;    // shown for a second after a wrong try
  engine::Ref<engine::Node> reset;   // optional: a button pressed after a wrong try
  int sound = -1;                    // sound effect of a wrong try (-1: none)
  int presses = 1;                   // a try is every `presses`-th call of OnTry
  float delay = 0.9f;                // by then the lock has shown its success

  static void describe(engine::ClassBuilder<WrongSign>& b);

  // A stale sign from before the view was closed (or saved while it showed) goes.
  void on_enable() override;

  // One press towards a try; the `presses`-th one is judged.
  void OnTry();
  // Forgets the presses counted so far and takes the signs down.
  void Onback();
  // Shows the gate's sign for a second when the gate is off, so a lock can say at
  // any press that it is dead, not only at a full try.
  void OnShut();
  // A gate is given and it is off: tries get no verdict.
  bool gate_off() const;

 private:
  engine::Routine judge();
  engine::Routine show_shut();

  int counted_ = 0;
};

}  // namespace game
