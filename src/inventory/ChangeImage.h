// A picture stepper that stays locked until it is unlocked once: then every press
// shows the next picture of its list. Needs the engine's image element and Volume.
#pragma once

#include <memory>
#include <vector>

#include "engine/behaviour.h"
#include "engine/elements.h"
#include "engine/node.h"
#include "engine/object.h"
#include "engine/registry.h"
#include "engine/resources.h"

namespace game {

class ChangeImage : public engine::Behaviour {
 public:
  bool Istrue = false;                                      // the unlock has happened
  std::vector<std::shared_ptr<engine::Texture>> mytexture;  // pictures to step through
  int change = 0;                                           // position of the next picture
  engine::Ref<engine::Image> raw;                           // shows the pictures
  bool Mytrue = false;                                      // stepping is allowed
  engine::Ref<engine::Node> button;                         // shown by the unlock

  static void describe(engine::ClassBuilder<ChangeImage>& b);

  // Unlocks once: sound-effect `nub`, stepping allowed, `button` shown.
  void Onback(int nub);
  // Shows the next picture while unlocked; past the end nothing visible changes.
  void OnbuttonClick();
};

}  // namespace game
