// One of the coffee contraption's behaviours, which keep all of their state in
// the active flags of scene nodes.
#pragma once

#include "engine/behaviour.h"
#include "engine/node.h"
#include "engine/object.h"
#include "engine/registry.h"

namespace game {

// Puts the cup down, full or empty depending on the water.
class JugeCup : public engine::Behaviour {
 public:
  engine::Ref<engine::Node> Water;
  engine::Ref<engine::Node> CupTrue;
  engine::Ref<engine::Node> Onwater;
  engine::Ref<engine::Node> Nowater;

  static void describe(engine::ClassBuilder<JugeCup>& b);
  void OnCup();
};

}  // namespace game
