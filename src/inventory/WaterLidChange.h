// One of the coffee contraption's behaviours, which keep all of their state in
// the active flags of scene nodes.
#pragma once

#include "engine/behaviour.h"
#include "engine/node.h"
#include "engine/object.h"
#include "engine/registry.h"

namespace game {

// Lifts or puts back the water lid; the item's primary target follows.
class WaterLidChange : public engine::Behaviour {
 public:
  engine::Ref<engine::Node> coffebutton;
  engine::Ref<engine::Node> WaterLid;
  engine::Ref<engine::Node> WaterItem;  // an inventory item

  static void describe(engine::ClassBuilder<WaterLidChange>& b);
  void OnWaterLidChange();
};

}  // namespace game
