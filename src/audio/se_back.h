// A back button's sound: cuts off any sound effect still playing and plays the
// back sound (2). Needs the app controller.
#pragma once

#include "engine/behaviour.h"
#include "engine/registry.h"

namespace game {

class se_back : public engine::Behaviour {
 public:
  static void describe(engine::ClassBuilder<se_back>& b);

  // Hooks Onse_Button onto its own button.
  void start() override;

  void Onse_Button();
};

}  // namespace game
