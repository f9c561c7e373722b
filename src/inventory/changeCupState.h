// One of the coffee contraption's behaviours, which keep all of their state in
// the active flags of scene nodes.
#pragma once

#include "engine/behaviour.h"
#include "engine/node.h"
#include "engine/object.h"
#include "engine/registry.h"

namespace game {

// Swaps the cup for its changed state, once.
class changeCupState : public engine::Behaviour {
 public:
  engine::Ref<engine::Node> cupstate;
  engine::Ref<engine::Node> changecupstate;

  static void describe(engine::ClassBuilder<changeCupState>& b);
  void mychange();
};

}  // namespace game
