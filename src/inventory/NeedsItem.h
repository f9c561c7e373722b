// A use target that takes a press only while its item is selected. The coffee
// machine's lids keep their targets shown once they are off (the item's `itme`),
// and a target's own press does its part of the puzzle whatever is selected: this
// keeps the target's button enabled exactly while the selection frame sits on the
// item, so the cup goes under the spout only from the hand that holds it.
#pragma once

#include "engine/behaviour.h"
#include "engine/node.h"
#include "engine/object.h"
#include "engine/registry.h"

namespace game {

class NeedsItem : public engine::Behaviour {
 public:
  engine::Ref<engine::Node> item;  // the inventory item the target wants
  engine::Ref<engine::Node> itm;   // the selection frame: its parent is the selected item

  static void describe(engine::ClassBuilder<NeedsItem>& b);

  void update() override;
};

}  // namespace game
