// The button-grid lock: each press appends its button's index and hides its
// mark; five presses fill the entry and the sixth clears it. Needs lock_support.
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

class Matrix_password : public engine::Behaviour {
 public:
  static constexpr int kMaxPresses = 5;

  engine::Ref<engine::Node> Prompt_information;    // gate node
  engine::Ref<engine::Node> Disappear;             // hidden on success
  engine::Ref<engine::Node> Open;                  // shown on success
  std::vector<engine::Ref<engine::Button>> number;  // the input buttons; each node's image is its mark
  std::string value1;                              // the answer: indices in press order
  std::string value2;                              // the entry so far

  static void describe(engine::ClassBuilder<Matrix_password>& b);

  // Records button `num` (or clears the entry on the sixth press), compares, clicks.
  void OnPassword(int num);
  // Shows every mark again and empties the entry.
  void Onback();

  int presses() const { return me; }

 private:
  engine::Routine delay_time();
  void show_every_mark();

  int me = 0;  // presses since the entry was last cleared
};

}  // namespace game
