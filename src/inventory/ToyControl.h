// Phrase buttons: each press of a ToyControl restarts the phrase sequences of its
// group and shows its own next phrase; Ontoyback resets a group and shows "00".
// Needs the engine's button and text elements.
#pragma once

#include <string>
#include <vector>

#include "engine/behaviour.h"
#include "engine/elements.h"
#include "engine/node.h"
#include "engine/object.h"
#include "engine/registry.h"

namespace game {

class ToyControl : public engine::Behaviour {
 public:
  engine::Ref<engine::Text> mytext;                   // the phrase display
  std::vector<std::string> mycontent;                 // this button's phrases
  int Number = 0;                                     // position of the next phrase
  engine::Ref<engine::Node> obj;                      // condition node
  engine::Ref<engine::Node> obj1;                     // shown when obj is shown
  std::vector<engine::Ref<engine::Node>> Buttonlist;  // counters reset by a press

  static void describe(engine::ClassBuilder<ToyControl>& b);

  // Takes the display from the parent's first child when it has a text, and
  // hooks ToyButtonClick onto the node's own button.
  void start() override;
  void ToyButtonClick();
};

class Ontoyback : public engine::Behaviour {
 public:
  std::vector<engine::Ref<engine::Node>> buttonlist;  // counters reset
  engine::Ref<engine::Text> text;                     // the phrase display

  static constexpr const char* kResetText = "00";

  static void describe(engine::ClassBuilder<Ontoyback>& b);

  void Onback();
};

}  // namespace game
