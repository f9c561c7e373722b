// The letter-wheel lock: each wheel steps through its own strings in a text
// element; opens when the wheels' texts spell the answer. Needs lock_support.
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

// One wheel of the letter lock.
struct Letter {
  engine::Ref<engine::Text> Direction;   // shows the wheel's current string
  std::vector<std::string> Letter_num;   // the wheel's strings, in order
  int number = 0;                        // index of the current string
  int nums = 0;                          // index the reset gives `number`

  static void describe(engine::RecordBuilder<Letter>& b);
};

class Letter_pass : public engine::Behaviour {
 public:
  std::vector<engine::Ref<engine::Node>> Prompt_information;  // gates; all must be active
  engine::Ref<engine::Node> Disappear;  // hidden on success
  engine::Ref<engine::Node> Open;       // shown on success
  std::string Lock_name = "A";          // every wheel's text after a reset
  std::vector<Letter> Le;               // the wheels, in answer order
  std::string num;                      // the answer: the wheels' texts joined

  static void describe(engine::ClassBuilder<Letter_pass>& b);

  // Steps wheel A to its next string, compares what the wheels show, clicks.
  void On_Num(int A);
  // Every wheel back to `nums`, showing Lock_name.
  void Onback();

 private:
  engine::Routine delay_time();
};

}  // namespace game
