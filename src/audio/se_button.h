// A button with a sound effect chosen in the scene, which can also start the
// opening of a door. Needs the app controller and se_door.
#pragma once

#include <vector>

#include "audio/se_door.h"
#include "engine/behaviour.h"
#include "engine/object.h"
#include "engine/registry.h"

namespace game {

class se_button : public engine::Behaviour {
 public:
  int a = 0;                                // sound-effect index of every press
  std::vector<engine::Ref<se_door>> doors;  // only the first is ever opened

  static void describe(engine::ClassBuilder<se_button>& b);

  // Hooks Onse_Button onto its own button.
  void start() override;

  void Onse_Button();
  // Starts the first door's opening, run by that door.
  void Ondoor();
};

}  // namespace game
