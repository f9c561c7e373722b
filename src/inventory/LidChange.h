// One of the coffee contraption's behaviours, which keep all of their state in
// the active flags of scene nodes.
#pragma once

#include "engine/behaviour.h"
#include "engine/node.h"
#include "engine/object.h"
#include "engine/registry.h"

namespace game {

// Lifts or puts back the coffee lid; the item's primary target follows.
class LidChange : public engine::Behaviour {
 public:
  engine::Ref<engine::Node> Coffe;
  engine::Ref<engine::Node> buttonCoffeitem;  // an inventory item
  engine::Ref<engine::Node> buttonwater;

  static void describe(engine::ClassBuilder<LidChange>& b);
  void ChangeCoffeLid();
};

}  // namespace game
