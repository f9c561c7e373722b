// A companion of an inventory item: its first pick-up press switches a list of
// scene nodes on or off, once. Needs Props_button and the prefs.
#pragma once

#include <vector>

#include "engine/behaviour.h"
#include "engine/node.h"
#include "engine/object.h"
#include "engine/registry.h"

namespace game {

class fj_button : public engine::Behaviour {
 public:
  std::vector<engine::Ref<engine::Node>> raw;  // nodes to switch
  std::vector<bool> t;                         // the active flag each one gets

  static void describe(engine::ClassBuilder<fj_button>& b);

  // Waits for the pick-up press unless the item was collected before.
  void start() override;

  // Switches the listed nodes, then lets go of the press.
  void OnProps();
};

}  // namespace game
