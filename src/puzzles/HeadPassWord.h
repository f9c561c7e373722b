// The digit-text lock: wheels of text that count 0 to 7; opens when their texts
// joined spell the answer while the gate is open. Needs lock_support.
#pragma once

#include <string>
#include <vector>

#include "engine/behaviour.h"
#include "engine/node.h"
#include "engine/object.h"
#include "engine/registry.h"
#include "engine/routine.h"

namespace game {

class HeadPassWord : public engine::Behaviour {
 public:
  std::vector<engine::Ref<engine::Node>> Open;        // shown on success
  std::vector<engine::Ref<engine::Node>> close;       // hidden on success
  std::vector<int> nub;                               // per wheel, the value of its next press
  std::vector<engine::Ref<engine::Node>> buttonlist;  // the wheels (text + button), in order
  std::string reslut;                                 // the answer
  engine::Ref<engine::Node> fileboxtrue;              // gate node

  static void describe(engine::ClassBuilder<HeadPassWord>& b);

  // Clicks, shows wheel n's next digit, and compares while the gate is open.
  void OnbuttonClick(int n);
  // Empties every wheel's text; their next press shows 0.
  void Onback();

 private:
  engine::Routine Waitsuccess();
};

}  // namespace game
