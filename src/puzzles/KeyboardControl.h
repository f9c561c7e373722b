// The keyboard lock: keys append their strings to the typed text and the enter
// key compares it with the answer. Needs lock_support.
#pragma once

#include <string>
#include <vector>

#include "engine/behaviour.h"
#include "engine/node.h"
#include "engine/object.h"
#include "engine/registry.h"
#include "engine/routine.h"

namespace game {

class KeyboardControl : public engine::Behaviour {
 public:
  engine::Ref<engine::Node> OBJactive;             // gate node
  std::string answer;                              // the typed text
  std::vector<engine::Ref<engine::Node>> Openlist;   // shown on success
  std::vector<engine::Ref<engine::Node>> Closelist;  // hidden on success
  std::string result;                              // the answer

  static void describe(engine::ClassBuilder<KeyboardControl>& b);

  // Appends the key's string and clicks.
  void Keyin(std::string key);
  // Clicks while the gate is closed; opens when the typed text is the answer.
  void MyEnter();
  // Empties the typed text.
  void Onback();

 private:
  engine::Routine SuccessWait();
};

}  // namespace game
