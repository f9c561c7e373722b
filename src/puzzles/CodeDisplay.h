// The keyboard lock's display: shows what has been typed so far, so the player
// sees each key take. Reads the lock's typed text every frame; changes nothing in it.
#pragma once

#include <string>

#include "engine/behaviour.h"
#include "engine/node.h"
#include "engine/object.h"
#include "engine/registry.h"

namespace game {

class CodeDisplay : public engine::Behaviour {
 public:
  engine::Ref<engine::Node> keyboard;  // carries the KeyboardControl
  engine::Ref<engine::Node> text;      // its text element shows the typed digits
  std::string blank;                   // shown while nothing is typed

  static void describe(engine::ClassBuilder<CodeDisplay>& b);

  void update() override;
};

}  // namespace game
