// The flashing-button lock: presses flash and append their index; opening uses
// an inventory item too. Needs lock_support and the item's Props_button.
#pragma once

#include <string>
#include <vector>

#include "engine/behaviour.h"
#include "engine/elements.h"
#include "engine/node.h"
#include "engine/object.h"
#include "engine/registry.h"
#include "engine/routine.h"

namespace game {

class ColorButtonControl : public engine::Behaviour {
 public:
  std::string Answer;                                // the entry so far
  std::string result;                                // the answer: indices in press order
  bool IsTrue = false;                               // first gate flag
  bool IsTrue2 = false;                              // second gate flag
  std::vector<engine::Ref<engine::Node>> Openlist;   // shown on success
  std::vector<engine::Ref<engine::Node>> Closelist;  // hidden on success
  std::vector<engine::Ref<engine::Node>> ButtonList;  // the input buttons, each with a flash image
  engine::Ref<engine::Node> PS5;                     // the item used when the lock opens

  static void describe(engine::ClassBuilder<ColorButtonControl>& b);

  // Flashes button `key`, clicks, appends the index; opens on the answer with both flags set.
  void OnColorButtonClick(int key);
  void ChangeIsTrue() { IsTrue = true; }
  void ChangeIsTrue2() { IsTrue2 = true; }
  // Empties the entry; the flags stay set.
  void Onback();

 private:
  // One flash: opaque white for 0.2 s, then clear. Each press runs its own.
  engine::Routine changeColor(engine::Ref<engine::Image> flash);
  engine::Routine WaitSuccess();
};

}  // namespace game
