// One of the coffee contraption's behaviours, which keep all of their state in
// the active flags of scene nodes.
#pragma once

#include "engine/behaviour.h"
#include "engine/node.h"
#include "engine/object.h"
#include "engine/registry.h"

namespace game {

// Finishes the coffee once all three ingredients are in.
class CoffeSuccessButton : public engine::Behaviour {
 public:
  engine::Ref<engine::Node> obj1;
  engine::Ref<engine::Node> obj2;
  engine::Ref<engine::Node> obj3;
  engine::Ref<engine::Node> trueOBj;
  engine::Ref<engine::Node> buttonOBJ;
  engine::Ref<engine::Node> coffesuccess;

  static void describe(engine::ClassBuilder<CoffeSuccessButton>& b);
  void OnClick();
};

}  // namespace game
