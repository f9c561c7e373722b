// One of the coffee contraption's behaviours, which keep all of their state in
// the active flags of scene nodes.
#pragma once

#include "engine/behaviour.h"
#include "engine/node.h"
#include "engine/object.h"
#include "engine/registry.h"

namespace game {

// Keeps the cup and water pictures in line with the two sign nodes.
class CupWaterChange : public engine::Behaviour {
 public:
  engine::Ref<engine::Node> SignObj;  // while shown, nothing changes
  engine::Ref<engine::Node> watersign;
  engine::Ref<engine::Node> cupsign;
  engine::Ref<engine::Node> water;
  engine::Ref<engine::Node> cup;
  engine::Ref<engine::Node> waterandcup;
  engine::Ref<engine::Node> coffesuccess;

  static void describe(engine::ClassBuilder<CupWaterChange>& b);
  void update() override;

 private:
  bool reported_ = false;
};

}  // namespace game
