// Re-shows the items stored as in the bar when a scene other than the level
// starts (a scene with items but no archive controller). Needs Props_button.
#pragma once

#include <vector>

#include "engine/behaviour.h"
#include "engine/node.h"
#include "engine/object.h"
#include "engine/registry.h"

namespace game {

class AutomaticSave : public engine::Behaviour {
 public:
  std::vector<engine::Ref<engine::Node>> props;  // items by item index

  static void describe(engine::ClassBuilder<AutomaticSave>& b);

  void start() override;
};

}  // namespace game
